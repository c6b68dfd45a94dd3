// The renderer as a front end's Graphics (platform.h): initGl on every new context (pictures
// read from `assetRoot`), loseGl on a lost one, and each frame's draw list built, compared with
// the last one drawn (FrameChange) and submitted only when it differs or must be drawn anyway;
// where the framebuffer keeps its picture (softwareDrawing, keptPicture), only the parts that
// changed; on a software driver (softwareDrawing), a movement once it reaches a pixel.
// With a timer, the CPU time of each drawn frame's list build and renderGl is summed in it.
#pragma once

#include <string>

#include "engine/platform/platform.h"

namespace engine {

class FrameTimer;
class Renderer;

Graphics rendererGraphics(Runtime& rt, Renderer& renderer, std::string assetRoot,
                          FrameTimer* timer = nullptr);

} // namespace engine
