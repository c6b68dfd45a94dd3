// One cell of the board as the undo history and the saved game keep it: where it is, its cell
// code, the tile number standing in it (0 when none) and that tile's face (0 when none).
#pragma once

namespace game {

struct BoardCell {
    int x = 0, y = 0, z = 0;
    int loc = 0;  // cell code: 120 tile, 113 removed, 46 moved away
    int idx = 0;  // tile number, 1..499, or 0
    int face = 0; // face number, or 0
    bool operator==(const BoardCell&) const = default;
};

// A combination of pairs: how many pairs it has so far and the seconds left of its window.
struct ChainState {
    int count = 0;
    float window = 0.0f;
    bool operator==(const ChainState&) const = default;
};

} // namespace game
