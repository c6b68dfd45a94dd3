#include "engine/render/gl/image_file.h"

#include "engine/core/resources.h"

#include <cstdio>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine {

namespace {

// The largest picture file read (the baked art is far smaller).
constexpr size_t kMaxImageFile = 64u << 20;

std::string otherExtension(const std::string& p) {
    const size_t dot = p.rfind('.');
    if (dot == std::string::npos) return p;
    const std::string ext = p.substr(dot);
    if (ext == ".png") return p.substr(0, dot) + ".jpg";
    if (ext == ".jpg" || ext == ".jpeg") return p.substr(0, dot) + ".png";
    return p;
}

} // namespace

bool loadImageFile(const std::string& path, ImageData& out, std::string* error) {
    // Only a regular file is read: a named pipe or a device in the asset folder would block
    // the loader or never end.
    std::string p = path, bytes, why;
    bool missing = false;
    if (!readRegularFile(p, kMaxImageFile, bytes, why, &missing) && missing) {
        if (const std::string alt = otherExtension(p); alt != p) {
            p = alt;
            readRegularFile(p, kMaxImageFile, bytes, why, &missing);
        }
    }
    if (!why.empty()) {
        if (error) *error = missing ? "no file " + path : p + ": " + why;
        return false;
    }
    stbi_set_flip_vertically_on_load_thread(1); // pictures are read on several threads
    int w = 0, h = 0, comp = 0;
    unsigned char* px = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                              static_cast<int>(bytes.size()), &w, &h, &comp, 4);
    if (!px) {
        if (error)
            *error = p + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "unreadable");
        return false;
    }
    out.width = w;
    out.height = h;
    out.channels = comp;
    out.rgba.reset(px); // stb_image allocates with malloc: freed by ImageData::Free
    return true;
}

bool writePngFile(const std::string& path, int width, int height,
                  const std::vector<unsigned char>& rgbaBottomUp) {
    if (width <= 0 || height <= 0 ||
        rgbaBottomUp.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        return false;
    // The file wants the top row first.
    stbi_flip_vertically_on_write(1);
    return stbi_write_png(path.c_str(), width, height, 4, rgbaBottomUp.data(), width * 4) != 0;
}

} // namespace engine
