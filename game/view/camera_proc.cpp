#include "game/view/camera_proc.h"

#include <algorithm>

#include "engine/core/runtime.h"

namespace game {

using engine::Vec3;

CameraProc::CameraProc() {
    onFloat("CamRotX", [this](float v) { CamRotX(v); });
    onFloat("CamRotY", [this](float v) { CamRotY(v); });
    onFloat("CamZoom", [this](float v) { CamZoom(v); });
    onFloat("CamZPos", [this](float v) { CamZPos(v); });
    onFloat("CamMoveX", [this](float v) { CamMoveX(v); });
    onFloat("CamMoveY", [this](float v) { CamMoveY(v); });
    onFloat("CamZoom1", [this](float v) { CamZoom1(v); });
}

void CameraProc::onCreate() {
    object().setPosition(Vec3(kStartX, kStartY, kStartZ));
    object().setEulerAngles(Vec3(0.0f));
}

void CameraProc::CamRotX(float val) {
    if (CamRotXTime > 0.0f) return;
    TargetXSpeed = val / kTurnRequestUnit * kTurnSpeedPerUnit;
    CamRotXTime = kTurnTime;
}

void CameraProc::CamRotY(float val) {
    if (CamRotYTime > 0.0f) return;
    TargetYSpeed = val / kTurnRequestUnit * kTurnSpeedPerUnit;
    CamRotYTime = kTurnTime;
}

void CameraProc::CamZoom(float val) {
    if (CamZoomTime > 0.0f) return;
    float step;
    if (val > 0.0f) {
        if (CamZoomVal >= kZoomInLimit) return;
        step = kZoomInFactor * std::min(val, kZoomRequestCap);
    } else {
        if (CamZoomVal <= kZoomOutLimit) return;
        step = kZoomOutFactor * std::max(val, -kZoomRequestCap);
    }
    CamZoomIOSpeed = step;
    CamZoomVal += step;
    CamZoomTime = kZoomTime;
}

void CameraProc::CamZPos(float val) {
    Vec3 p = object().position();
    p.z = val;
    object().setPosition(p);
}

void CameraProc::CamMoveX(float val) {
    if (engine::Object* mast = runtime().find("MjMast"))
        mast->translate(Vec3(val * kPanStep, 0.0f, 0.0f), engine::Space::World);
}

void CameraProc::CamMoveY(float val) {
    if (engine::Object* mast = runtime().find("MjMast"))
        mast->translate(Vec3(0.0f, val * kPanStep, 0.0f), engine::Space::World);
}

void CameraProc::CamZoom1(float val) {
    object().translate(Vec3(0.0f, 0.0f, val * kZoom1Step));
}

void CameraProc::onUpdate() {
    const float dt = runtime().time().deltaTime;
    const Vec3 pivot = target ? target->position() : Vec3(0.0f);
    if (CamRotXTime > 0.0f) {
        const float a = object().eulerAngles().y;
        CamRotXTime -= dt;
        const bool turn = TargetXSpeed > 0.0f
                              ? (a > 180.0f || a < kYawLimit)
                              : (a < 180.0f || (a > 360.0f - kYawLimit && a < 360.0f));
        if (turn) object().rotateAround(pivot, Vec3(0.0f, 1.0f, 0.0f), dt * TargetXSpeed);
    }
    if (CamRotYTime > 0.0f) {
        const float b = object().eulerAngles().x;
        CamRotYTime -= dt;
        const bool tilt = TargetYSpeed > 0.0f
                              ? (b > 180.0f || b < kPitchLimit)
                              : (b < 180.0f || (b > 360.0f - kPitchLimit && b < 360.0f));
        if (tilt) object().rotateAround(pivot, Vec3(1.0f, 0.0f, 0.0f), dt * TargetYSpeed);
    }
    if (CamZoomTime > 0.0f) {
        CamZoomTime -= dt;
        object().translate(Vec3(0.0f, 0.0f, dt * CamZoomIOSpeed));
    }
}

} // namespace game
