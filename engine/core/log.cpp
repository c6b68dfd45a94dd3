/*
 * With echo on, a line goes to the sink, or to stdout when none is set; with or without echo it
 * then joins the capture, where the oldest lines make room.
 */
#include "engine/core/log.h"

#include <cstdio>

namespace engine {

void Log::write(std::string line) {
    if (echo) {
        if (sink)
            sink(line);
        else
            std::printf("%s\n", line.c_str());
    }
    lines_.push_back(std::move(line));
    while (lines_.size() > captureLimit) lines_.pop_front();
}

void Log::error(std::string line) {
    if (echo && !sink) {
        std::fputs(("error: " + line + "\n").c_str(), stderr); // fputs: no printf in the web build
        // Echo is off during the nested write, so the line is captured without its prefix and not
        // printed again on stdout.
        const bool was = echo;
        echo = false;
        write(std::move(line));
        echo = was;
        return;
    }
    write(std::move(line));
}

bool Log::contains(std::string_view text) const {
    for (auto& l : lines_)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

std::size_t Log::count(std::string_view text) const {
    std::size_t n = 0;
    for (auto& l : lines_)
        if (l.find(text) != std::string::npos) ++n;
    return n;
}

} // namespace engine
