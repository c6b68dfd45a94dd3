// The game's command line, run as a user would: every bad argument ends the program at once with
// exit status 2 and one line that names it; numbers are read strictly and range-checked, so no
// NaN, infinity or oversized value slips through into a run that never ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "harness/command.h"

namespace {

const char* const kExe = testing_harness::kTilestackExe;

using Result = testing_harness::CommandOutput;

// Runs the game with `args` (after `prefix`, e.g. xvfb-run), stopped after 20 s at most: a run
// that never ends is a fault. The result's text is the game's error output.
Result run(const std::string& args, const std::string& prefix = "") {
    return testing_harness::runCommand(prefix + "timeout 20 env ASAN_OPTIONS=detect_leaks=0 '" +
                                       std::string(kExe) + "' " + args + " 2>&1 >/dev/null");
}

class CommandLine : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!kExe || !std::filesystem::exists(kExe)) GTEST_SKIP() << "no game executable";
    }
};

TEST_F(CommandLine, EveryBadArgumentGetsOneLineAndStatusTwo) {
    struct Case {
        const char* args;
        const char* named; // the line names this
    };
    const Case cases[] = {
        {"--dt nan", "--dt"},
        {"--dt inf", "--dt"},
        {"--dt 0", "--dt"},
        {"--dt 1.5", "--dt"},
        {"--dt 0.01x", "--dt"},
        {"--frames -5", "--frames"},
        {"--frames inf", "--frames"},
        {"--frames nan", "--frames"},
        {"--frames 1e300", "--frames"},
        {"--frames 2.5", "--frames"},
        {"--frames 99999999999999999999", "--frames"},
        {"--frames ''", "--frames"},
        {"--frames", "--frames"},
        {"--seed -1", "--seed"},
        {"--seed 4294967296", "--seed"},
        {"--seed 1e9", "--seed"},
        {"--autoplay ''", "--autoplay"},
        {"--autoplay 0 --pairs 0", "--pairs"},
        {"--autoplay 0 --pairs 1e10", "--pairs"},
        {"--autoplay 0 --level-seconds nan", "--level-seconds"},
        {"--autoplay 0 --level-seconds -inf", "--level-seconds"},
        {"--soak 0", "--soak"},
        {"--soak 1.5", "--soak"},
        {"--soak 1 --heap-tolerance -1", "--heap-tolerance"},
        {"--soak 1 --heap-tolerance 1e300", "--heap-tolerance"},
        {"--size 10x10", "--size"},
        {"--size 720x1280junk", "--size"},
        {"--size 99999999999x720", "--size"},
        {"--prefs ''", "--prefs"},
        {"--scene ''", "--scene"},
        {"--scene NoSuchScene", "NoSuchScene"},
        {"--no-such-option", "--no-such-option"},
        {"--screenshot shot.png", "--screenshot"},
        {"--timing", "--timing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        // Headless, so that the window's own options are refused too.
        const Result r = run(std::string("--headless ") + c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.text.find(c.named), std::string::npos) << r.text;
        EXPECT_EQ(r.text.find('\n'), r.text.size() - 1) << "one line: " << r.text;
    }
}

TEST_F(CommandLine, GoodNumbersAtTheEdgesOfTheirRangesAreTaken) {
    const Result r = run("--headless --frames 2 --dt 1 --seed 4294967295 --prefs /dev/null/none");
    EXPECT_EQ(r.status, 0) << r.text;
    EXPECT_EQ(run("--headless --autoplay 0 --pairs 1 --level-seconds 1000000").status, 0);
}

TEST_F(CommandLine, AScreenshotThatCannotBeWrittenFailsTheRun) {
#ifndef TS_TILESTACK_DESKTOP
    GTEST_SKIP() << "the game executable has no window in this build";
#else
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
    const Result r = run("--frames 2 --prefs /dev/null/none --screenshot /nonexistent/shot.png",
                         testing_harness::xvfbRun(500, "1280x720x24"));
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.text.find("/nonexistent/shot.png"), std::string::npos) << r.text;
#endif
}

} // namespace
