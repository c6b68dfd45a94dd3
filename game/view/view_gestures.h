// The play view's gestures beyond turning and tilting, on the play camera beside its rig:
// two fingers pinch about their centre and pan (to the end of the gesture, a finger left after
// the other lifts still pans), the mouse wheel zooms about the pointer, a
// right or middle drag pans, and a double tap on the background eases back to the start view.
// They act while the play screen takes input, as its own touch routines do.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/math.h"

namespace game {

class CameraProc;
class PlayScript;

class ViewGestures : public engine::Component {
  public:
    // A tap: down and up within 0.3 s, moving less than 12 pixels. A double tap: two taps on
    // the background, the second within 0.45 s and 60 pixels of the first.
    static constexpr float kTapTime = 0.3f, kTapSlop = 12.0f;
    static constexpr float kDoubleTapTime = 0.45f, kDoubleTapReach = 60.0f;
    // One wheel notch zooms by this factor.
    static constexpr float kWheelZoom = 1.15f;

    void onUpdate() override;

    // Whether a tap at this screen point lands on the background: no control, no tile and
    // no free tile near enough to pick.
    bool OnBackground(engine::Vec2 p);

  private:
    PlayScript* Play();
    void Fingers(CameraProc& rig);
    void Taps(CameraProc& rig, float dt);
    engine::ObjectRef play_;
    // The two fingers of the running pinch (ids), their centre and gap at the last pass.
    int finger0_ = -1, finger1_ = -1;
    engine::Vec2 centre_{0.0f};
    float gap_ = 0.0f;
    // Two fingers have touched since the screen was last free; the finger left after one lifts.
    bool twoFingers_ = false;
    int lone_ = -1;
    engine::Vec2 lonePosition_{0.0f};
    // The tap in progress and the last background tap.
    bool tapping_ = false;
    float tapHeld_ = 0.0f;
    engine::Vec2 tapFrom_{0.0f};
    float sinceBackgroundTap_ = 1e9f;
    engine::Vec2 backgroundTap_{0.0f};
};

} // namespace game
