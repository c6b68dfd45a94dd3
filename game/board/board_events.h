// What the board did, told once as it happens: the sounds, the tap feedback, the undo history
// and the saved game listen here instead of each comparing the board before and after.
//
// Events are delivered at once, from inside the board's own routine (a tap's handler, the hint,
// the per-frame routine), after the board has done what the event says.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "game/board/board_cells.h"

namespace game {

struct BoardEvent {
    enum class Kind {
        Pick,         // a first pick: `tile`
        Blocked,      // a tap on a tile the free-tile rule keeps: `tile`
        Mismatch,     // a second pick of another face: `other` was picked, `tile` is now
        Pair,         // a pair removed: `other` then `tile`, `cells` as they stood
        Hint,         // the hint markers were placed
        ReshuffleDue, // no pair is left: a reshuffle run follows by itself
        Reshuffle,    // a reshuffle run moved the tiles among the cells
        Spread,       // a lone free tile's column was spread onto the bottom layer
        End,          // the level is cleared (FinalFlag rose)
    };
    Kind kind = Kind::Pick;
    std::string tile, other;
    // Pair: the two tiles in their cells before the pair, the score and the combination before
    // it, the combination's pair count after it and whether it earned a bonus.
    std::array<BoardCell, 2> cells{};
    int scoreBefore = 0;
    ChainState chainBefore;
    int chain = 0;
    bool bonus = false;
    // Reshuffle, Spread: the board just before the tiles moved.
    std::vector<BoardCell> before;
    // The game was running (the fly-in over, the level not yet cleared): false for the deal's
    // own first shuffle.
    bool inPlay = false;
};

class BoardEvents {
  public:
    using Listener = std::function<void(const BoardEvent&)>;
    // `f` hears every event from now on, as long as `owner` lives.
    void listen(engine::Object& owner, Listener f) {
        listeners_.push_back({owner.ref(), std::move(f)});
    }
    bool heard() const { return !listeners_.empty(); }
    void emit(const BoardEvent& e) {
        for (size_t i = 0; i < listeners_.size();) {
            if (!listeners_[i].owner) {
                listeners_.erase(listeners_.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            // A copy: a listener may add another, which moves the list.
            const Listener f = listeners_[i].fn;
            f(e);
            ++i;
        }
    }

  private:
    struct Entry {
        engine::ObjectRef owner;
        Listener fn;
    };
    std::vector<Entry> listeners_;
};

} // namespace game
