// The play camera rig: turns the camera around the stack, tilts it and moves it closer or
// farther in short timed impulses. Each request sets a speed and a duration; the per-frame
// routine applies the motion while the duration lasts. Turning and tilting stay within a band
// around the front view.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace game {

class CameraProc : public engine::Component {
  public:
    CameraProc();

    engine::ObjectRef target; // pivot of turning and tilting, set by the scene
    float TargetXSpeed = 0.0f;
    float TargetYSpeed = 0.0f;
    float CamZoomTime = 0.0f;
    float CamRotXTime = 0.0f;
    float CamRotYTime = 0.0f;
    float CamZoomIOSpeed = 0.0f;
    float CamZoomVal = 0.0f;

    void onCreate() override;
    void onUpdate() override;

    void CamRotX(float val);
    void CamRotY(float val);
    void CamZoom(float val);
    void CamZPos(float val);
    // Panning of "MjMast" and an unlimited zoom; nothing in the game sends them.
    void CamMoveX(float val);
    void CamMoveY(float val);
    void CamZoom1(float val);
};

} // namespace game
