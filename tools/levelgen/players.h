// Simple players of a dealt board, to measure how a level plays: one that takes a random free
// pair every turn, and one that plays the way the game's bot does. Both remove pairs until the
// board is clear or no free pair is left (where the game would reshuffle).
#pragma once

#include "solver.h"

#include <cstdint>
#include <vector>

namespace levelgen {

// A small fixed generator (xorshift64*), the same on every platform.
class Rng {
  public:
    explicit Rng(uint64_t seed) : s_(seed * 0x9e3779b97f4a7c15ULL + 0x2545f4914f6cdd1dULL) {}
    uint64_t next() {
        s_ ^= s_ >> 12;
        s_ ^= s_ << 25;
        s_ ^= s_ >> 27;
        return s_ * 0x2545f4914f6cdd1dULL;
    }
    // Uniform in [0, n).
    int below(int n) { return static_cast<int>((next() >> 11) % static_cast<uint64_t>(n)); }

  private:
    uint64_t s_;
};

// The faces of a board of n tiles dealt as the game deals them: faces in runs of three pairs
// (six tiles each, the last face fewer), then mixed over the tiles.
std::vector<int> deal_faces(int n, Rng& rng);

// Of the tiles with nothing on them at the start, the share blocked by both of their sides.
double side_blocked_share(const Board& board);

// True when a player taking a random free pair every turn clears the deal.
bool random_player_clears(const Board& board, const std::vector<int>& faces, Rng& rng);

// True when the bot's way of choosing (a face whose tiles left are all free, or four free
// tiles of a face, first; else the pair whose lower tile stands highest) clears the deal.
bool bot_player_clears(const Board& board, const std::vector<int>& faces);

struct PlayFigures {
    double random_share = 0; // deals the random player cleared
    double bot_share = 0;    // deals the bot's way cleared
};

// Both players over `deals` deals of the board's own (seeded by `seed`).
PlayFigures play_figures(const Board& board, int deals, uint64_t seed);

} // namespace levelgen
