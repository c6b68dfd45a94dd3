// The play screen's own words beyond its panels' pictures, in one place so that other
// languages can take their place.
#pragma once

namespace game {

// Shown while the board waits to reshuffle itself because no pair is left.
inline constexpr const char* kTextAutoReshuffle = "No pairs left - reshuffling";
// Said for a moment when the hint button is pressed with no hint left.
inline constexpr const char* kTextNoHints = "No hints left";

} // namespace game
