#include "content/content.h"
#include "engine/core/runtime.h"

namespace content {

namespace {

// Face atlases: 6 x 6 cells of 128 x 148 pixels, face index i in column i % 6, row i / 6 from
// the top; 768 x 888 pixels in all.
constexpr int kAtlasCols = 6, kAtlasRows = 6, kCellW = 128, kCellH = 148;

void addFaceAtlas(engine::Resources& res, const std::string& path) {
    const float w = kAtlasCols * kCellW, h = kAtlasRows * kCellH;
    res.addPicture({path, path + ".png", kAtlasCols * kCellW, kAtlasRows * kCellH, {0, 0, 1, 1}});
    for (int i = 0; i < 34; ++i) {
        const int cx = i % kAtlasCols, cy = i / kAtlasCols;
        // v runs up from the bottom of the image.
        const float u0 = cx * kCellW / w, u1 = (cx + 1) * kCellW / w;
        const float v1 = 1.0f - cy * kCellH / h, v0 = 1.0f - (cy + 1) * kCellH / h;
        res.addPicture({path + "/" + std::to_string(i), path + ".png", kCellW, kCellH,
                        {u0, v0, u1, v1}});
    }
}

} // namespace

void registerPictures(engine::Runtime& rt) {
    engine::Resources& res = rt.resources();
    for (const char* style : {"Faces/mahjong", "Faces/animal", "Faces/summer"})
        addFaceAtlas(res, style);
}

} // namespace content
