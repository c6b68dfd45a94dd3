// Tilestack's entry point: opens the game's window, or with --headless runs it with no window.
//
//   --headless          no window, no GL
//   --frames N          stop after N frames (0: until the game quits)
//   --dt SECONDS        frame delta of the headless loop (default 1/60; the window uses the clock)
//   --prefs PATH        preference file (default: $TILESTACK_PREFS or the user's data folder)
//   --seed N            seed the random generator (tests and bots)
//   --lang NAME         system language name to report, e.g. ChineseSimplified
//   --scene NAME        start in this scene instead of the start scene
//   --autoplay LEVELS   let the bot play: "all", a level (0-based) or a list like 0,5,85; one
//                       JSON line per level on stdout, exit status 1 unless all were cleared;
//                       records stay in memory unless --prefs is given
//   --pairs N           the bot stops after N pairs (a smoke test)
//   --level-seconds S   game time the bot may take for a level (default 900)
//   --trace             the bot's taps and the game's log on stderr
//   --hint              at the pair limit the bot taps Hint before it stops (screenshots)
//   --looks             every game from the menu, where the bot taps the game's tile style and
//                       background first (they change with every game), and Home to the menu
//                       after it
//   --soak GAMES        a long run with --looks: GAMES games over the --autoplay levels in turn
//                       (default all), a sample of live objects, resources and heap each time
//                       the menu shows again, one JSON line per game and a summary; exit status
//                       1 when something grew (or a game was not cleared)
//   --heap-tolerance B  bytes the soak's heap may rise after its warm-up (default 16384)
// Window only:
//   --size WxH          window size in points (default 1280x720)
//   --assets DIR        picture folder (default: $TILESTACK_ASSETS, else ./assets by the binary)
//   --screenshot PATH   after the last frame (--frames, default 60) write the window to a PNG
//   --timing            print the renderer's CPU time per frame at the end
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "app/autoplay.h"
#include "content/content.h"
#include "content/render_test_scene.h"
#include "engine/core/runtime.h"
#include "engine/platform/headless.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/saved_store.h"
#include "game/menu/menu_script.h"
#ifdef TS_HAS_DESKTOP
#include "engine/audio/backends.h"
#include "engine/platform/desktop.h"
#endif

namespace {

void usage() {
    std::fprintf(stderr, "usage: tilestack [--headless] [--frames N] [--dt S] [--prefs PATH] "
                         "[--seed N] [--lang NAME] [--scene NAME] [--size WxH] [--assets DIR] "
                         "[--screenshot PATH] [--timing]\n"
                         "       tilestack [--headless] --autoplay all|N|N,M,... [--pairs N] "
                         "[--level-seconds S] [--trace] [--dt S] [--seed N] [--looks]\n"
                         "       tilestack --headless --soak GAMES [--autoplay LEVELS] "
                         "[--heap-tolerance BYTES] [--dt S] [--seed N]\n");
}

bool parseNumber(const char* s, double& out) {
    char* end = nullptr;
    out = std::strtod(s, &end);
    return end != s && *end == '\0';
}

} // namespace

