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

// What the list builder keeps from one frame to the next (renderer.cpp).
struct BuildCache;
struct BuildCacheDelete {
    void operator()(BuildCache* c) const;
};

struct Renderer::Impl {
    DrawList list;
    std::unique_ptr<BuildCache, BuildCacheDelete> cache;
    TextureTable textures;
    FontCache fonts;
    std::string assetRoot;
    std::unique_ptr<GpuBackend> gpu;
    std::unique_ptr<PicturesAhead> ahead;
};

// Builds the frame's draw list into `list` and returns its statistics.
FrameStats buildDrawList(Runtime& rt, Renderer::Impl& r);

} // namespace engine
