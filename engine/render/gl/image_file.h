// Picture files: PNG or JPEG decoded to RGBA, bottom row first (as GL textures want them).
#pragma once

#include <string>
#include <vector>

namespace engine {

struct ImageData {
    int width = 0, height = 0;
    int channels = 0; // in the file: 1 grey, 2 grey + alpha, 3 RGB, 4 RGBA
    std::vector<unsigned char> rgba;
};

// Reads `path`; when it does not exist, tries the same name with the other extension (.png or
// .jpg), since the art may be baked either way. Returns false with a reason.
bool loadImageFile(const std::string& path, ImageData& out, std::string* error = nullptr);

// Writes RGBA rows given bottom row first (as glReadPixels returns them) to a PNG file.
bool writePngFile(const std::string& path, int width, int height,
                  const std::vector<unsigned char>& rgbaBottomUp);

} // namespace engine
