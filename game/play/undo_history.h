// The pairs of the running game, newest last, as far as undo needs them: the two tiles as they
// stood, the score and the combination window before the pair and, when the board was
// rearranged after it (a reshuffle or a spreading move), the whole board as it was before the
// pair. It learns all this by watching the board's cells frame by frame, so the board's own
// rules stay where they are.
#pragma once

#include <array>
#include <vector>

#include "game/board/board_cells.h"

namespace game {

struct ChainState {
    int count = 0;       // pairs in the running combination
    float window = 0.0f; // seconds left of its window
    bool operator==(const ChainState&) const = default;
};

struct UndoStep {
    std::array<BoardCell, 2> pair; // the two tiles in their cells before the pair
    int score = 0;                 // the score before it
    ChainState chain;              // the combination before it
    std::vector<BoardCell> before; // the board before it, once rearranged since; else empty
    bool operator==(const UndoStep&) const = default;
};

class UndoHistory {
  public:
    enum class Change { None, Pair, Rearranged, Other };

    // A board to watch from now on, with nothing to undo.
    void reset(const std::vector<BoardCell>& cells, int score, ChainState chain);
    // The board as it is now, once per frame before the player's taps are read. Returns what
    // happened since the last call; a pair becomes a step.
    Change observe(const std::vector<BoardCell>& cells, int score, ChainState chain);
    // The board to put back for the last step (without taking it off).
    std::vector<BoardCell> boardBeforeLast() const;
    // Takes the last step off after its board was put back: `cells` is the board now.
    UndoStep pop(const std::vector<BoardCell>& cells);

    bool empty() const { return steps_.empty(); }
    const std::vector<UndoStep>& steps() const { return steps_; }
    const std::vector<BoardCell>& known() const { return known_; }
    // A history read back from a saved game, watching `cells`.
    void assign(std::vector<UndoStep> steps, const std::vector<BoardCell>& cells, int score,
                ChainState chain);

  private:
    static std::vector<BoardCell> withPair(std::vector<BoardCell> cells, const UndoStep& s);
    std::vector<UndoStep> steps_;
    std::vector<BoardCell> known_;
    int score_ = 0;
    ChainState chain_;
};

} // namespace game
