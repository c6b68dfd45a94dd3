// What the platform tells the game about the device.
#pragma once

#include <string>

namespace engine {

struct LocalDate {
    int year = 1970, month = 1, day = 1;
};

struct SystemInfo {
    // English name of the system language: "English", "ChineseSimplified",
    // "ChineseTraditional", "Chinese", "Japanese", "Unknown", ...
    std::string language = "English";
    // Local date; filled from the clock unless a test fixes it.
    bool fixedDate = false;
    LocalDate date;
    LocalDate localDate() const;
};

// Maps a locale or BCP 47 tag ("zh_CN.UTF-8", "zh-Hant-TW", "en-US", "ja") to a language name.
std::string languageFromLocale(const std::string& locale);

} // namespace engine
