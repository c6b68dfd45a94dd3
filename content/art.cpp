// The pictures of the baked art (tools/artbake), registered by path from a list in code, so
// that the headless build knows them without reading any file. The files lie under the asset
// folder at the path plus ".png" or ".jpg"; sizes are those the baker draws.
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
        res.addPicture(
            {path + "/" + std::to_string(i), path + ".png", kCellW, kCellH, {u0, v0, u1, v1}});
    }
}

struct Art {
    const char* path;
    const char* ext;
    int width, height;
};

// Everything but the faces and the play sets.
constexpr Art kArt[] = {
    {"Bonus/pb_combox3", "png", 400, 120},     {"Bonus/pb_combox4", "png", 400, 120},
    {"Bonus/pb_combox5", "png", 400, 120},     {"Bonus/pb_excellent", "png", 400, 120},
    {"Bonus/pb_perfect", "png", 400, 120},     {"Effects/spark", "png", 64, 64},
    {"Effects/star", "png", 64, 64},           {"Fonts/ui", "png", 512, 464},
    {"LevelList/head1", "png", 120, 64},       {"LevelList/pb_ff", "png", 120, 120},
    {"LevelList/pb_fw", "png", 120, 120},      {"LevelList/pb_home", "png", 120, 120},
    {"LevelList/pb_left", "png", 120, 120},    {"LevelList/pb_random", "png", 260, 100},
    {"LevelList/pb_right", "png", 120, 120},   {"LevelList/pb_view", "png", 180, 72},
    {"LevelList/slot_frame", "png", 300, 260}, {"Menu/HelpDialog_en", "png", 900, 1000},
    {"Menu/HelpDialog_zh", "png", 900, 1000},  {"Menu/PBB_BgA", "png", 160, 160},
    {"Menu/PBB_BgB", "png", 160, 160},         {"Menu/PBB_BgC", "png", 160, 160},
    {"Menu/PBB_BgD", "png", 160, 160},         {"Menu/PBB_BgE", "png", 160, 160},
    {"Menu/PBS_Animal", "png", 220, 220},      {"Menu/PBS_Mahjong", "png", 220, 220},
    {"Menu/PBS_SelectImg", "png", 240, 240},   {"Menu/PBS_Summer", "png", 220, 220},
    {"Menu/pb_help", "png", 120, 120},         {"Menu/pb_play", "png", 360, 130},
    {"Menu/title_en", "png", 900, 220},        {"Menu/title_zh", "png", 900, 220},
    {"Text/text_gameover", "png", 600, 150},
};

// The picture set of each background, "PlayMenu/A" to "PlayMenu/E".
constexpr Art kPlaySet[] = {
    {"play_back", "jpg", 1024, 1024}, {"play_top", "png", 1024, 96},
    {"pbp_hint", "png", 128, 128},    {"pbp_home", "png", 128, 128},
    {"done_clear", "png", 600, 200},  {"done_home", "png", 200, 90},
    {"done_again", "png", 200, 90},   {"done_next", "png", 200, 90},
};

void add(engine::Resources& res, const std::string& path, const Art& a) {
    res.addPicture({path, path + "." + a.ext, a.width, a.height, {0, 0, 1, 1}});
}

} // namespace

void registerPictures(engine::Runtime& rt) {
    engine::Resources& res = rt.resources();
    for (const char* style : {"Faces/mahjong", "Faces/animal", "Faces/summer"})
        addFaceAtlas(res, style);
    for (const Art& a : kArt) add(res, a.path, a);
    for (const char* set : {"PlayMenu/A", "PlayMenu/B", "PlayMenu/C", "PlayMenu/D", "PlayMenu/E"})
        for (const Art& a : kPlaySet) add(res, std::string(set) + "/" + a.path, a);
}

} // namespace content
