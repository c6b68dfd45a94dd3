// The pictures of the baked art, as the baker (tools/artbake) lists them: the baker writes
// art_catalogue.cpp, and a test checks that the committed file is what it writes now.
#pragma once

#include <span>

namespace content {

struct BakedPicture {
    const char* path; // resource path, e.g. "PlayMenu/A/play_back"
    const char* file; // under the asset folder, e.g. "PlayMenu/A/play_back.jpg"
    int width, height;
    struct {
        int cols, rows, cellWidth, cellHeight; // an atlas's grid; all 0 for a single picture
    } grid;
};

// Sorted by file path.
std::span<const BakedPicture> bakedPictures();

} // namespace content
