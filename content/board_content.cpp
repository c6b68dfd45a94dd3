#include "content/content.h"
#include "engine/core/runtime.h"

namespace content {

void registerBoardContent(engine::Runtime&) {}

void registerMainGameScene(engine::Runtime&) {}

} // namespace content
