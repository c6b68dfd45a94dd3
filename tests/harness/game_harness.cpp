#include "harness/game_harness.h"

#include "content/content.h"

namespace testing_harness {

GameHarness::GameHarness(unsigned seed, int width, int height) {
    rt.random().seed(seed);
    rt.log().echo = false;
    rt.screen().width = width;
    rt.screen().height = height;
    rt.system().fixedDate = true;
    rt.system().date = {2026, 12, 23};
}

GameHarness::~GameHarness() = default;

void GameHarness::boot(const std::string& scene) {
    content::registerAll(rt);
    rt.loadScene(scene);
}

void GameHarness::load(const std::string& scene) {
    rt.loadScene(scene);
}

void GameHarness::step(int frames, float dt) {
    for (int i = 0; i < frames; ++i) rt.frame(dt);
}

void GameHarness::run(float seconds, float dt) {
    for (float t = 0.0f; t < seconds - 1e-6f; t += dt) rt.frame(dt);
}

void GameHarness::tap(engine::Vec2 p, float hold, float dt) {
    rt.input().touchBegan(0, p);
    rt.frame(dt);
    for (float t = dt; t < hold - 1e-6f; t += dt) rt.frame(dt);
    rt.input().touchEnded(0, p);
    rt.frame(dt);
}

void GameHarness::drag(engine::Vec2 a, engine::Vec2 b, float seconds, float dt) {
    rt.input().touchBegan(0, a);
    rt.frame(dt);
    const int n = std::max(1, static_cast<int>(seconds / dt));
    for (int i = 1; i <= n; ++i) {
        rt.input().touchMoved(0, a + (b - a) * (static_cast<float>(i) / n));
        rt.frame(dt);
    }
    rt.input().touchEnded(0, b);
    rt.frame(dt);
}

void GameHarness::press(engine::Key k, float dt) {
    rt.input().keyDown(k);
    rt.frame(dt);
}

} // namespace testing_harness
