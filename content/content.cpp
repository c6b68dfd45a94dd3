/*
 * Passes one runtime through the art and board registrars, then the scene ones.
 */
#include "content/content.h"

#include "engine/core/runtime.h"

namespace content {

void registerAll(engine::Runtime& rt) {
    registerPictures(rt);
    registerMeshes(rt);
    registerBoardContent(rt);
    registerStartScene(rt);
    registerMainGameScene(rt);
    registerLevelRandomScene(rt);
    registerMenuScene(rt);
    // Takes no runtime, so registerAll on a second runtime repeats this same call.
    registerSounds();
}

} // namespace content
