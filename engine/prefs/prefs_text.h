// Text helpers shared by the preference stores: reading a stored integer strictly, and showing
// stored text or a key safely in a log line.
#pragma once

#include <string>
#include <string_view>

namespace engine::prefs_text {

enum class Parse { Ok, NotNumber, OutOfRange };

// Decimal digits with an optional '-' (and '+' when allowed) and nothing else, within 32 bits.
Parse parseInt(std::string_view text, bool allowPlus, int& out);

// A short, printable rendering for the log: quoted, control bytes escaped, long text cut.
std::string quoted(std::string_view s);

} // namespace engine::prefs_text
