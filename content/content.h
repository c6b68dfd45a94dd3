// The game's content: every scene and resource, registered with a runtime.
#pragma once

namespace engine {
class Runtime;
}

namespace content {

inline constexpr const char* kStartScene = "Start";

// Registers all scenes and resources.
void registerAll(engine::Runtime& rt);

// Parts, called by registerAll.
void registerStartScene(engine::Runtime& rt);
void registerPlaceholderScenes(engine::Runtime& rt);

} // namespace content
