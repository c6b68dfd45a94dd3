/*
 * Turns touches, wheel turns and pointer drags into calls on the CameraProc of the same object.
 * Each update first checks that play takes input, then runs the finger pass and the tap pass,
 * which keep separate state between updates. Pinches and pans go to PinchView as a from point, a
 * to point and a scale; a double tap goes to ResetView. A finger gesture's first pass only records
 * positions, as a move needs an earlier one to measure from.
 */
#include "game/view/view_gestures.h"

#include <cmath>

#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "game/board/make_cube.h"
#include "game/play/play_script.h"
#include "game/play/tap_assist.h"
#include "game/view/camera_proc.h"

namespace game {

using engine::Vec2;

namespace {
bool down(const engine::Touch& t) {
    return t.phase != engine::TouchPhase::Ended && t.phase != engine::TouchPhase::Canceled;
}
} // namespace

PlayScript* ViewGestures::Play() {
    if (!play_.get())
        if (engine::Object* o = runtime().find("GameManager")) play_ = o->ref();
    engine::Object* o = play_.get();
    return o ? o->get<PlayScript>() : nullptr;
}

void ViewGestures::onUpdate() {
    auto* rig = object().get<CameraProc>();
    PlayScript* play = Play();
    if (!rig || !play) return;
    const bool enabled = play->EnableTouchFlag && play->GameOverType == 0;
    if (!enabled) {
        // Fingers does not run while input is off, so the hold is released here. Forgetting the
        // ids keeps the first pass afterwards from measuring a move against old positions.
        rig->PinchHeld = false;
        finger0_ = finger1_ = lone_ = -1;
        twoFingers_ = false;
        tapping_ = false;
        return;
    }
    Fingers(*rig);
    Taps(*rig, runtime().time().deltaTime);
}

void ViewGestures::Fingers(CameraProc& rig) {
    engine::Input& in = runtime().input();
    const engine::Touch* held[2] = {nullptr, nullptr};
    int n = 0;
    // n counts on past two while held keeps the first two, so a third finger suspends the pinch.
    for (const engine::Touch& t : in.touches())
        if (down(t) && n++ < 2) held[n - 1] = &t;
    rig.PinchHeld = n == 2;
    if (n == 2) {
        const Vec2 centre = 0.5f * (held[0]->position + held[1]->position);
        const float gap = glm::distance(held[0]->position, held[1]->position);
        // Both ids must match in order, or a changed finger would make the view jump. Gaps of a
        // pixel or less are skipped, as the ratio would run wild; from 200 to 220 pixels the scale
        // is 1.1.
        if (held[0]->id == finger0_ && held[1]->id == finger1_ && gap_ > 1.0f && gap > 1.0f)
            rig.PinchView(centre_, centre, gap / gap_);
        finger0_ = held[0]->id;
        finger1_ = held[1]->id;
        centre_ = centre;
        gap_ = gap;
        twoFingers_ = true;
        lone_ = -1;
    } else {
        finger0_ = finger1_ = -1;
    }
    // A finger left from a two-finger gesture goes on panning until it lifts too (near the
    // screen's edge one finger often leaves first); it never turns the view.
    if (n == 0) twoFingers_ = false;
    if (n == 1 && twoFingers_) {
        const Vec2 p = held[0]->position;
        if (held[0]->id == lone_) rig.PinchView(lonePosition_, p, 1.0f);
        lone_ = held[0]->id;
        lonePosition_ = p;
    } else if (n != 2) {
        lone_ = -1;
    }
    // Equal from and to points zoom without panning. The power makes notches multiply: 2 give
    // 1.3225, and -2 give its inverse.
    if (in.scrollAmount() != 0.0f)
        rig.PinchView(in.scrollPosition(), in.scrollPosition(),
                      std::pow(kWheelZoom, in.scrollAmount()));
    if (in.panDelta() != Vec2(0.0f))
        rig.PinchView(in.panPosition() - in.panDelta(), in.panPosition(), 1.0f);
}

bool ViewGestures::OnBackground(Vec2 p) {
    engine::Runtime& rt = runtime();
    const auto* cam = object().get<engine::Camera>();
    if (!cam || engine::uiObjectAt(rt, p)) return false;
    engine::RaycastHit hit;
    if (engine::raycast(rt, cam->screenPointToRay(p), PlayScript::kPickDistance, hit)) return false;
    engine::Object* scripts = rt.find("Scripts");
    const MakeCube* board = scripts ? scripts->get<MakeCube>() : nullptr;
    return !board || !NearestFreeTile(rt, *board, *cam, p, TapReach(rt));
}

void ViewGestures::Taps(CameraProc& rig, float dt) {
    engine::Input& in = runtime().input();
    sinceBackgroundTap_ += dt;
    if (in.pointerWentDown()) {
        tapping_ = true;
        tapHeld_ = 0.0f;
        tapFrom_ = in.pointerPosition();
    }
    if (!tapping_) return;
    tapHeld_ += dt;
    int fingers = 0;
    for (const engine::Touch& t : in.touches()) fingers += down(t);
    // Leaving the slop radius drops the tap for good, even if the pointer comes back before it
    // lifts.
    if (fingers > 1 || glm::distance(in.pointerPosition(), tapFrom_) > kTapSlop) tapping_ = false;
    if (!in.pointerWentUp() || !tapping_) return;
    tapping_ = false;
    const Vec2 p = in.pointerPosition();
    if (tapHeld_ > kTapTime || !OnBackground(p)) return;
    // Time runs from release to release: a second tap 0.3 s later and 40 pixels away counts.
    if (sinceBackgroundTap_ <= kDoubleTapTime &&
        glm::distance(p, backgroundTap_) <= kDoubleTapReach) {
        rig.ResetView();
        // A third quick tap then starts a new pair instead of resetting again.
        sinceBackgroundTap_ = 1e9f;
        return;
    }
    sinceBackgroundTap_ = 0.0f;
    backgroundTap_ = p;
}

} // namespace game
