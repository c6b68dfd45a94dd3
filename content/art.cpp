// The pictures of the baked art (tools/artbake), registered by path from the baker's catalogue
// (art_catalogue.cpp, which the baker writes), so that the headless build knows them without
// reading any file. An atlas is registered whole and by cell: "Faces/mahjong/<face index>".
#include "content/art_catalogue.h"
#include "content/content.h"
#include "engine/core/runtime.h"

namespace content {

namespace {

constexpr int kFaces = 34; // the cells of a face atlas in use, in reading order from the top

void addAtlasCells(engine::Resources& res, const BakedPicture& a) {
    const int cellW = a.grid.cellWidth, cellH = a.grid.cellHeight;
    const float w = a.grid.cols * cellW, h = a.grid.rows * cellH;
    for (int i = 0; i < kFaces; ++i) {
        const int cx = i % a.grid.cols, cy = i / a.grid.cols;
        // v runs up from the bottom of the image.
        const float u0 = cx * cellW / w, u1 = (cx + 1) * cellW / w;
        const float v1 = 1.0f - cy * cellH / h, v0 = 1.0f - (cy + 1) * cellH / h;
        res.addPicture({std::string(a.path) + "/" + std::to_string(i),
                        a.file,
                        cellW,
                        cellH,
                        {u0, v0, u1, v1}});
    }
}

} // namespace

void registerPictures(engine::Runtime& rt) {
    engine::Resources& res = rt.resources();
    for (const BakedPicture& a : bakedPictures()) {
        res.addPicture({a.path, a.file, a.width, a.height, {0, 0, 1, 1}});
        if (a.grid.cols > 0) addAtlasCells(res, a);
    }
}

} // namespace content
