// The lines by which bench/desktop.mjs times a start, on stderr (the bot's results are stdout):
//   "tilestack: first pixels on screen"         the window's first (cleared) picture is shown
//   "tilestack: first frame of NAME on screen"  a scene's first frame is shown
#pragma once

#include <string>

namespace engine {

class BenchMarks {
  public:
    void firstPixels();
    // A frame of scene `scene` has been put on screen.
    void shown(const std::string& scene);

  private:
    std::string shownScene_;
};

} // namespace engine
