// Runs a command line (through the shell) and returns its exit status and everything it printed;
// the game executable the build made, for the tests that run it.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace testing_harness {

// The game executable of this build, or null when the build made none.
#ifdef TS_TILESTACK_EXE
inline const char* const kTilestackExe = TS_TILESTACK_EXE;
#else
inline const char* const kTilestackExe = nullptr;
#endif

struct CommandOutput {
    int status = -1; // the exit status, -1 when it did not exit normally
    std::string text;
};

inline CommandOutput runCommand(const std::string& command) {
    CommandOutput r;
    std::FILE* p = ::popen(command.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) r.text.append(buf, n);
    const int st = ::pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

// The start of a command line that runs the rest under a virtual X server of `screen` (e.g.
// "1280x720x24"). xvfb-run -a takes the first display number that looks free, and two started
// at once (CTest runs tests side by side) may take the same one and wait for good: each caller
// gives its own `firstDisplay`, well apart from the others' and from xvfb-run's default 99.
inline std::string xvfbRun(int firstDisplay, const std::string& screen) {
    return "xvfb-run -a -n " + std::to_string(firstDisplay) + " -s '-screen 0 " + screen + "' ";
}

} // namespace testing_harness
