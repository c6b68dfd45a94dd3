/*
 * Moves the camera about the board. Turn, tilt and zoom requests set a speed and a timer that
 * onUpdate plays out over the following frames, while a pinch, a pan or a set depth acts at once.
 * A fitted view can be stored and eased back to; while that ease runs, onUpdate does nothing else.
 * The board's bounds limit zoom and pinch and keep the view's centre on the board.
 */
#include "game/view/camera_proc.h"

#include <algorithm>
#include <cmath>

#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "game/board/make_cube.h"

namespace game {

using engine::Vec3;

CameraProc::CameraProc() {
    // Requests can arrive by name with one float; each name leads to the method of the same name.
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

// Turns about the vertical axis, despite the X. A request during a running turn is dropped, not
// queued. The ease has to stop first, because onUpdate returns before the turn timers while one is
// running.
void CameraProc::CamRotX(float val) {
    if (CamRotXTime > 0.0f) return;
    StopEase();
    TargetXSpeed = val / kTurnRequestUnit * kTurnSpeedPerUnit;
    CamRotXTime = kTurnTime;
}

// Tilts about the world's x axis, with a timer of its own, so a turn and a tilt can run together.
void CameraProc::CamRotY(float val) {
    if (CamRotYTime > 0.0f) return;
    StopEase();
    TargetYSpeed = val / kTurnRequestUnit * kTurnSpeedPerUnit;
    CamRotYTime = kTurnTime;
}

void CameraProc::CamZoom(float val) {
    if (CamZoomTime > 0.0f || PinchHeld) return;
    float step;
    if (val > 0.0f) {
        // The limit is tested before the step is added, so the sum may pass it by up to one step.
        // The sum counts requested zoom, even where onUpdate cuts the movement short at the board.
        if (CamZoomVal >= kZoomInLimit) return;
        step = kZoomInFactor * std::min(val, kZoomRequestCap);
    } else {
        if (CamZoomVal <= kZoomOutLimit) return;
        step = kZoomOutFactor * std::max(val, -kZoomRequestCap);
    }
    StopEase();
    // A zoom by hand gives up the fitted view, so later calls of SetFit store the new fit without
    // moving the camera.
    FollowFit = false;
    CamZoomIOSpeed = step;
    CamZoomVal += step;
    CamZoomTime = kZoomTime;
}

void CameraProc::CamZPos(float val) {
    Vec3 p = object().position();
    p.z = val;
    object().setPosition(p);
}

// Pans by moving the "MjMast" object; the camera itself stays where it is.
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

void CameraProc::SetFit(Vec3 position, engine::Quat rotation) {
    FitPosition = position;
    FitRotation = rotation;
    HasFit = true;
    // Without FollowFit the player's own view is kept. following_ is set after ResetView, which
    // clears it.
    if (FollowFit && !AtFit()) {
        ResetView();
        following_ = true;
    }
}

bool CameraProc::AtFit() const {
    return HasFit && glm::distance(object().position(), FitPosition) < 1e-3f &&
           std::abs(glm::dot(object().rotation(), FitRotation)) > 0.99999f;
}

void CameraProc::ResetView() {
    if (!HasFit) return;
    ResetFromPosition = object().position();
    ResetFromRotation = object().rotation();
    ResetTime = kResetTime;
    following_ = false;
    FollowFit = true;
    // Turns and zooms still running are dropped, or they would resume after the ease and pull the
    // view off the fit.
    CamRotXTime = CamRotYTime = CamZoomTime = 0.0f;
    // The zoom keys' budget counts from the fitted view again.
    CamZoomVal = 0.0f;
}

// Cuts the ray through a pixel with the plane of constant z through the middle of the board, or
// through the target if no board is known. From z -10 towards a plane at 0 with direction z 0.5, t
// is 20. On failure `out` is left untouched.
bool CameraProc::BoardPointAt(engine::Vec2 screen, Vec3& out) const {
    const auto* cam = object().get<engine::Camera>();
    if (!cam) return false;
    const engine::Ray ray = cam->screenPointToRay(screen);
    const float planeZ =
        HasBoard() ? 0.5f * (BoardMin.z + BoardMax.z) : (target ? target->position().z : 0.0f);
    if (ray.direction.z <= 1e-3f) return false;
    const float t = (planeZ - ray.origin.z) / ray.direction.z;
    if (t <= 0.0f) return false;
    out = ray.origin + ray.direction * t;
    return true;
}

// Depth of the nearest of the box's eight corners along `fwd`, which must have unit length; it is
// negative for a corner behind `eye`.
float CameraProc::NearestBoardDepth(Vec3 eye, Vec3 fwd) const {
    float nearest = 1e9f;
    for (float x : {BoardMin.x, BoardMax.x})
        for (float y : {BoardMin.y, BoardMax.y})
            for (float z : {BoardMin.z, BoardMax.z})
                nearest = std::min(nearest, glm::dot(Vec3(x, y, z) - eye, fwd));
    return nearest;
}

void CameraProc::PinchView(engine::Vec2 from, engine::Vec2 to, float scale) {
    // Written this way round so that NaN is turned away along with zero and negative scales.
    if (!(scale > 0.0f)) return;
    Vec3 a, b;
    if (!BoardPointAt(from, a) || !BoardPointAt(to, b)) return;
    // Pan: the board point under `from` comes under `to`.
    Vec3 eye = object().position() + (a - b);
    // Zoom about it: moving along the line through it keeps it under `to`.
    const Vec3 fwd = object().forward();
    const float depth = glm::dot(a - eye, fwd);
    if (depth <= 1e-3f) return;
    // A scale of 2 leaves half the distance, so the board looks twice as large at that point.
    float t = 1.0f / scale; // the share of the distance to `a` that is left
    if (HasBoard()) {
        // Each corner's depth grows with t: dot(corner - a, fwd) + t * depth.
        const float tNear = (kNearGap - NearestBoardDepth(a, fwd)) / depth;
        const Vec3 centre = 0.5f * (BoardMin + BoardMax);
        const float tFar = (kFarDepth - glm::dot(centre - a, fwd)) / depth;
        // The upper bound is raised to tNear where needed, because std::clamp requires ordered
        // bounds; the near gap then wins over the far limit.
        t = std::clamp(t, tNear, std::max(tNear, tFar));
    }
    const Vec3 was = object().position();
    object().setPosition(a + (eye - a) * t);
    KeepBoardInView();
    // Compared after all limits are applied: a pinch that moves nothing neither stops an ease nor
    // gives up the fitted view.
    if (glm::distance(object().position(), was) > 1e-5f) {
        StopEase();
        FollowFit = false;
    }
}

void CameraProc::KeepBoardInView() {
    const auto* cam = object().get<engine::Camera>();
    if (!HasBoard() || !cam) return;
    const engine::Camera::PixelRect r = cam->pixelRect();
    Vec3 c;
    if (!BoardPointAt(engine::Vec2(r.x + 0.5f * r.w, r.y + 0.5f * r.h), c)) return;
    // Moving the camera across the board's plane moves the point under the centre as much.
    const Vec3 clamped(std::clamp(c.x, BoardMin.x, BoardMax.x),
                       std::clamp(c.y, BoardMin.y, BoardMax.y), c.z);
    // If the centre of the view meets the plane at x 7 and the board ends at 5, the camera moves
    // by -2 in x.
    if (clamped != c) object().setPosition(object().position() + (clamped - c));
}

void CameraProc::onUpdate() {
    const float dt = runtime().time().deltaTime;
    if (ResetTime > 0.0f) {
        // Never under a finger: the view holds while the screen is touched, and following the
        // board it holds while a tile is picked.
        for (const engine::Touch& t : runtime().input().touches())
            if (t.phase != engine::TouchPhase::Ended && t.phase != engine::TouchPhase::Canceled)
                return;
        // A reset asked for by ResetView itself does not wait for picked tiles, only for touches.
        if (following_ && MakeCube::SeledCount > 0) return;
        ResetTime -= dt;
        // Limiting the time at 0 makes the last frame use k = 1, which lands exactly on the fit. A
        // quarter of the way through, k = 0.25 gives e of about 0.16.
        const float k = 1.0f - std::max(ResetTime, 0.0f) / kResetTime;
        const float e = k * k * (3.0f - 2.0f * k); // eased in and out
        object().setPosition(glm::mix(ResetFromPosition, FitPosition, e));
        object().setRotation(glm::slerp(ResetFromRotation, FitRotation, e));
        return;
    }
    const Vec3 pivot = target ? target->position() : Vec3(0.0f);
    if (CamRotXTime > 0.0f) {
        const float a = object().eulerAngles().y;
        CamRotXTime -= dt;
        // Angles above 180 stand for negative ones, so 350 is -10. Each direction is blocked only
        // beyond its own limit, which leaves the way back open.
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
        float move = dt * CamZoomIOSpeed;
        if (HasBoard()) {
            // Never into the stack, never so far that the board is lost.
            const Vec3 fwd = object().forward();
            const float nearest = NearestBoardDepth(object().position(), fwd);
            const float centre = glm::dot(0.5f * (BoardMin + BoardMax) - object().position(), fwd);
            // With the nearest corner at depth 3 and a gap of 2, the camera may advance by 1 at
            // most. The bounds include 0, so a view already past a limit is not pushed by this
            // step.
            move = std::clamp(move, std::min(0.0f, centre - kFarDepth),
                              std::max(0.0f, nearest - kNearGap));
        }
        object().translate(Vec3(0.0f, 0.0f, move));
    }
    // A turn or tilt close to the board may swing a corner nearer: step back from it.
    if (HasBoard()) {
        const float nearest = NearestBoardDepth(object().position(), object().forward());
        // The difference is negative here and moves the camera back by just what is lacking.
        if (nearest < kNearGap) object().translate(Vec3(0.0f, 0.0f, nearest - kNearGap));
    }
    KeepBoardInView();
}

} // namespace game
