/*
 * Keeps the undo steps and the time of each in two vectors of equal length, and works out from
 * them what an undo restores. A step holds a whole board only if the board was rearranged after
 * it; otherwise the earlier board is the present one with the step's two tiles put back.
 */
#include "game/play/undo_history.h"

#include <algorithm>
#include <limits>

namespace game {

void UndoHistory::reset() {
    steps_.clear();
    at_.clear();
}

void UndoHistory::assign(std::vector<UndoStep> steps, double lastAt) {
    steps_ = std::move(steps);
    // Minus infinity makes pop find no time left, so these steps come back without a combination.
    at_.assign(steps_.size(), -std::numeric_limits<double>::infinity());
    if (!at_.empty()) at_.back() = lastAt;
}

void UndoHistory::pair(UndoStep step, double at) {
    steps_.push_back(std::move(step));
    at_.push_back(at);
}

// Only the last step needs the copy: undoing it restores the arrangement that the older steps were
// made in. A second rearrangement leaves the first copy alone.
void UndoHistory::rearranged(const std::vector<BoardCell>& before) {
    // Undoing the last pair must put back the board from before it, not the rearranged one.
    if (!steps_.empty() && steps_.back().before.empty())
        steps_.back().before = withPair(before, steps_.back());
}

std::vector<BoardCell> UndoHistory::withPair(std::vector<BoardCell> cells, const UndoStep& s) {
    for (const BoardCell& p : s.pair) {
        auto it = std::find_if(cells.begin(), cells.end(), [&](const BoardCell& c) {
            return c.x == p.x && c.y == p.y && c.z == p.z;
        });
        // A cell still listed is overwritten, so no position appears twice.
        if (it != cells.end())
            *it = p;
        else
            cells.push_back(p);
    }
    return cells;
}

std::vector<BoardCell> UndoHistory::boardBeforeLast(const std::vector<BoardCell>& now) const {
    if (steps_.empty()) return now;
    const UndoStep& s = steps_.back();
    return s.before.empty() ? withPair(now, s) : s.before;
}

// Needs at least one step. A 5 s window before a pair made at 10 s has 3 s left at 12 s; at 15 s
// the combination is cleared.
UndoStep UndoHistory::pop(double now) {
    UndoStep s = std::move(steps_.back());
    const double at = at_.back();
    steps_.pop_back();
    at_.pop_back();
    // The window as it would be now had the pair not been made.
    const double left = static_cast<double>(s.chain.window) - (now - at);
    if (s.chain.count > 0 && left > 0.0)
        s.chain.window = static_cast<float>(left);
    else
        s.chain = ChainState{};
    return s;
}

} // namespace game
