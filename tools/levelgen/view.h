// How large a level's tiles open on a phone: the game's play screen is started headless on
// a screen of the given size (CSS pixels) and, once its tiles have flown in and it takes taps,
// the width of every tile's face at the start view is read from its camera.
#pragma once

namespace levelgen {

// The median face width of the level's tiles in CSS pixels at the start view.
double start_face_width(int level, int width, int height);

} // namespace levelgen
