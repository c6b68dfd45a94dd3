// Inside the renderer: the state shared by the GL-free list builder (renderer.cpp) and the GL
// submission (gl/gl_renderer.cpp).
#pragma once

#include <memory>
#include <string>

#include "engine/render/draw_list.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui_draw.h"

namespace engine {

// The GPU side; only the GL build makes one.
class GpuBackend {
  public:
    virtual ~GpuBackend() = default;
};

// Pictures being read before the GPU side exists (readAhead); only the GL build makes them.
class PicturesAhead {
  public:
    virtual ~PicturesAhead() = default;
};

struct Renderer::Impl {
    DrawList list;
    TextureTable textures;
    FontCache fonts;
    std::string assetRoot;
    std::unique_ptr<GpuBackend> gpu;
    std::unique_ptr<PicturesAhead> ahead;
};

// Builds the frame's draw list into `list` and returns its statistics.
FrameStats buildDrawList(Runtime& rt, Renderer::Impl& r);

} // namespace engine
