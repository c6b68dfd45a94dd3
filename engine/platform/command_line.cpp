/*
 * Reads the arguments against options registered beforehand and stores each value straight into
 * the caller's variable. Flags keep a pointer to their bool, while the valued options wrap their
 * checks in a reader and go through custom(), so parse() handles just two kinds. Those variables
 * must outlive parse(). Values read before a bad argument stay stored when parse() returns false.
 */
#include "engine/platform/command_line.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine {

std::optional<long long> parseWholeNumber(std::string_view text, long long min, long long max) {
    long long v = 0;
    const char* end = text.data() + text.size();
    // from_chars skips no spaces and takes no plus sign. It stops at the x of "12x", which leaves
    // `at` short of the end, and reports overflow through ec.
    const auto [at, ec] = std::from_chars(text.data(), end, v);
    if (text.empty() || ec != std::errc() || at != end || v < min || v > max) return std::nullopt;
    return v;
}

std::optional<double> parseRealNumber(std::string_view text, double min, double max) {
    // strtod wants a terminated string; it takes no leading space or sign here but '-'.
    const std::string s(text);
    if (s.empty() ||
        !(std::isdigit(static_cast<unsigned char>(s[0])) || s[0] == '-' || s[0] == '.'))
        return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(s.c_str(), &end);
    // "-inf" passes the first-character test above and is refused here by isfinite.
    if (end != s.c_str() + s.size() || errno == ERANGE || !std::isfinite(v) || v < min || v > max)
        return std::nullopt;
    return v;
}

CommandLine& CommandLine::flag(const char* name, bool& out, const char* help) {
    // The empty reader is never called, because parse() checks the flag pointer first.
    options_.push_back(Option{name, "", help, nullptr, &out});
    return *this;
}

CommandLine& CommandLine::text(const char* name, const char* value, std::string& out,
                               const char* help) {
    return custom(name, value, help, [&out](std::string_view s, std::string& why) {
        if (s.empty()) {
            why = "needs a value";
            return false;
        }
        out = s;
        return true;
    });
}

CommandLine& CommandLine::real(const char* name, const char* value, double& out, double min,
                               double max, bool aboveMin, const char* help) {
    return custom(name, value, help,
                  [&out, min, max, aboveMin](std::string_view s, std::string& why) {
                      const std::optional<double> v = parseRealNumber(s, min, max);
                      // parseRealNumber() accepts min itself, so an open lower bound needs this
                      // second test: with min 0 and aboveMin set, "0" parses but is refused.
                      if (!v || (aboveMin && *v == min)) {
                          char range[96];
                          std::snprintf(range, sizeof range, "wants a number %s %g and at most %g",
                                        aboveMin ? "above" : "from", min, max);
                          why = range;
                          return false;
                      }
                      out = *v;
                      return true;
                  });
}

CommandLine& CommandLine::custom(const char* name, const char* value, const char* help,
                                 Reader read) {
    options_.push_back(Option{name, value, help, std::move(read), nullptr});
    return *this;
}

bool CommandLine::fail(std::string message) {
    error_ = program_ + ": " + std::move(message);
    return false;
}

bool CommandLine::parse(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        // Success here leaves later arguments unread, so the caller should check helpAsked()
        // before acting on the options.
        if (a == "--help" || a == "-h") {
            help_ = true;
            return true;
        }
        Option* o = nullptr;
        for (Option& candidate : options_)
            if (candidate.name == a) o = &candidate;
        if (!o) return fail("unknown option \"" + std::string(a) + "\" (--help lists them)");
        o->given = true;
        if (o->flag) {
            *o->flag = true;
            continue;
        }
        if (i + 1 >= argc) return fail(o->name + " needs a value (" + o->value + ")");
        // The next argument is the value whatever it looks like. This lets "-5" through as a
        // number, and it also means "--help" after a valued option goes to that option's reader.
        const std::string_view v = argv[++i];
        std::string why;
        if (!o->read(v, why)) return fail(o->name + " " + why + ", not \"" + std::string(v) + "\"");
    }
    return true;
}

// Tells a value the user typed from a default that happens to be equal. An unregistered name gives
// false.
bool CommandLine::given(std::string_view name) const {
    for (const Option& o : options_)
        if (o.name == name) return o.given;
    return false;
}

std::string CommandLine::usage() const {
    std::string out = "usage: " + program_ + " [options]\n";
    for (const Option& o : options_) {
        std::string left = "  " + o.name + (o.value.empty() ? "" : " " + o.value);
        // Short names are padded so the help texts line up; a longer one is kept whole and pushes
        // its help to the right.
        if (left.size() < 24) left.resize(24, ' ');
        out += left + " " + o.help + "\n";
    }
    return out;
}

} // namespace engine
