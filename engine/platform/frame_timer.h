// The renderer's CPU time per frame, for `tilestack --timing`: the draw list's build alone and
// the submission of the list to GL (the GPU's own work is not waited for), summed over the frames
// drawn past the first few (which load the pictures), and printed once at the end with the last
// frame's draw calls, instances, triangles and texture memory.
#pragma once

namespace engine {

class Renderer;
class Runtime;

class FrameTimer {
  public:
    static constexpr long long kSkippedFrames = 5;

    // One drawn frame's times, in milliseconds.
    void add(double buildMs, double renderMs);
    // Prints the summary on stdout (nothing when no frame was timed).
    void print(Runtime& rt, Renderer& renderer) const;

  private:
    long long seen_ = 0, timed_ = 0;
    double buildMs_ = 0.0, renderMs_ = 0.0;
};

} // namespace engine
