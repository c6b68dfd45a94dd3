// Whether a dealt board can be cleared by removing pairs alone (no reshuffle), found by an
// exhaustive search with a node budget.
//
// The free-tile rule: a tile is free when no tile stands straight above it in any higher
// layer, none in the next two layers within one column and one row, and one of its sides is
// open (no tile two columns to the left, or none two columns to the right, within one row).
// Cells are [x, y, z] as on the board; the rule is the same with the rows flipped, so layout
// columns and rows serve as well.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace levelgen {

struct Cell {
    int x = 0, y = 0, z = 0;
};

// The tiles of a layout and, for each, the tiles that keep it blocked.
class Board {
  public:
    explicit Board(const std::vector<Cell>& cells);

    int size() const { return static_cast<int>(cells_.size()); }
    const Cell& cell(int i) const { return cells_[static_cast<size_t>(i)]; }
    // Free while every tile is still on the board.
    bool free_at_start(int i) const;
    int free_at_start() const;

    // Tiles that must be gone before tile i is free: all of `above`, and all of `left` or all
    // of `right`.
    const std::vector<int>& above(int i) const { return above_[static_cast<size_t>(i)]; }
    const std::vector<int>& left(int i) const { return left_[static_cast<size_t>(i)]; }
    const std::vector<int>& right(int i) const { return right_[static_cast<size_t>(i)]; }
    // True when tile a lies above tile b, directly or through tiles between them: b can only
    // be free once a is gone.
    bool over(int a, int b) const {
        const auto& w = over_[static_cast<size_t>(b)];
        const size_t k = static_cast<size_t>(a);
        return (w[k / 64] >> (k % 64)) & 1u;
    }

  private:
    std::vector<Cell> cells_;
    std::vector<std::vector<int>> above_, left_, right_;
    std::vector<std::vector<uint64_t>> over_; // per tile, a bit for every tile over it
};

enum class Outcome { solved, dead, undecided };

struct Verdict {
    Outcome outcome = Outcome::undecided;
    long nodes = 0; // positions searched
};

// faces[i] is the face of tile i; tiles match when their faces are equal. The search gives up
// (undecided) after `node_budget` positions.
Verdict solve(const Board& board, const std::vector<int>& faces, long node_budget);

} // namespace levelgen
