#include "game/play/restart_question.h"

#include "engine/core/runtime.h"
#include "game/play/play_extras.h"
#include "game/play/play_script.h"

namespace game {

void RestartQuestion::onCreate() {
    panel_ = runtime().find("Panel/Canvas/RestartPanel");
    Show(false);
}

void RestartQuestion::Show(bool on) {
    asking_ = on;
    yes_ = false;
    if (engine::Object* p = panel_.get()) p->setActive(on);
}

void RestartQuestion::Ask() {
    const PlayScript* p = object().get<PlayScript>();
    const PlayExtras* x = object().get<PlayExtras>();
    if (!p || p->GameOverType != 0 || (x && x->Paused()) || asking_) return;
    Show(true);
}

void RestartQuestion::onUpdate() {
    if (!asking_) return;
    PlayScript* p = object().get<PlayScript>();
    const PlayExtras* x = object().get<PlayExtras>();
    // The game ended or was paused (the page hidden) under the question: it has nothing to ask.
    if (!p || p->GameOverType != 0 || (x && x->Paused())) {
        Show(false);
        return;
    }
    // No pick and no turn of the view while the question shows.
    p->EnableTouchFlag = false;
    p->MouseDownFlag = false;
    // Restart was chosen: Again is taken once its lock has run out.
    if (yes_ && p->SelMenuFunction != 2)
        if (PlayExtras* px = object().get<PlayExtras>()) px->OnButtonRestart();
}

void RestartQuestion::OnButtonYes() {
    if (!asking_) return;
    // The question stays up until the new deal's screen replaces this one.
    yes_ = true;
    if (PlayExtras* x = object().get<PlayExtras>()) x->OnButtonRestart();
}

void RestartQuestion::OnButtonNo() {
    if (!asking_) return;
    Show(false);
    if (PlayScript* p = object().get<PlayScript>()) {
        p->EnableTouchFlag = p->RunStep == 1007; // input as it was: on once play has opened
        // The tap on Cancel is no pick, though the question is gone before the tap is read.
        p->MouseDownFlag = false;
        p->CheckRayTime = PlayScript::kPickLock;
    }
}

} // namespace game
