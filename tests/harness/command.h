// Runs a command line (through the shell) and returns its exit status and everything it printed.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace testing_harness {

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

} // namespace testing_harness
