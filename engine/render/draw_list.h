// The draw list of one frame: what the renderer will submit, built from the scene without GL.
//
// Every camera gives one view pass (its viewport, clear and matrices, the lights) with its
// batches: one batch is one instanced draw call of one sub-mesh with one texture, over a run
// of consecutive instances in the frame's instance array. The on-screen controls come last as
// batches of screen-space quads.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/resources.h"
#include "engine/math/math.h"
#include "engine/render/camera.h"

namespace engine {

// Texture ids by file name, shared by the draw list and the GL side. Id -1 is plain white,
// -2 the soft dot of particles without a picture.
class TextureTable {
  public:
    static constexpr int kWhite = -1;
    static constexpr int kDot = -2;
    int id(const std::string& file);
    const std::string& file(int id) const { return files_.at(static_cast<size_t>(id)); }
    int size() const { return static_cast<int>(files_.size()); }

  private:
    std::vector<std::string> files_;
    std::unordered_map<std::string, int> ids_;
};

enum class Shading : std::uint8_t { Lit, Unlit };
enum class Blend : std::uint8_t { Opaque, Alpha, Additive };

struct Instance {
    Mat4 model{1.0f};
    Vec4 color{1.0f};
    Vec4 uv{0.0f, 0.0f, 1.0f, 1.0f}; // texture region: u0, v0, u1, v1
};

struct DrawBatch {
    std::shared_ptr<const Mesh> mesh;
    int subMesh = 0;
    int texture = TextureTable::kWhite;
    Shading shading = Shading::Lit;
    Blend blend = Blend::Opaque;
    // Every texel of the picture covers at least a screen pixel (a background stretched over
    // the view): the smaller mipmap levels are never read, and a sampler without them gives
    // the same pixels for less work a pixel.
    bool magnified = false;
    int firstInstance = 0;
    int instanceCount = 0;
};

struct LightData {
    bool point = false;
    Vec3 position{0.0f};
    Vec3 direction{0.0f, 0.0f, 1.0f}; // the way the light shines
    Vec3 color{1.0f};                 // times intensity
    float range = 10.0f;
};

struct ViewPass {
    Camera::PixelRect viewport{0, 0, 0, 0}; // screen pixels, y up
    ClearFlags clear = ClearFlags::SolidColor;
    Vec4 clearColor{0.0f};
    Mat4 view{1.0f}, projection{1.0f};
    Vec3 eye{0.0f};
    Vec3 ambient{0.3f};
    std::vector<LightData> lights; // at most 4
    std::vector<DrawBatch> batches;
};

// Screen-space quads of the on-screen controls, pixels with y up.
struct UiVertex {
    Vec2 position{0.0f};
    Vec2 uv{0.0f};
    Vec4 color{1.0f};
};
enum class UiKind : std::uint8_t { Image, Text };
struct UiBatch {
    int texture = TextureTable::kWhite;
    UiKind kind = UiKind::Image;
    float distanceRange = 0.0f; // text: distance-field spread in atlas pixels over its size
    int firstQuad = 0;
    int quadCount = 0;
};
struct UiDrawData {
    std::vector<UiVertex> vertices; // 4 per quad: bottom-left, bottom-right, top-right, top-left
    std::vector<UiBatch> batches;
    void clear() {
        vertices.clear();
        batches.clear();
    }
    // Adds a quad to the last batch, or starts a batch when the texture or kind changes.
    void quad(int texture, UiKind kind, float range, Vec2 p0, Vec2 p1, Vec4 uv, Vec4 color);
    int quadCount() const { return static_cast<int>(vertices.size() / 4); }
};

struct DrawList {
    int screenWidth = 0, screenHeight = 0;
    std::vector<ViewPass> passes;
    std::vector<Instance> instances;
    UiDrawData ui;
    void clear();
};

} // namespace engine