int main(int argc, char** argv) {
    engine::HeadlessOptions opts;
    std::string prefsPath, lang, scene = content::kStartScene;
    bool seeded = false, headless = false, timing = false;
    unsigned seed = 0;
    int width = 1280, height = 720;
    std::string assets, screenshot;
    std::string autoplayLevels;
    bool sceneGiven = false, trace = false, hint = false, looks = false;
    int pairs = 0, soakGames = 0;
    long long heapTolerance = -1;
    float levelSeconds = 0.0f;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&](double& v) {
            if (i + 1 >= argc || !parseNumber(argv[i + 1], v)) {
                std::fprintf(stderr, "tilestack: %s needs a number\n", a.c_str());
                std::exit(2);
            }
            ++i;
        };
        auto nextText = [&](std::string& v) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "tilestack: %s needs a value\n", a.c_str());
                std::exit(2);
            }
            v = argv[++i];
        };
        double v = 0;
        if (a == "--headless") {
            headless = true;
        } else if (a == "--size") {
            std::string v2;
            nextText(v2);
            if (std::sscanf(v2.c_str(), "%dx%d", &width, &height) != 2 || width < 16 ||
                height < 16) {
                std::fprintf(stderr, "tilestack: --size wants WxH, e.g. 720x1280\n");
                return 2;
            }
        } else if (a == "--assets") {
            nextText(assets);
        } else if (a == "--screenshot") {
            nextText(screenshot);
        } else if (a == "--timing") {
            timing = true;
        } else if (a == "--frames") {
            next(v);
            opts.frames = static_cast<long long>(v);
        } else if (a == "--dt") {
            next(v);
            if (v <= 0 || v > 1) {
                std::fprintf(stderr, "tilestack: --dt must be in (0, 1]\n");
                return 2;
            }
            opts.dt = static_cast<float>(v);
        } else if (a == "--prefs") {
            nextText(prefsPath);
        } else if (a == "--seed") {
            next(v);
            seeded = true;
            seed = static_cast<unsigned>(v);
        } else if (a == "--lang") {
            nextText(lang);
        } else if (a == "--scene") {
            nextText(scene);
            sceneGiven = true;
        } else if (a == "--autoplay") {
            nextText(autoplayLevels);
        } else if (a == "--pairs") {
            next(v);
            if (v < 1) {
                std::fprintf(stderr, "tilestack: --pairs must be at least 1\n");
                return 2;
            }
            pairs = static_cast<int>(v);
        } else if (a == "--level-seconds") {
            next(v);
            if (v <= 0) {
                std::fprintf(stderr, "tilestack: --level-seconds must be positive\n");
                return 2;
            }
            levelSeconds = static_cast<float>(v);
        } else if (a == "--trace") {
            trace = true;
        } else if (a == "--hint") {
            hint = true;
        } else if (a == "--looks") {
            looks = true;
        } else if (a == "--soak") {
            next(v);
            if (v < 1 || v != static_cast<int>(v)) {
                std::fprintf(stderr, "tilestack: --soak wants a number of games, 1 or more\n");
                return 2;
            }
            soakGames = static_cast<int>(v);
        } else if (a == "--heap-tolerance") {
            next(v);
            if (v < 0) {
                std::fprintf(stderr, "tilestack: --heap-tolerance must not be negative\n");
                return 2;
            }
            heapTolerance = static_cast<long long>(v);
        } else if (a == "--help" || a == "-h") {
            usage();
            return 0;
        } else {
            std::fprintf(stderr, "tilestack: unknown option %s\n", a.c_str());
            usage();
            return 2;
        }
    }

    if (soakGames > 0 && autoplayLevels.empty()) autoplayLevels = "all";
    const bool autoplay = !autoplayLevels.empty();
    app::AutoplayOptions botOptions;
    if (autoplay) {
        if (!app::parseAutoplayLevels(autoplayLevels, game::MenuScript::DefMaxLevelC,
                                      botOptions.levels)) {
            std::fprintf(stderr,
                         "tilestack: --autoplay wants all, a level from 0 to %d or a list like "
                         "0,5,85\n",
                         game::MenuScript::DefMaxLevelC - 1);
            return 2;
        }
        if (sceneGiven) {
            std::fprintf(stderr, "tilestack: --autoplay starts at the start scene; no --scene\n");
            return 2;
        }
        botOptions.pairs = pairs;
        if (levelSeconds > 0) botOptions.levelSeconds = levelSeconds;
        botOptions.trace = trace;
        botOptions.hintAtStop = hint;
        botOptions.mouse = !headless;
        botOptions.looks = looks || soakGames > 0;
        botOptions.soak = soakGames > 0;
        botOptions.games = soakGames;
        if (heapTolerance >= 0) botOptions.heapTolerance = heapTolerance;
        if (botOptions.soak && pairs > 0) {
            std::fprintf(stderr, "tilestack: --soak plays every game out; no --pairs\n");
            return 2;
        }
    } else if (pairs > 0 || levelSeconds > 0 || trace || looks || heapTolerance >= 0) {
        std::fprintf(stderr, "tilestack: --pairs, --level-seconds, --trace, --looks and "
                             "--heap-tolerance go with --autoplay or --soak\n");
        return 2;
    }

    engine::Runtime* running = nullptr;
    auto prefsLog = [&running, autoplay](const std::string& line) {
        if (running)
            running->log().write(line);
        else
            std::fprintf(autoplay ? stderr : stdout, "%s\n", line.c_str());
    };
    // The bot's records go to a file only when one is named: a bot run leaves the player's alone.
    std::unique_ptr<engine::Prefs> prefs;
    if (autoplay && prefsPath.empty())
        prefs = std::make_unique<engine::MemoryPrefs>();
    else
        prefs = std::make_unique<engine::FilePrefs>(
            prefsPath.empty() ? engine::FilePrefs::defaultPath() : prefsPath, prefsLog);
    engine::Runtime rt(*prefs);
    running = &rt;
    // The game in progress beside the preference file (a bot without one keeps it in memory).
    std::unique_ptr<engine::FileTextSlot> savedGame;
    if (auto* file = dynamic_cast<engine::FilePrefs*>(prefs.get())) {
        savedGame = std::make_unique<engine::FileTextSlot>(
            engine::FileTextSlot::pathBeside(file->path()), prefsLog);
        engine::setSavedGameSlot(savedGame.get());
    }
    if (seeded) rt.random().seed(seed);
    if (lang.empty()) {
        std::setlocale(LC_ALL, "");
        const char* env = std::getenv("LC_ALL");
        if (!env || !*env) env = std::getenv("LC_MESSAGES");
        if (!env || !*env) env = std::getenv("LANG");
        lang = engine::languageFromLocale(env ? env : "");
    }
    rt.system().language = lang;

    content::registerAll(rt);
    content::registerRenderTestScene(rt); // a scene for looking at the renderer
    if (!rt.hasScene(scene)) {
        std::fprintf(stderr, "tilestack: no scene %s\n", scene.c_str());
        return 2;
    }
    rt.loadScene(scene);
    std::unique_ptr<app::Autoplay> bot;
    if (autoplay) {
        bot = std::make_unique<app::Autoplay>(rt, botOptions);
        bot->attach();
    }
    // The bot's verdict once the frame loop has ended.
    auto botStatus = [&bot](long long frames) {
        if (!bot->done()) {
            std::fprintf(stderr, "tilestack: the bot was not done after %lld frames\n", frames);
            return 1;
        }
        return bot->succeeded() ? 0 : 1;
    };
