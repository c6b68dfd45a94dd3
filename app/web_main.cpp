// Tilestack's entry point in the browser. The page (web/index.html) loads tilestack.js; main sets
// the game up and returns, and the browser drives the frames from then on.
//
// The page's address may carry the options the desktop build takes as flags, for tests and bots:
//   ?seed=N       seed the random generator
//   &lang=NAME    system language name to report instead of the browser's, e.g. ChineseSimplified
//   &scene=NAME   start in this scene instead of the start scene
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <emscripten/emscripten.h>

#include "ads/ads.h"
#include "content/content.h"
#include "engine/audio/backends.h"
#include "engine/core/runtime.h"
#include "engine/platform/platform.h"
#include "engine/platform/renderer_graphics.h"
#include "engine/prefs/saved_store.h"
#include "engine/render/renderer.h"
#include "game/startup/texts.h"

#ifdef TS_TEST_HOOKS
#include "app/web_test_hooks.h"
#include "content/render_test_scene.h"
#endif

namespace {

// The bodies are JavaScript, which clang-format would break.
// clang-format off

// Tells the page that the game cannot run; it shows the text in place of the canvas.
EM_JS(void, ts_page_fail, (const char* text), {
    var message = UTF8ToString(text);
    if (Module["tilestackFail"]) Module["tilestackFail"](message);
});

// The value of `name` in the page address's query ("" when absent).
EM_JS(int, ts_query_param, (const char* name, char* out, int capacity), {
    var value = new URLSearchParams(location.search).get(UTF8ToString(name));
    if (value === null) return -1;
    stringToUTF8(value, out, capacity);
    return lengthBytesUTF8(value);
});

// The language of the pictures with words that the page fetches after the first frame
// (web/index.html): "zh" or "en".
EM_JS(void, ts_page_language, (const char* code), {
    Module["tilestackLanguage"] = UTF8ToString(code);
});

// clang-format on

std::string queryParam(const char* name) {
    char buf[256];
    const int n = ts_query_param(name, buf, sizeof buf);
    return n >= 0 && n < static_cast<int>(sizeof buf) ? std::string(buf) : std::string();
}

// Everything the game needs for the life of the page (main returns long before the page closes).
struct App {
    engine::Runtime* running = nullptr;
    std::unique_ptr<engine::Prefs> prefs = engine::makeStorage("", [this](const std::string& line) {
        if (running)
            running->log().write(line);
        else
            std::printf("%s\n", line.c_str());
    });
    engine::Runtime rt{*prefs};
    engine::WebTextSlot savedGame{"tilestack.savedgame", [this](const std::string& line) {
                                      if (running) running->log().write(line);
                                  }};
    engine::Renderer renderer;
    std::unique_ptr<engine::Platform> page = engine::makeWebPlatform(
        rt, engine::rendererGraphics(rt, renderer, engine::defaultAssetRoot(nullptr)));
};

} // namespace

int main() {
    App* app = new App; // lives as long as the page
    engine::Runtime& rt = app->rt;
    app->running = &rt;

    if (const std::string seed = queryParam("seed"); !seed.empty())
        rt.random().seed(static_cast<unsigned>(std::strtoul(seed.c_str(), nullptr, 10)));
    std::string lang = queryParam("lang");
    if (lang.empty()) lang = engine::languageFromLocale(engine::systemLocale());
    rt.system().language = lang;
    ts_page_language(game::ChineseInterface() ? "zh" : "en");

    ads::loadSettings("");
    engine::setSavedGameSlot(&app->savedGame); // the game in progress, beside the preferences
    engine::startWebAudio("/assets", [&rt](const std::string& line) { rt.log().write(line); });
    content::registerAll(rt);
#ifdef TS_TEST_HOOKS
    // Test builds only: a scene for looking at the renderer, and the browser tests' query.
    content::registerRenderTestScene(rt);
    app::installTestHooks(rt, "#canvas");
#endif
    std::string scene = queryParam("scene");
    if (scene.empty() || !rt.hasScene(scene)) {
        if (!scene.empty()) rt.log().write("web: no scene " + scene + "; starting normally");
        scene = content::kStartScene;
    }
    rt.loadScene(scene);

    if (!app->page->open()) {
        ts_page_fail("Tilestack cannot start: this browser's WebGL 2 is not available.");
        return 1;
    }
    return app->page->run();
}
