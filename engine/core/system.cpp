/*
 * Supplies the local date and turns locale tags into English language names. localDate() returns
 * the fixed date when one is set and otherwise asks the clock on each call. languageFromLocale()
 * lowercases the tag, treats the C and POSIX locales as English, then looks up the part before the
 * first separator.
 */
#include "engine/core/system.h"

#include <algorithm>
#include <cctype>
#include <ctime>

namespace engine {

LocalDate SystemInfo::localDate() const {
    if (fixedDate) return date;
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    // tm counts years from 1900 and months from 0: 124 and 0 mean January 2024.
    return LocalDate{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

std::string languageFromLocale(const std::string& locale) {
    std::string s;
    // tolower() is undefined for negative values, which a plain char can hold; hence the unsigned
    // cast.
    for (char c : locale) s += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (s.empty()) return "Unknown";
    if (s == "c" || s == "posix" || s.rfind("c.", 0) == 0) return "English";
    // The language subtag ends at the first '_', '-', '.' or '@'.
    const size_t end = s.find_first_of("_-.@");
    // With no separator, end is npos and the whole tag is taken, as for "ja".
    const std::string lang = s.substr(0, end);
    if (lang == "zh") {
        // Script or region decides: "zh-Hant-TW" matches "hant", while "zh_CN.UTF-8" and a bare
        // "zh" match nothing and count as simplified.
        const bool traditional =
            s.find("hant") != std::string::npos || s.find("_tw") != std::string::npos ||
            s.find("-tw") != std::string::npos || s.find("_hk") != std::string::npos ||
            s.find("-hk") != std::string::npos || s.find("_mo") != std::string::npos ||
            s.find("-mo") != std::string::npos;
        return traditional ? "ChineseTraditional" : "ChineseSimplified";
    }
    static const std::pair<const char*, const char*> names[] = {
        {"en", "English"},    {"ja", "Japanese"},  {"ko", "Korean"},  {"fr", "French"},
        {"de", "German"},     {"es", "Spanish"},   {"it", "Italian"}, {"pt", "Portuguese"},
        {"ru", "Russian"},    {"nl", "Dutch"},     {"sv", "Swedish"}, {"pl", "Polish"},
        {"tr", "Turkish"},    {"ar", "Arabic"},    {"th", "Thai"},    {"vi", "Vietnamese"},
        {"id", "Indonesian"}, {"uk", "Ukrainian"}, {"cs", "Czech"},   {"el", "Greek"},
        {"he", "Hebrew"},     {"hu", "Hungarian"}, {"fi", "Finnish"}, {"da", "Danish"},
        {"no", "Norwegian"},  {"nb", "Norwegian"}, {"ro", "Romanian"}};
    for (auto& [code, name] : names)
        if (lang == code) return name;
    return "Unknown";
}

} // namespace engine
