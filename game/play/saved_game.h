// The game in progress as one text: written after every pair and when the game is hidden, read
// once when the game starts, so that a game killed mid-way can be continued.
//
// The text is versioned lines ending in a checksum of everything above it:
//   tilestack saved game
//   version 1
//   level L / style S / background B / score N / chain COUNT WINDOW / clock SECONDS /
//   hints H / reshuffles R / view PX PY PZ QW QX QY QZ ZOOM
//   cells N x,y,z,loc,idx,face ...
//   steps K, then K lines: step SCORE COUNT WINDOW x,y,z,loc,idx,face x,y,z,loc,idx,face
//        BEFORE-N cells...
//   sum HEX
// A text of another version, cut short, altered or not ours does not read back; the reason says
// which.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/math/math.h"
#include "game/board/board_cells.h"
#include "game/play/undo_history.h"

namespace game {

struct SavedGame {
    static constexpr int kVersion = 1;
    int level = 0, style = 0, background = 0;
    int score = 0;
    ChainState chain;
    float clock = 0.0f; // seconds of play
    int hints = 0, reshuffles = 0;
    engine::Vec3 cameraPosition{0.0f};
    engine::Quat cameraRotation = engine::kIdentity;
    float cameraZoom = 0.0f; // the rig's zoom so far
    std::vector<BoardCell> cells;
    std::vector<UndoStep> steps;
    bool operator==(const SavedGame&) const = default;
};

std::string WriteSavedGame(const SavedGame& g);

// Writes game after game as WriteSavedGame does, keeping the lines of the steps of the last
// one: a game is written after every pair with all its steps, nearly all of them as the last
// time, and those are not written again.
class SavedGameWriter {
  public:
    std::string write(const SavedGame& g);

  private:
    struct StepLine {
        UndoStep step;
        std::string text;
    };
    std::vector<StepLine> lines_;
};
// The game, or nullopt with the reason in `why`.
std::optional<SavedGame> ReadSavedGame(const std::string& text, std::string& why);

// Whether `g` is a game of the level it names as play can leave it: that level's cells (a tile
// the spreading move put down stands on layer 0 of the level's extents), faces in pairs, each
// tile number once, and score, combination, clock, hints, reshuffles and view within what a game
// can reach; the same for the boards of its undo steps. Otherwise false, with `why`.
bool FitsItsLevel(const SavedGame& g, std::string& why);

} // namespace game
