// The play screen's additions beside PlayScript: undo, restart, pause, sound on or off, and the
// game in progress kept in a saved game so that it can be continued after the game was killed.
//
// It sits on "GameManager" after PlayScript and runs after the board in every frame: it
// listens to the board's pairs and rearrangements for the undo history, and writes the saved
// game (at most once a frame) after every pick, pair, hint and rearrangement, when the view has
// come to rest after a change, and when the game is hidden ("OnApplicationPause" 1). From the
// last pair on the game is ending: the play controls are off, and the saved game stays until
// the play screen has written the level's record (so a kill leaves one or the other). A game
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
struct BoardEvent;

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
    // style and background. The menu's choice of style and background is never changed: the
    // continued game's look is the saved game's own. False when there is nothing to continue.
    static bool Continue();
    static bool ContinueRequested;
    // The tile style and background the next play screen opens with: the saved game's after
    // Continue, else the menu's choice.
    struct Look {
        int style = 0, background = 0;
    };
    static Look NextLook();

    // --- sound, stored as "SoundOn" (missing: on) ---
    static bool SoundOn();
    static void SetSoundOn(bool on);

    PlayExtras();
    void onCreate() override;
    void onStart() override;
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
    // The last pair has been made: the game is ending, nothing more to play.
    bool Ending() const;
    void Resume(const SavedGame& g);
    // Writes the saved game now, while the game runs.
    void Save();
    void Heard(const BoardEvent& e);
    // Seconds of play so far (the clock, which stands while paused).
    double PlayTime() const;
    // Notes a change of the view; true once the view rests after one.
    bool ViewRested();
    void ApplicationPause(bool hidden);
    void ShowControls();
    void SetSoundLook();

    UndoHistory history_;
    SavedGameWriter writer_; // the saved game's text, written after every pair
    engine::ObjectRef scripts_, mast_, camera_, controls_, pausePanel_, soundButton_;
    std::optional<SavedGame> resume_; // the game to put back once the board is dealt
    bool resumed_ = false;            // put back; the clock and view follow when play opens
    bool started_ = false;            // play has opened (the history follows the board)
    bool paused_ = false;
    bool dirty_ = false; // something to save since the last write
    // The view as last seen, and whether it changed since the last write.
    engine::Vec3 viewPosition_{0.0f};
    engine::Quat viewRotation_ = engine::kIdentity;
    float viewZoom_ = 0.0f;
    bool viewMoved_ = false;
};

} // namespace game
