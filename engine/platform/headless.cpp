// The headless front end: no window, no GL and no clock; every frame takes the fixed delta, as
// fast as it goes, for a number of frames or until the game quits. Tests and bots drive the
// same loop through the runtime directly.
#include "engine/core/runtime.h"
#include "engine/platform/platform.h"

namespace engine {

namespace {

class Headless final : public Platform {
  public:
    Headless(Runtime& rt, const HeadlessOptions& o) : Platform(rt, Graphics{}), dt_(o.dt) {
        stopAfter(o.frames);
    }

    bool open() override {
        if (audio_) audio_->opened();
        return true;
    }

    int run() override {
        while (!rt_.quitRequested() && !framesDone()) frame(0.0);
        if (audio_) audio_->closing();
        return 0;
    }

    void frame(double) override {
        rt_.frame(dt_);
        ++frames_;
        if (audio_) audio_->afterFrame(dt_);
    }

  private:
    float dt_;
};

} // namespace

std::unique_ptr<Platform> makeHeadlessPlatform(Runtime& rt, const HeadlessOptions& options) {
    return std::make_unique<Headless>(rt, options);
}

} // namespace engine
