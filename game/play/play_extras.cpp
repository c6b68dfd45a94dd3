#include "game/play/play_extras.h"

#include <limits>

#include "engine/audio/audio.h"
#include "engine/core/runtime.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/saved_store.h"
#include "engine/ui/controls.h"
#include "game/board/make_cube.h"
#include "game/menu/menu_script.h"
#include "game/play/play_script.h"
#include "game/view/camera_proc.h"

namespace game {

bool PlayExtras::ContinueRequested = false;

namespace {

constexpr const char* kSoundKey = "SoundOn";

// The saved game as this process knows it: read from the slot once, then kept in step with
// every write.
struct SavedState {
    // True once the slot has been looked at, even if it was empty or unreadable; only then does an
    // empty game mean that there is none.
    bool read = false;
    std::optional<SavedGame> game;
};
SavedState& saved() {
    static SavedState s;
    return s;
}

void logLine(const std::string& line) {
    engine::rt().log().write(line);
}

} // namespace

const SavedGame* PlayExtras::Saved() {
    SavedState& s = saved();
    if (!s.read) {
        s.read = true;
        engine::TextSlot& slot = engine::savedGameSlot();
        if (std::optional<std::string> text = slot.read()) {
            std::string why;
            std::optional<SavedGame> g = ReadSavedGame(*text, why);
            if (g && FitsItsLevel(*g, why)) {
                s.game.emplace(std::move(*g));
                logLine("Saved game: level " + std::to_string(s.game->level) + ", " +
                        std::to_string(s.game->steps.size()) + " pairs");
            } else {
                logLine("Saved game dropped: " + why);
                slot.erase();
            }
        }
    }
    return s.game ? &*s.game : nullptr;
}

// Clears only the copy in memory; the slot keeps its contents.
void PlayExtras::ReadAgain() {
    saved() = SavedState{};
}

void PlayExtras::EndSavedGame() {
    SavedState& s = saved();
    // Marks the state as known, so the next Saved() answers nullptr without going to the slot.
    s.read = true;
    if (s.game) logLine("Saved game ended");
    s.game.reset();
    engine::savedGameSlot().erase();
}

bool PlayExtras::Continue() {
    const SavedGame* g = Saved();
    if (!g) return false;
    ContinueRequested = true;
    MenuScript::SelLevelC = g->level;
    return true;
}

PlayExtras::Look PlayExtras::NextLook() {
    const SavedGame* g = ContinueRequested ? Saved() : nullptr;
    return g ? Look{g->style, g->background}
             : Look{MenuScript::SelStyle, MenuScript::SelBackground};
}

bool PlayExtras::SoundOn() {
    engine::Prefs& p = engine::rt().prefs();
    // A missing key reads as 0, which would mean off, so it is tested separately to make sound on
    // the default.
    return !p.hasKey(kSoundKey) || p.getInt(kSoundKey) != 0;
}

void PlayExtras::SetSoundOn(bool on) {
    engine::rt().prefs().setInt(kSoundKey, on ? 1 : 0);
    engine::Audio::get().setMuted(!on);
}

PlayExtras::PlayExtras() {
    onInt("OnApplicationPause", [this](int hidden) { ApplicationPause(hidden != 0); });
}

void PlayExtras::onCreate() {
    engine::Runtime& rt = runtime();
    scripts_ = rt.find("Scripts");
    camera_ = rt.find("Main Camera");
    mast_ = rt.find("MjMast");
    controls_ = rt.find("Panel/Canvas/PlayControls");
    pausePanel_ = rt.find("Panel/Canvas/PausePanel");
    soundButton_ = rt.find("Panel/Canvas/PlayControls/Pbx_Sound");
    if (engine::Object* p = pausePanel_.get()) p->setActive(false);
    engine::Audio::get().setMuted(!SoundOn());
    SetSoundLook();
    if (ContinueRequested) {
        // The request serves one play screen; left standing, the next new deal would try to
        // continue as well.
        ContinueRequested = false;
        // A copy, because the shared game can be replaced or ended while this one still waits for
        // the board.
        if (const SavedGame* g = Saved()) resume_ = *g;
    } else {
        // Erases the slot too, so entering a new deal gives up the earlier game before the first
        // pair is made.
        EndSavedGame(); // a new deal: only one game is in progress
    }
}

void PlayExtras::onStart() {
    if (MakeCube* b = board())
        b->Events.listen(object(), [this](const BoardEvent& e) { Heard(e); });
}

// Looked up on every call and null when the object or its component is missing, so callers test
// the result.
MakeCube* PlayExtras::board() const {
    engine::Object* o = scripts_.get();
    return o ? o->get<MakeCube>() : nullptr;
}

PlayScript* PlayExtras::play() const {
    return object().get<PlayScript>();
}

bool PlayExtras::Ending() const {
    return started_ && MakeCube::CardAmount <= 0;
}

bool PlayExtras::Playing() const {
    const PlayScript* p = play();
    return started_ && p && p->RunStep == 1007 && p->GameOverType == 0 && !MakeCube::FinalFlag &&
           !Ending();
}

double PlayExtras::PlayTime() const {
    const PlayScript* p = play();
    return p ? runtime().time().time - p->StartRunTime : 0.0;
}

void PlayExtras::Heard(const BoardEvent& e) {
    if (!Playing() && !(started_ && e.kind == BoardEvent::Kind::Pair)) return;
    switch (e.kind) {
    case BoardEvent::Kind::Pair: {
        UndoStep s;
        s.pair = e.cells;
        s.score = e.scoreBefore;
        s.chain = e.chainBefore;
        history_.pair(std::move(s), PlayTime());
        dirty_ = true;
        break;
    }
    case BoardEvent::Kind::Reshuffle:
    case BoardEvent::Kind::Spread:
        history_.rearranged(e.before);
        dirty_ = true;
        break;
    case BoardEvent::Kind::Pick:
    case BoardEvent::Kind::Mismatch:
    case BoardEvent::Kind::Hint:
        dirty_ = true; // the clock and the hints as they are now
        break;
    default:
        break;
    }
}

void PlayExtras::onUpdate() {
    MakeCube* b = board();
    PlayScript* p = play();
    if (!b || !p) return;
    const float dt = runtime().time().deltaTime;

    // A continued game: once the board has dealt its level, its cells are put back and fly in.
    if (resume_ && !resumed_ && b->StartAniFalg) {
        resumed_ = true;
        Resume(*resume_);
    }
    if (!started_ && p->RunStep == 1007) {
        started_ = true;
        if (resume_ && resumed_) {
            // The clock and the view as they were.
            p->StartRunTime -= resume_->clock;
            b->CardSeledRepeatCount = resume_->chain.count;
            b->CardSeledRepeatTime = resume_->chain.window;
            if (engine::Object* cam = camera_.get()) {
                cam->setPosition(resume_->cameraPosition);
                cam->setRotation(resume_->cameraRotation);
                if (auto* rig = cam->get<CameraProc>()) {
                    rig->CamZoomVal = resume_->cameraZoom;
                    rig->CamRotXTime = rig->CamRotYTime = rig->CamZoomTime = 0.0f;
                    // A view saved away from the fit stays until the player asks for the fit.
                    rig->FollowFit = rig->AtFit();
                }
            }
            // A running combination was started by the last pair, its window ago.
            const ChainState& c = resume_->chain;
            history_.assign(resume_->steps, c.count > 0 ? static_cast<double>(resume_->clock) -
                                                              (MakeCube::kComboWindow - c.window)
                                                        : -std::numeric_limits<double>::infinity());
        } else {
            history_.reset();
        }
        ViewRested(); // the view play opens with is no change
        viewMoved_ = false;
    }

    // The clock stands while paused (the board holds its own timers).
    if (paused_) p->StartRunTime += dt;

    if (Playing()) {
        if (!paused_ && ViewRested()) dirty_ = true;
        if (dirty_) Save();
    }
    ShowControls();
}

// The view moves in small steps while a finger turns it or the rig glides; it is saved once it
// has stood still for a frame with no finger down.
bool PlayExtras::ViewRested() {
    engine::Object* cam = camera_.get();
    if (!cam) return false;
    const engine::Vec3 at = cam->position();
    const engine::Quat turn = cam->rotation();
    const auto* rig = cam->get<CameraProc>();
    const float zoom = rig ? rig->CamZoomVal : 0.0f;
    if (at != viewPosition_ || turn != viewRotation_ || zoom != viewZoom_) {
        viewPosition_ = at;
        viewRotation_ = turn;
        viewZoom_ = zoom;
        viewMoved_ = true;
        return false;
    }
    if (!viewMoved_ || runtime().input().touchCount() > 0) return false;
    viewMoved_ = false;
    return true;
}

void PlayExtras::Resume(const SavedGame& g) {
    MakeCube* b = board();
    PlayScript* p = play();
    // Only tiles this level has: anything else is not this level's game.
    for (const BoardCell& c : g.cells)
        if (c.idx > MakeCube::CardDefAmount || c.x > MakeCube::DefMaxX || c.y > MakeCube::DefMaxY ||
            c.z > MakeCube::DefMaxZ) {
            logLine("Saved game dropped: its tiles do not fit level " + std::to_string(g.level));
            EndSavedGame();
            // g refers to the game inside resume_, so it must not be read after this; the log line
            // above needs its level first.
            resume_.reset();
            return;
        }
    b->RestoreCells(g.cells);
    b->InitStartAni(); // the tiles fly in to their cells as at a level start
    PlayScript::CurrentScore = g.score;
    PlayScript::HintCount = g.hints;
    PlayScript::ReshuffleCount = g.reshuffles;
    p->SetHintValue();
    logLine("Saved game continued: level " + std::to_string(g.level));
}

SavedGame PlayExtras::TakeGame() const {
    SavedGame g;
    const MakeCube* b = board();
    const PlayScript* p = play();
    g.level = p ? p->SelLevel0 : MenuScript::SelLevelC;
    g.style = b ? b->SelStyle : MenuScript::SelStyle;
    g.background = p ? p->SelBackground : MenuScript::SelBackground;
    g.score = PlayScript::CurrentScore;
    if (b) {
        g.chain = {b->CardSeledRepeatCount, b->CardSeledRepeatTime};
        g.cells = b->TakeCells();
    }
    g.clock = p ? p->CurrentRunTime : 0.0f;
    g.hints = PlayScript::HintCount;
    g.reshuffles = PlayScript::ReshuffleCount;
    if (engine::Object* cam = camera_.get()) {
        g.cameraPosition = cam->position();
        g.cameraRotation = cam->rotation();
        if (auto* rig = cam->get<CameraProc>()) g.cameraZoom = rig->CamZoomVal;
    }
    g.steps = history_.steps();
    return g;
}

void PlayExtras::Save() {
    dirty_ = false;
    if (!Playing() || MakeCube::CardAmount <= 0) return;
    SavedState& s = saved();
    s.read = true;
    s.game = TakeGame();
    engine::savedGameSlot().write(writer_.write(*s.game));
}

void PlayExtras::KeepForContinue() {
    Save();
}

void PlayExtras::ApplicationPause(bool hidden) {
    if (!hidden || !Playing()) return;
    // Pausing comes first so that the snapshot uses the kept combination window. Returning to the
    // game does not lift the pause; only OnButtonGoOn does.
    OnButtonPause();
    Save();
}

// --- buttons -------------------------------------------------------------------------------

void PlayExtras::OnButtonUndo() {
    MakeCube* b = board();
    if (!b || !Playing() || paused_ || history_.empty() || !b->Settled()) return;
    b->RestoreCells(history_.boardBeforeLast(b->TakeCells()));
    const UndoStep s = history_.pop(PlayTime());
    PlayScript::CurrentScore = s.score;
    b->CardSeledRepeatCount = s.chain.count;
    b->CardSeledRepeatTime = s.chain.window;
    Save();
}

void PlayExtras::OnButtonRestart() {
    PlayScript* p = play();
    if (!p || p->GameOverType != 0 || paused_ || Ending()) return;
    p->OnButtonAgain();
}

void PlayExtras::OnButtonPause() {
    PlayScript* p = play();
    MakeCube* b = board();
    if (!p || !b || paused_ || !Playing()) return;
    paused_ = true;
    b->Held = true; // every timer of the board waits: hint, reshuffle, tap lock, combination
    p->EnableTouchFlag = false;
    if (engine::Object* m = mast_.get()) m->setActive(false);
    if (engine::Object* panel = pausePanel_.get()) panel->setActive(true);
}

void PlayExtras::OnButtonGoOn() {
    PlayScript* p = play();
    if (!p || !paused_) return;
    paused_ = false;
    if (MakeCube* b = board()) b->Held = false;
    p->EnableTouchFlag = true;
    // The tap that went on is no pick, though the cover is gone before the tap is read.
    p->MouseDownFlag = false;
    p->CheckRayTime = 0.25f;
    if (engine::Object* m = mast_.get()) m->setActive(true);
    if (engine::Object* panel = pausePanel_.get()) panel->setActive(false);
}

void PlayExtras::OnButtonSound() {
    SetSoundOn(!SoundOn());
    SetSoundLook();
}

void PlayExtras::SetSoundLook() {
    if (engine::Object* o = soundButton_.get())
        if (engine::Object* off = o->findChild("Off")) off->setActive(!SoundOn());
}

// The small controls only while a game runs (none from the last pair on); Undo and Pause only
// while they can act.
void PlayExtras::ShowControls() {
    const PlayScript* p = play();
    engine::Object* c = controls_.get();
    if (!c || !p) return;
    c->setActive(p->GameOverType == 0 && !paused_ && !Ending());
    const MakeCube* b = board();
    auto enable = [&](const char* name, bool on) {
        if (engine::Object* o = c->findChild(name))
            if (auto* button = o->get<engine::Button>()) button->interactable = on;
    };
    enable("Pbx_Undo", Playing() && !history_.empty() && b && b->Settled());
    enable("Pbx_Pause", Playing());
    enable("Pbx_Restart", !Ending());
}

} // namespace game
