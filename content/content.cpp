#include "content/content.h"

#include "engine/core/runtime.h"

namespace content {

void registerAll(engine::Runtime& rt) {
    registerStartScene(rt);
    registerPlaceholderScenes(rt);
}

} // namespace content
