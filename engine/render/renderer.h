// The renderer: builds a draw list from the scene every frame (cameras in depth order, their
// layer masks and viewport rectangles, mesh and sprite renderers batched by mesh, sub-mesh and
// texture, particles, then the on-screen controls) and submits it with OpenGL ES 3.0 / WebGL2.
// The headless build only builds the list, so draw calls can be counted without a GPU.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/camera.h"

namespace engine {

class Runtime;
struct DrawList;

struct FrameStats {
    int drawCalls = 0;      // draw calls of the whole frame
    int sceneDrawCalls = 0; // of the 3D views only
    int instances = 0;
    int triangles = 0;
    bool waiting = false; // renderGl drew nothing: a picture is still on its way
};

class Renderer {
  public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Builds the frame's draw list (no GL) and returns its statistics.
    FrameStats build(Runtime& rt);
    // The list of the last build (or renderGl), for tests and tools.
    const DrawList& drawList() const;
    // Folder of the picture files and font metrics (initGl sets it too). Without it text uses
    // the built-in font.
    void setAssetRoot(const std::string& root);

    // Starts reading the pictures the next frame draws, on threads of their own where there
    // are threads, so that they are ready when the GL context is (a window's first frame).
    void readAhead(Runtime& rt, const std::string& assetRoot);
    // GL side. initGl needs a current GLES 3.0 / WebGL2 context; pictures are read from files
    // under `assetRoot`. Returns false (and logs) when the context cannot be used.
    bool initGl(Runtime& rt, const std::string& assetRoot);
    // The context was lost: forget every GPU object without deleting it. initGl again when it
    // is restored.
    void loseGl();
    // Builds and submits the frame to the current framebuffer. With `parts` (screen pixels,
    // y up), only the pixels in them are drawn: the rest of the framebuffer keeps its picture.
    FrameStats renderGl(Runtime& rt, int framebufferWidth, int framebufferHeight,
                        const std::vector<Camera::PixelRect>* parts = nullptr);
    // Submits the list of the last build() as renderGl does, without building it again.
    FrameStats drawGl(Runtime& rt, int framebufferWidth, int framebufferHeight,
                      const std::vector<Camera::PixelRect>* parts = nullptr);
    // Bytes of the pictures' textures, all levels, that the GL side holds now.
    size_t textureBytes() const;

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
