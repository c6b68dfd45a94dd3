// Debug log: plain text lines, echoed to stdout (or the browser console) and kept in a capture
// that tests read.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Log {
  public:
    void write(std::string line);
    void error(std::string line);

    bool echo = true;                             // print each line
    std::function<void(const std::string&)> sink; // platform output (default: stdout)
    std::size_t captureLimit = 20000;             // oldest lines are dropped beyond this

    const std::deque<std::string>& lines() const { return lines_; }
    bool contains(std::string_view text) const;     // a line contains `text`
    std::size_t count(std::string_view text) const; // lines containing `text`
    void clear() { lines_.clear(); }

  private:
    std::deque<std::string> lines_;
};

} // namespace engine
