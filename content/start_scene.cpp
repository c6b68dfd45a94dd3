#include "content/content.h"
#include "engine/core/runtime.h"
#include "game/startup/start_script.h"

namespace content {

void registerStartScene(engine::Runtime& rt) {
    rt.registerScene(kStartScene,
                     [](engine::Runtime& r) { r.create("StartScript").add<game::StartScript>(); });
}

// Screens still being built get an empty scene, so that the hand-over between screens runs.
void registerPlaceholderScenes(engine::Runtime& rt) {
    for (const char* name : {"Menu", "LevelRandom", "MainGame"}) {
        if (!rt.hasScene(name)) rt.registerScene(name, [](engine::Runtime&) {});
    }
}

} // namespace content
