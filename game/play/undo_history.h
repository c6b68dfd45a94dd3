// The pairs of the running game, newest last, as far as undo needs them: the two tiles as they
// stood, the score and the combination before the pair and, when the board was rearranged after
// it (a reshuffle or a spreading move), the whole board as it was before the pair. It is told
// each pair and each rearrangement as the board reports them.
#pragma once

#include <array>
#include <vector>

#include "game/board/board_cells.h"

namespace game {

struct UndoStep {
    std::array<BoardCell, 2> pair; // the two tiles in their cells before the pair
    int score = 0;                 // the score before it
    ChainState chain;              // the combination before it
    std::vector<BoardCell> before; // the board before it, once rearranged since; else empty
    bool operator==(const UndoStep&) const = default;
};

class UndoHistory {
  public:
    // Nothing to undo.
    void reset();
    // A history read back from a saved game. When its pairs were made is not kept, but for the
    // last one (`lastAt`, when the game's combination tells it): the windows before the others
    // count as run out.
    void assign(std::vector<UndoStep> steps, double lastAt);
    // A pair made `at` seconds into the game.
    void pair(UndoStep step, double at);
    // The board was rearranged; `before` is the board just before it moved.
    void rearranged(const std::vector<BoardCell>& before);
    // The board to put back for the last step (without taking it off); `now` is the board now.
    std::vector<BoardCell> boardBeforeLast(const std::vector<BoardCell>& now) const;
    // Takes the last step off, `now` seconds into the game. Its combination is the one before
    // the pair as it would stand now: a window that has run out since gives no combination.
    UndoStep pop(double now);

    bool empty() const { return steps_.empty(); }
    const std::vector<UndoStep>& steps() const { return steps_; }

  private:
    static std::vector<BoardCell> withPair(std::vector<BoardCell> cells, const UndoStep& s);
    std::vector<UndoStep> steps_;
    std::vector<double> at_; // when each step's pair was made
};

} // namespace game
