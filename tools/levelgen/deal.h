// Deals a layout with the game's own board, exactly as a level starts: the deal of faces, the
// tiles numbered in creation order, the start points (which draw random numbers too) and the
// first reshuffle run, which shuffles until a pair can be picked.
#pragma once

#include "solver.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace levelgen {

struct Deal {
    std::vector<Cell> cells; // board cells of the tiles, in scan order
    std::vector<int> faces;  // face number of each
    int free = 0;            // tiles the board finds free (its own evaluation)
    int pairs = 0;           // pairs the board counts
};

class Dealer {
  public:
    Dealer();
    ~Dealer();
    // The board's random generator is seeded with `seed` before the level starts.
    Deal deal(std::string_view layout, uint32_t seed);

  private:
    struct Game;
    std::unique_ptr<Game> game_;
};

} // namespace levelgen
