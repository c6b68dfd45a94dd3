// Screenshots: the current framebuffer read back (opaque) and written as a PNG file.
#pragma once

#include <string>

namespace engine {

// Waits for the drawing to finish, reads the framebuffer's width x height pixels and writes
// them to `path`. Prints "tilestack: screenshot PATH (WxH)" on stdout, or a line on stderr and
// returns false when the file cannot be written.
bool writeScreenshot(const std::string& path, int width, int height);

} // namespace engine
