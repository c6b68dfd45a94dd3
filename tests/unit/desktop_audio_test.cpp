// The desktop's sound device as it starts with none to be had: the game says so in one line and
// plays on, whatever the sound library would print on its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "harness/command.h"

namespace {

const char* const kExe = testing_harness::kTilestackExe;

TEST(DesktopAudio, NoSoundDeviceGivesAtMostOneLine) {
#ifndef TS_TILESTACK_DESKTOP
    GTEST_SKIP() << "the game executable has no window in this build";
#else
    if (!kExe || !std::filesystem::exists(kExe)) GTEST_SKIP() << "no game executable";
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
    // ALSA asked for a card that no machine has: no device, on any machine.
    const testing_harness::CommandOutput r = testing_harness::runCommand(
        testing_harness::xvfbRun(530, "640x360x24") +
        "timeout 20 env ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=alsa AUDIODEV=hw:97 '" +
        std::string(kExe) + "' --frames 40 --prefs /dev/null/none 2>&1");
    EXPECT_EQ(r.status, 0) << r.text;
    std::istringstream lines(r.text);
    int about = 0;
    std::string said;
    for (std::string line; std::getline(lines, line);) {
        if (line.find("ALSA") == std::string::npos && line.find("audio") == std::string::npos)
            continue;
        ++about;
        said += line + "\n";
    }
    EXPECT_EQ(about, 1) << said;
    EXPECT_NE(said.find("audio: no output device"), std::string::npos) << said;
#endif
}

} // namespace
