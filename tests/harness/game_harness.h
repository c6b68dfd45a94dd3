// Scenario harness: boots the headless game with an in-memory preference store and drives it
// through its real input path (touches and keys fed between frames, as a platform would).
#pragma once

#include <string>
#include <string_view>

#include "engine/core/runtime.h"
#include "engine/prefs/prefs.h"

namespace testing_harness {

class GameHarness {
  public:
    explicit GameHarness(unsigned seed = 12345, int width = 1280, int height = 720);
    ~GameHarness();

    engine::MemoryPrefs prefs;
    engine::Runtime rt{prefs};

    // Registers the game's content and loads a scene (the start scene by default); the load
    // happens when the next frame runs.
    void boot(const std::string& scene = "Start");
    void load(const std::string& scene);

    void step(int frames = 1, float dt = 1.0f / 60.0f);
    // Runs frames of `dt` until `seconds` of game time have passed.
    void run(float seconds, float dt = 1.0f / 60.0f);
    // A quick tap: a finger lands at p (pixels, y up), stays `hold` seconds, and lifts.
    void tap(engine::Vec2 p, float hold = 0.05f, float dt = 1.0f / 60.0f);
    // A one-finger drag from a to b over `seconds`.
    void drag(engine::Vec2 a, engine::Vec2 b, float seconds, float dt = 1.0f / 60.0f);
    void press(engine::Key k, float dt = 1.0f / 60.0f);

    engine::Object* find(std::string_view path) const { return rt.find(path); }
    bool logged(std::string_view text) { return rt.log().contains(text); }
};

} // namespace testing_harness
