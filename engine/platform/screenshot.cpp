/*
 * Reads the framebuffer into memory and hands it to the PNG writer, so a GL context must be
 * current.
 */
#include "engine/platform/screenshot.h"

#include <cstdio>
#include <vector>

#include "engine/render/gl/gl.h"
#include "engine/render/gl/image_file.h"

namespace engine {

bool writeScreenshot(const std::string& path, int width, int height) {
    glFinish();
    std::vector<unsigned char> px(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // Alpha is every fourth byte from index 3: a 2x1 picture has 8 bytes, with its alphas at 3 and
    // 7.
    for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
    if (!writePngFile(path, width, height, px)) {
        std::fprintf(stderr, "tilestack: cannot write the screenshot %s\n", path.c_str());
        return false;
    }
    std::printf("tilestack: screenshot %s (%dx%d)\n", path.c_str(), width, height);
    return true;
}

} // namespace engine
