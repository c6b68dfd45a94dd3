// Tilestack's entry point on the desktop: opens the game's window, or with --headless runs it
// with no window. `tilestack --help` lists the options (the table in readOptions).
#include <clocale>
#include <csignal>
#include <cstdio>
#include <memory>
#include <string>

#include "ads/ads.h"
#include "app/autoplay.h"
#include "content/content.h"
#include "content/render_test_scene.h"
#include "engine/core/runtime.h"
#include "engine/platform/command_line.h"
#include "engine/platform/platform.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/saved_store.h"
#include "game/menu/menu_script.h"
#ifdef TS_HAS_DESKTOP
#include "engine/audio/backends.h"
#include "engine/platform/frame_timer.h"
#include "engine/platform/renderer_graphics.h"
#include "engine/render/renderer.h"
#endif

namespace {

// The start screen's green on average: the window's first pixels lead into it.
constexpr engine::Vec3 kStartGreen(28 / 255.0f, 94 / 255.0f, 63 / 255.0f);

struct Options {
    bool headless = false, timing = false, trace = false, hint = false, looks = false;
    long long frames = 0, killAfter = 0;
    double dt = 1.0 / 60.0;
    std::string prefsPath, lang, scene = content::kStartScene, assets, screenshot;
    bool seeded = false;
    unsigned seed = 0;
    int width = 1280, height = 720;
    std::string autoplay; // the levels
    int pairs = 0, soakGames = 0;
    // 0 is a tolerance a user may ask for, so "not given" has to be negative; the 16 KiB default
    // of AutoplayOptions then stays in force.
    long long heapTolerance = -1;
    double levelSeconds = 0.0;
    app::AutoplayOptions bot;
};

// Splits at the first 'x' and writes the results only when both halves parse, so a refused text
// leaves width and height as they were. "720x1280" gives 720 and 1280; "720" has no 'x' and fails
// at once.
bool readSize(std::string_view s, int& width, int& height) {
    const size_t x = s.find('x');
    if (x == std::string_view::npos) return false;
    const auto w = engine::parseWholeNumber(s.substr(0, x), 16, 16384);
    const auto h = engine::parseWholeNumber(s.substr(x + 1), 16, 16384);
    if (!w || !h) return false;
    width = static_cast<int>(*w);
    height = static_cast<int>(*h);
    return true;
}

// Reads the command line into `o`. Returns the exit status when the program is to end at once
// (0 after --help, 2 after a bad argument, with a one-line message), else -1.
int readOptions(int argc, const char* const* argv, Options& o) {
    engine::CommandLine cl("tilestack");
    const int lastLevel = game::MenuScript::DefMaxLevelC - 1;
    cl.flag("--headless", o.headless, "no window, no GL")
        .integer("--frames", "N", o.frames, 0, 1'000'000'000,
                 "stop after N frames (0: until the game quits)")
        .real("--dt", "SECONDS", o.dt, 0.0, 1.0, true,
              "frame delta of the headless loop (default 1/60; the window uses the clock)")
        .text("--prefs", "PATH", o.prefsPath,
              "preference file (default: $TILESTACK_PREFS or the user's data folder)")
        .integer("--seed", "N", o.seed, 0, 4294967295LL, "seed the random generator")
        .text("--lang", "NAME", o.lang, "system language to report, e.g. ChineseSimplified")
        .text("--scene", "NAME", o.scene, "start in this scene instead of the start scene")
        .text("--autoplay", "LEVELS", o.autoplay,
              "the bot plays: all, a level (0-based) or a list like 0,5,85; a JSON line per "
              "level on stdout, exit status 1 unless all were cleared")
        .integer("--pairs", "N", o.pairs, 1, 1'000'000, "the bot stops after N pairs")
        .real("--level-seconds", "S", o.levelSeconds, 0.0, 1e6, true,
              "game time the bot may take for a level (default 900)")
        .flag("--trace", o.trace, "the bot's taps and the game's log on stderr")
        .flag("--hint", o.hint, "at the pair limit the bot taps Hint before it stops")
        .flag("--looks", o.looks,
              "every game from the menu, with its own tile style and background")
        .integer("--soak", "GAMES", o.soakGames, 1, 1'000'000,
                 "a long run with --looks over the --autoplay levels (default all); exit "
                 "status 1 when something grew")
        .integer("--heap-tolerance", "BYTES", o.heapTolerance, 0, 1LL << 40,
                 "bytes the soak's heap may rise after its warm-up (default 16384)")
        .custom("--size", "WxH", "window size in points (default 1280x720)",
                [&o](std::string_view s, std::string& why) {
                    why = "wants WxH of 16 to 16384 each, e.g. 720x1280";
                    return readSize(s, o.width, o.height);
                })
        .text("--assets", "DIR", o.assets,
              "picture folder (default: $TILESTACK_ASSETS, else assets beside the binary)")
        .text("--screenshot", "PATH", o.screenshot,
              "after the last frame (--frames, default 60) write the window to a PNG")
        .flag("--timing", o.timing, "print the renderer's CPU time per frame at the end")
        .integer("--kill-after", "N", o.killAfter, 1, 1'000'000'000,
                 "after frame N the game kills itself with SIGKILL, as a crash or a killed app "
                 "would end (for tests of what survives)");
    auto bad = [](const char* message) {
        std::fprintf(stderr, "tilestack: %s\n", message);
        return 2;
    };
    if (!cl.parse(argc, argv)) {
        std::fprintf(stderr, "%s\n", cl.error().c_str());
        return 2;
    }
    if (cl.helpAsked()) {
        std::fputs(cl.usage().c_str(), stderr);
        return 0;
    }
    o.seeded = cl.given("--seed");
    if (o.headless && (!o.screenshot.empty() || o.timing))
        return bad("--screenshot and --timing need the window; no --headless");

    if (o.soakGames > 0 && o.autoplay.empty()) o.autoplay = "all";
    if (o.autoplay.empty()) {
        if (o.pairs > 0 || o.levelSeconds > 0 || o.trace || o.looks || o.heapTolerance >= 0)
            return bad("--pairs, --level-seconds, --trace, --looks and --heap-tolerance go with "
                       "--autoplay or --soak");
        return -1;
    }
    app::AutoplayOptions& b = o.bot;
    if (!app::parseAutoplayLevels(o.autoplay, lastLevel + 1, b.levels)) {
        std::fprintf(stderr,
                     "tilestack: --autoplay wants all, a level from 0 to %d or a list like "
                     "0,5,85, not \"%s\"\n",
                     lastLevel, o.autoplay.c_str());
        return 2;
    }
    if (cl.given("--scene")) return bad("--autoplay starts at the start scene; no --scene");
    if (o.soakGames > 0 && o.pairs > 0) return bad("--soak plays every game out; no --pairs");
    b.pairs = o.pairs;
    if (o.levelSeconds > 0) b.levelSeconds = static_cast<float>(o.levelSeconds);
    b.trace = o.trace;
    b.hintAtStop = o.hint;
    b.mouse = !o.headless;
    b.looks = o.looks || o.soakGames > 0;
    b.soak = o.soakGames > 0;
    b.games = o.soakGames;
    if (o.heapTolerance >= 0) b.heapTolerance = o.heapTolerance;
    return -1;
}

std::unique_ptr<engine::Platform> makeHeadless(const Options& o, engine::Runtime& rt) {
    // With no window to take the size from, --size is written straight into the runtime's screen.
    rt.screen().width = o.width;
    rt.screen().height = o.height;
    return engine::makeHeadlessPlatform(
        rt, engine::HeadlessOptions{o.frames, static_cast<float>(o.dt)});
}

// A window's first scene is built at the window's size before the window opens (a few tenths
// of a millisecond), so that its pictures are read while SDL and the GL driver start. The bot's
// runs build it at their first frame, with the bot attached.
bool readsAhead(const Options& o) {
    return !o.headless && o.autoplay.empty();
}

// The seed, the language, the screen and the content; false (with a message) when the first
// scene is none.
bool setUp(engine::Runtime& rt, const Options& o) {
    if (o.seeded) rt.random().seed(o.seed);
    if (readsAhead(o)) {
        rt.screen().width = o.width;
        rt.screen().height = o.height;
    }
    std::string lang = o.lang;
    if (lang.empty()) {
        std::setlocale(LC_ALL, "");
        lang = engine::languageFromLocale(engine::systemLocale());
    }
    rt.system().language = lang;
    content::registerAll(rt);
    content::registerRenderTestScene(rt); // a scene for looking at the renderer
    if (!rt.hasScene(o.scene)) {
        std::fprintf(stderr, "tilestack: no scene %s\n", o.scene.c_str());
        return false;
    }
    return true;
}

#ifdef TS_HAS_DESKTOP
// The window, drawn by `renderer`; or with --headless none.
std::unique_ptr<engine::Platform> makePlatform(const Options& o, engine::Runtime& rt,
                                               engine::Renderer& renderer,
                                               engine::FrameTimer* timer, const char* argv0,
                                               const engine::AudioLog& audioLog) {
    if (o.headless) return makeHeadless(o, rt);
    engine::DesktopOptions d;
    d.width = o.width;
    d.height = o.height;
    d.frames = o.frames;
    d.screenshotPath = o.screenshot;
    d.firstColor = kStartGreen;
    // Opening the sound device takes about 0.1 s: the start screen is shown first (it plays
    // no sound). The bot plays silent.
    if (o.autoplay.empty())
        d.afterFirstFrame = [assets = o.assets.empty() ? engine::defaultAssetRoot(argv0) : o.assets,
                             audioLog] { engine::startSdlAudio(assets, audioLog); };
    if (!o.screenshot.empty()) {
        if (d.frames <= 0 && o.autoplay.empty()) d.frames = 60;
        d.vsync = false;
    }
    const std::string assets = o.assets.empty() ? engine::defaultAssetRoot(argv0) : o.assets;
    return engine::makeDesktopPlatform(rt, engine::rendererGraphics(rt, renderer, assets, timer),
                                       d);
}
#else
std::unique_ptr<engine::Platform> makePlatform(Options& o, engine::Runtime& rt) {
    if (!o.headless) std::fprintf(stderr, "tilestack: built without a window; running headless\n");
    o.headless = true;
    return makeHeadless(o, rt);
}
#endif

// The preference store and the game in progress beside it. The bot's records go to a file only
// when one is named: a bot run leaves the player's alone (and keeps its game in memory).
struct Storage {
    std::unique_ptr<engine::Prefs> prefs;
    std::unique_ptr<engine::FileTextSlot> savedGame;
};

Storage openStorage(const Options& o, const engine::PrefsLogSink& log) {
    Storage s;
    if (!o.autoplay.empty() && o.prefsPath.empty())
        s.prefs = std::make_unique<engine::MemoryPrefs>();
    else
        s.prefs = engine::makeStorage(o.prefsPath, log);
    if (auto* file = dynamic_cast<engine::FilePrefs*>(s.prefs.get())) {
        s.savedGame = std::make_unique<engine::FileTextSlot>(
            engine::FileTextSlot::pathBeside(file->path()), log);
        engine::setSavedGameSlot(s.savedGame.get());
    }
    return s;
}

// The bot, playing from the first frame. When it is done the game ends; a window draws one
// frame more, the last (taken as the screenshot).
std::unique_ptr<app::Autoplay> attachBot(engine::Runtime& rt, const Options& o,
                                         engine::Platform& p) {
    if (o.autoplay.empty()) return nullptr;
    auto bot = std::make_unique<app::Autoplay>(rt, o.bot);
    bot->attach();
    bot->onDone = [&rt, &p, headless = o.headless] {
        if (headless)
            rt.quit();
        else
            p.stopAfter(p.frames() + 1);
    };
    return bot;
}

// --kill-after N: the process kills itself after frame N, after the bot's own look at the frame,
// so nothing more runs and nothing more is written (the tests of a game killed at its end).
void killAfterFrame(engine::Runtime& rt, long long at) {
    rt.afterFrame = [then = std::move(rt.afterFrame), at](engine::Runtime& r) {
        if (then) then(r);
        if (r.time().frameCount >= at) std::raise(SIGKILL);
    };
}

// The exit status once the frames have run with `status`.
int endStatus(int status, const Options& o, engine::Runtime& rt, engine::Platform& p,
              const app::Autoplay* bot) {
    if (status != 0) return status;
    if (bot) {
        if (!bot->done()) {
            std::fprintf(stderr, "tilestack: the bot was not done after %lld frames\n", p.frames());
            return 1;
        }
        return bot->succeeded() ? 0 : 1;
    }
    if (o.headless)
        std::printf("tilestack: %lld frames, scene %s\n", p.frames(), rt.sceneName().c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (const int status = readOptions(argc, argv, o); status >= 0) return status;
    ads::loadSettings(argv[0]);

    engine::Runtime* running = nullptr;
    const engine::PrefsLogSink prefsLog = [&running, &o](const std::string& line) {
        if (running)
            running->log().write(line);
        else
            std::fprintf(o.autoplay.empty() ? stdout : stderr, "%s\n", line.c_str());
    };
    const Storage storage = openStorage(o, prefsLog);
    engine::Runtime rt(*storage.prefs);
    running = &rt;

#ifdef TS_HAS_DESKTOP
    engine::Renderer renderer;
    engine::FrameTimer timer;
    const std::unique_ptr<engine::Platform> platform =
        makePlatform(o, rt, renderer, o.timing ? &timer : nullptr, argv[0], prefsLog);
#else
    const std::unique_ptr<engine::Platform> platform = makePlatform(o, rt);
#endif
    if (!setUp(rt, o)) return 2;
    rt.loadScene(o.scene);
#ifdef TS_HAS_DESKTOP
    if (readsAhead(o)) {
        rt.applyPendingScene();
        renderer.readAhead(rt, o.assets.empty() ? engine::defaultAssetRoot(argv[0]) : o.assets);
    }
#endif
    if (!platform->open()) return 1;

    const std::unique_ptr<app::Autoplay> bot = attachBot(rt, o, *platform);
    if (o.killAfter > 0) killAfterFrame(rt, o.killAfter);
    const int status = platform->run();
#ifdef TS_HAS_DESKTOP
    if (o.timing) timer.print(rt, renderer);
#endif
    return endStatus(status, o, rt, *platform, bot.get());
}
