#include "game/play/undo_history.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "game/board/make_cube.h"

namespace game {

namespace {
int tiles(const std::vector<BoardCell>& cells) {
    return static_cast<int>(
        std::count_if(cells.begin(), cells.end(), [](const BoardCell& c) { return c.idx > 0; }));
}
// Two boards cell for cell. BoardCell is plain ints without padding, so comparing the bytes
// is its own == over the whole list, several times faster than element by element.
static_assert(std::has_unique_object_representations_v<BoardCell>);
bool sameCells(const std::vector<BoardCell>& a, const std::vector<BoardCell>& b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(BoardCell)) == 0);
}
} // namespace

void UndoHistory::reset(const std::vector<BoardCell>& cells, int score, ChainState chain) {
    steps_.clear();
    known_ = cells;
    score_ = score;
    chain_ = chain;
}

void UndoHistory::assign(std::vector<UndoStep> steps, const std::vector<BoardCell>& cells,
                         int score, ChainState chain) {
    reset(cells, score, chain);
    steps_ = std::move(steps);
}

UndoHistory::Change UndoHistory::observe(const std::vector<BoardCell>& cells, int score,
                                         ChainState chain) {
    Change change = Change::None;
    if (&cells != &known_ && !sameCells(cells, known_)) { // known() itself, passed back: no change
        const int before = tiles(known_), now = tiles(cells);
        change = Change::Other;
        if (now == before - 2) {
            // The two tiles that left, as they stood.
            // The tile numbers standing now, marked once, instead of a search of the board
            // per known tile.
            std::vector<bool> standing;
            for (const BoardCell& c : cells)
                if (c.idx > 0) {
                    if (static_cast<size_t>(c.idx) >= standing.size())
                        standing.resize(static_cast<size_t>(c.idx) + 1, false);
                    standing[static_cast<size_t>(c.idx)] = true;
                }
            UndoStep s;
            int found = 0;
            for (const BoardCell& k : known_) {
                if (k.idx <= 0) continue;
                const bool stays = static_cast<size_t>(k.idx) < standing.size() &&
                                   standing[static_cast<size_t>(k.idx)];
                if (!stays && found < 2) s.pair[static_cast<size_t>(found++)] = k;
            }
            if (found == 2) {
                s.score = score_;
                s.chain = chain_;
                // Only the pair's cells changed (to removed), or the board moved as well.
                std::vector<BoardCell> expected = known_;
                for (BoardCell& e : expected)
                    for (const BoardCell& p : s.pair)
                        if (e.x == p.x && e.y == p.y && e.z == p.z)
                            e = BoardCell{e.x, e.y, e.z, kCellRemoved, 0, 0};
                if (!sameCells(expected, cells)) s.before = known_;
                steps_.push_back(std::move(s));
                change = Change::Pair;
            }
        } else if (now == before) {
            // Rearranged: undoing the last pair must put back the board from before it.
            if (!steps_.empty() && steps_.back().before.empty())
                steps_.back().before = withPair(known_, steps_.back());
            change = Change::Rearranged;
        }
        known_ = cells;
    }
    score_ = score;
    chain_ = chain;
    return change;
}

std::vector<BoardCell> UndoHistory::withPair(std::vector<BoardCell> cells, const UndoStep& s) {
    for (const BoardCell& p : s.pair) {
        auto it = std::find_if(cells.begin(), cells.end(), [&](const BoardCell& c) {
            return c.x == p.x && c.y == p.y && c.z == p.z;
        });
        if (it != cells.end())
            *it = p;
        else
            cells.push_back(p);
    }
    return cells;
}

std::vector<BoardCell> UndoHistory::boardBeforeLast() const {
    if (steps_.empty()) return known_;
    const UndoStep& s = steps_.back();
    return s.before.empty() ? withPair(known_, s) : s.before;
}

UndoStep UndoHistory::pop(const std::vector<BoardCell>& cells) {
    UndoStep s = steps_.back();
    steps_.pop_back();
    known_ = cells;
    score_ = s.score;
    chain_ = s.chain;
    return s;
}

} // namespace game
