/*
 * Reads text as a 32-bit integer or renders it for a log line, working from the arguments alone
 * with no shared state.
 */
#include "engine/prefs/prefs_text.h"

#include <charconv>
#include <cstdint>
#include <cstdio>

namespace engine::prefs_text {

Parse parseInt(std::string_view text, bool allowPlus, int& out) {
    std::string_view digits = text;
    const bool plus = allowPlus && !digits.empty() && digits.front() == '+';
    if (!digits.empty() && (digits.front() == '-' || plus)) digits.remove_prefix(1);
    if (digits.empty()) return Parse::NotNumber;
    for (char c : digits)
        if (c < '0' || c > '9') return Parse::NotNumber;
    // from_chars accepts a leading '-' but not '+', so "+5" is passed on as "5" while "-5" keeps
    // its sign.
    const std::string_view number = plus ? digits : text;
    std::int32_t value = 0;
    auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    // 2147483648 ends here; out is left untouched, as on every failure.
    if (ec == std::errc::result_out_of_range) return Parse::OutOfRange;
    if (ec != std::errc() || end != number.data() + number.size()) return Parse::NotNumber;
    out = value;
    return Parse::Ok;
}

std::string quoted(std::string_view s) {
    constexpr size_t kMaxShown = 40;
    std::string out = "\"";
    for (size_t i = 0; i < s.size(); ++i) {
        // Counts input bytes, so 40 escaped ones still give 160 characters.
        if (i == kMaxShown) {
            out += "...";
            break;
        }
        // Unsigned, so byte 0xe9 indexes hex with 14 and 9, never a negative number.
        auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
            out += static_cast<char>(c);
        } else {
            const char hex[] = "0123456789abcdef";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out + "\"";
}

} // namespace engine::prefs_text
