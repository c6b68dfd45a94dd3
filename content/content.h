// The game's content: every scene and resource, registered with a runtime.
#pragma once

namespace engine {
class Runtime;
}

namespace content {

inline constexpr const char* kStartScene = "Start";

// Registers all scenes and resources.
void registerAll(engine::Runtime& rt);

// The pieces, called by registerAll in this order.
void registerPictures(engine::Runtime& rt);     // pictures of the baked art (art.cpp)
void registerMeshes(engine::Runtime& rt);       // generated meshes (meshes.cpp)
void registerBoardContent(engine::Runtime& rt); // board templates and materials
void registerStartScene(engine::Runtime& rt);
void registerMainGameScene(engine::Runtime& rt);
void registerLevelRandomScene(engine::Runtime& rt);
void registerMenuScene(engine::Runtime& rt);
void registerSounds(); // the game's sounds, for the audio front ends (sounds.cpp)

} // namespace content
