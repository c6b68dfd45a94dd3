// The backgrounds, one row each, numbered by their place in the table (0 to 4 for A to E).
// Every reader of a background number goes through BackgroundOf, which reads any number without
// a row as A.
//
// Adding a background: a row here, plus its art (the art baker's pictures under
// "PlayMenu/<letter>/" and the menu button "Menu/PBB_Bg<letter>"). The menu's button and
// marker, the play screen's panels and the bot's choice follow from the row.
#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace game {

struct Background {
    char letter; // its pictures' folder "PlayMenu/<letter>" and the menu's button "PBB_Bg<letter>"
};

inline constexpr std::array<Background, 5> kBackgrounds = {{{'A'}, {'B'}, {'C'}, {'D'}, {'E'}}};

// The row of a background number: any number without a row is A's, 0.
constexpr size_t BackgroundRow(int background) {
    return background > 0 && static_cast<size_t>(background) < kBackgrounds.size()
               ? static_cast<size_t>(background)
               : 0;
}
constexpr char BackgroundLetter(int background) {
    return kBackgrounds[BackgroundRow(background)].letter;
}
// The menu's button of a background, "PBB_Bg<letter>".
inline std::string BackgroundButton(int background) {
    return std::string("PBB_Bg") + BackgroundLetter(background);
}

} // namespace game
