// Picture files: PNG or JPEG decoded to RGBA, bottom row first (as GL textures want them). The
// web build has the browser decode them instead (web_pictures.js).
#pragma once

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct ImageData {
    int width = 0, height = 0;
    int channels = 0; // in the file: 1 grey, 2 grey + alpha, 3 RGB, 4 RGBA
    // width * height RGBA pixels, the decoder's own buffer (kept, not copied).
    struct Free {
        void operator()(unsigned char* p) const { std::free(p); }
    };
    std::unique_ptr<unsigned char[], Free> rgba;

    size_t bytes() const { return static_cast<size_t>(width) * static_cast<size_t>(height) * 4; }
};

// Reads `path`; when it does not exist, tries the same name with the other extension (.png or
// .jpg), since the art may be baked either way. Returns false with a reason.
bool loadImageFile(const std::string& path, ImageData& out, std::string* error = nullptr);

// Writes RGBA rows given bottom row first (as glReadPixels returns them) to a PNG file.
bool writePngFile(const std::string& path, int width, int height,
                  const std::vector<unsigned char>& rgbaBottomUp);

} // namespace engine
