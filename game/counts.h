// The play counts, each written once: every reader takes them from here.
#pragma once

namespace game {

inline constexpr int kLevelCount = 222;  // playable levels, numbered 0 to kLevelCount - 1
inline constexpr int kLevelsPerPage = 6; // previews on one page of the level list
inline constexpr int kLastLevelPage = (kLevelCount - 1) / kLevelsPerPage;
inline constexpr int kHintsPerGame = 5;
// Reshuffles the player may ask for: none (the board reshuffles by itself when stuck).
inline constexpr int kReshufflesPerGame = 0;

} // namespace game
