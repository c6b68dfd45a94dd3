// A command line read against a table of options. Every option is a flag, a text or a number;
// numbers are read strictly (the whole argument, no NaN or infinity, no rounding) and must lie
// in the option's range, so they convert to their field without loss. The first bad argument
// stops the reading with a one-line message for the user, e.g.
//   tilestack: --frames wants a whole number from 0 to 1000000000, not "1e300"
//
//   engine::CommandLine cl("tilestack");
//   cl.flag("--headless", headless, "no window, no GL");
//   cl.integer("--frames", "N", frames, 0, 1000000000, "stop after N frames (0: until the end)");
//   if (!cl.parse(argc, argv)) { std::fprintf(stderr, "%s\n", cl.error().c_str()); return 2; }
#pragma once

#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Strict conversions: the whole text is a number in [min, max] (reals: finite), else nullopt.
std::optional<long long> parseWholeNumber(std::string_view text, long long min, long long max);
std::optional<double> parseRealNumber(std::string_view text, double min, double max);

class CommandLine {
  public:
    explicit CommandLine(std::string program) : program_(std::move(program)) {}

    CommandLine& flag(const char* name, bool& out, const char* help);
    // A text that must not be empty.
    CommandLine& text(const char* name, const char* value, std::string& out, const char* help);
    template <class T>
    CommandLine& integer(const char* name, const char* value, T& out, long long min, long long max,
                         const char* help) {
        static_assert(std::numeric_limits<T>::is_integer);
        return custom(name, value, help, [&out, min, max](std::string_view s, std::string& why) {
            const std::optional<long long> v = parseWholeNumber(s, min, max);
            if (!v) {
                why = "wants a whole number from " + std::to_string(min) + " to " +
                      std::to_string(max);
                return false;
            }
            out = static_cast<T>(*v);
            return true;
        });
    }
    // A real number in [min, max]; `aboveMin`: min itself is refused.
    CommandLine& real(const char* name, const char* value, double& out, double min, double max,
                      bool aboveMin, const char* help);
    // Any other value: `read` sets its target or fills `why` ("wants WxH, e.g. 720x1280").
    using Reader = std::function<bool(std::string_view value, std::string& why)>;
    CommandLine& custom(const char* name, const char* value, const char* help, Reader read);

    // Reads argv[1..]; false at the first bad argument (error() says which). --help and -h are
    // always known: they stop the reading and set helpAsked().
    bool parse(int argc, const char* const* argv);
    const std::string& error() const { return error_; }
    bool helpAsked() const { return help_; }
    bool given(std::string_view name) const;
    // The options, one a line with their help.
    std::string usage() const;

  private:
    struct Option {
        std::string name, value, help;
        Reader read; // empty for a flag
        bool* flag = nullptr;
        bool given = false;
    };
    bool fail(std::string message);

    std::string program_;
    std::vector<Option> options_;
    std::string error_;
    bool help_ = false;
};

} // namespace engine