#ifdef TS_HAS_DESKTOP
    if (!headless) {
        engine::DesktopOptions d;
        d.width = width;
        d.height = height;
        d.assetRoot = assets.empty() ? engine::defaultAssetRoot(argv[0]) : assets;
        d.frames = opts.frames;
        d.screenshotPath = screenshot;
        if (!screenshot.empty()) {
            if (d.frames <= 0 && !bot) d.frames = 60;
            d.vsync = false;
        }
        d.printTiming = timing;
        if (!bot) engine::startSdlAudio(d.assetRoot, prefsLog);
        if (!bot) return engine::runDesktop(rt, d);
        // The window's loop runs until its frame count; when the bot is done it asks for one
        // more frame, the last, which is drawn (and taken as the screenshot). The runtime's
        // frame count is the loop's, since the loop runs every frame.
        bot->onDone = [&d, &rt] { d.frames = rt.time().frameCount + 1; };
        const int rc = engine::runDesktop(rt, d);
        return rc != 0 ? rc : botStatus(rt.time().frameCount);
    }
#else
    if (!headless) std::fprintf(stderr, "tilestack: built without a window; running headless\n");
    (void)width, (void)height, (void)timing;
#endif
    if (bot) {
        rt.screen().width = width;
        rt.screen().height = height;
        bot->onDone = [&rt] { rt.quit(); };
        return botStatus(engine::runHeadless(rt, opts));
    }
    const long long frames = engine::runHeadless(rt, opts);
    std::printf("tilestack: %lld frames, scene %s\n", frames, rt.sceneName().c_str());
    return 0;
}
