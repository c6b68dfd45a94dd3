// The play screen's additions beside PlayScript: undo, restart, pause, sound on or off, and the
// game in progress kept in a saved game so that it can be continued after the game was killed.
//
// It sits on "GameManager" after PlayScript and runs after the board in every frame: it
// watches the board's cells into the undo history and writes the saved game after every pair
// and every rearrangement, and when the game is hidden ("OnApplicationPause" 1). A game
// started by the menu's Continue (ContinueRequested) is put back once the board has dealt its
// level: cells, faces, score, combination, clock, hints, view and history.
//
// Its controls (made by the scene) live under "Panel/Canvas/PlayControls": Pbx_Undo,
// Pbx_Restart, Pbx_Pause and Pbx_Sound, and the pause cover "Panel/Canvas/PausePanel" with
// its Pbx_GoOn button.
#pragma once

#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/play/saved_game.h"
#include "game/play/undo_history.h"

namespace game {

class MakeCube;
class PlayScript;

class PlayExtras : public engine::Component {
  public:
    // --- the saved game, once per process ---
    // The saved game read at start-up (or written since); nullptr when there is none. One
    // that does not read back is dropped with a log line.
    static const SavedGame* Saved();
    // Ends the saved game (a new deal, a cleared level).
    static void EndSavedGame();
    // Forgets what was read: the next Saved() reads the slot again, as a new start would.
    static void ReadAgain();
    // The menu's Continue: the next play screen puts the saved game back, in its level, tile
    // style and background (the player's own choice returns once it is dealt). False when
    // there is nothing to continue.
    static bool Continue();
    static bool ContinueRequested;

    // --- sound, stored as "SoundOn" (missing: on) ---
    static bool SoundOn();
    static void SetSoundOn(bool on);

    PlayExtras();
    void onCreate() override;
    void onUpdate() override;

    // Buttons.
    void OnButtonUndo();
    void OnButtonRestart();
    void OnButtonPause();
    void OnButtonGoOn();
    void OnButtonSound();
    // Home: the game as it stands now stays saved for the menu's Continue.
    void KeepForContinue();

    bool Paused() const { return paused_; }
    const UndoHistory& History() const { return history_; }
    // The running game as it would be saved now.
    SavedGame TakeGame() const;

  private:
    MakeCube* board() const;
    PlayScript* play() const;
    bool Playing() const;
    void Resume(const SavedGame& g);
    // Brings the history up to the board, then writes the saved game.
    void Save();
    // Writes the saved game from the history's cells: only right after they were taken.
    void Write();
    SavedGame TakeGame(std::vector<BoardCell> cells) const;
    // Brings the undo history up to the board (its cells only when `look`).
    UndoHistory::Change Follow(bool look);
    void ApplicationPause(bool hidden);
    void ShowControls();
    void SetSoundLook();

    UndoHistory history_;
    SavedGameWriter writer_; // the saved game's text, written after every pair
    engine::ObjectRef scripts_, mast_, camera_, controls_, pausePanel_, soundButton_;
    std::optional<SavedGame> resume_; // the game to put back once the board is dealt
    bool resumed_ = false;            // put back; the clock and view follow when play opens
    bool started_ = false;            // play has opened (the history follows the board)
    bool ended_ = false;              // cleared: the saved game is over
    bool paused_ = false;
    float pausedWindow_ = 0.0f; // the combination window when the pause began
    int lastCards_ = -1;
    bool moving_ = false;
};

} // namespace game
