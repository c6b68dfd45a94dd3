// Runs a command line and reads the JSON lines it prints (the bot's and the soak's reports):
// each line's numbers and booleans, key to text. Other lines are skipped; stderr goes to the
// test's output.
#pragma once

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "harness/command.h"

namespace testing_harness {

using JsonLine = std::map<std::string, std::string>;

struct CommandRun {
    int status = -1; // the exit status, -1 when it did not exit normally
    std::vector<JsonLine> lines;
};

inline CommandRun runJsonLines(const std::string& command) {
    CommandRun r;
    const CommandOutput ran = runCommand(command);
    r.status = ran.status;
    const std::string& out = ran.text;
    static const std::regex field("\"(\\w+)\":(true|false|-?[0-9.]+)");
    size_t at = 0;
    while (at < out.size()) {
        size_t end = out.find('\n', at);
        if (end == std::string::npos) end = out.size();
        const std::string line = out.substr(at, end - at);
        at = end + 1;
        if (line.empty() || line.front() != '{') continue;
        JsonLine m;
        for (std::sregex_iterator i(line.begin(), line.end(), field), e; i != e; ++i)
            m[(*i)[1]] = (*i)[2];
        r.lines.push_back(m);
    }
    return r;
}

} // namespace testing_harness
