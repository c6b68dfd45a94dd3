// Scenes for looking at the renderer and timing it: "RenderTest" (every kind of thing drawn)
// and "RenderTestBoard" (the largest board), e.g. tilestack --scene RenderTest.
#pragma once

namespace engine {
class Runtime;
}

namespace content {

void registerRenderTestScene(engine::Runtime& rt);

} // namespace content
