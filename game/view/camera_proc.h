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
    // --- tunables ---
    // The camera starts at (0, -0.25, -12) looking along +z.
    static constexpr float kStartX = 0.0f, kStartY = -0.25f, kStartZ = -12.0f;
    // A turn or tilt request of val runs for 0.1 s at val / 5 x 8 degrees per second; a zoom
    // request for 0.02 s.
    static constexpr float kTurnTime = 0.1f, kTurnRequestUnit = 5.0f, kTurnSpeedPerUnit = 8.0f;
    static constexpr float kZoomTime = 0.02f;
    // Zoom: a request is capped at 5 either way; closer steps 1.6 x, farther 1.5 x; the sum of
    // steps stops at 120 closer and -80 farther.
    static constexpr float kZoomRequestCap = 5.0f, kZoomInFactor = 1.6f, kZoomOutFactor = 1.5f;
    static constexpr float kZoomInLimit = 120.0f, kZoomOutLimit = -80.0f;
    // Turning stays within about 40 degrees of the front view, tilting within about 45.
    static constexpr float kYawLimit = 40.0f, kPitchLimit = 45.0f;
    // Panning moves "MjMast" by 0.01 units per unit of request; the unlimited zoom 0.1.
    static constexpr float kPanStep = 0.01f, kZoom1Step = 0.1f;

    // The view beyond the impulses: pinches zoom about their centre and pan, the view eases
    // back to the start view. Within these limits the board never leaves the screen and the
    // camera never enters the stack: the nearest corner of the board stays 1.2 units in front
    // of the camera, its centre at most 16 units away, and the point at the screen's centre
    // stays over the board.
    static constexpr float kNearGap = 1.2f, kFarDepth = 16.0f;
    static constexpr float kResetTime = 0.4f;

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

    // The box around the board's tiles in the world; empty (min > max) until the level is
    // dealt, and then the board limits are not applied.
    engine::Vec3 BoardMin{1.0f}, BoardMax{-1.0f};
    // The fitted view: the pose in which the remaining tiles fill the screen (set by the
    // board's fit as the level is dealt and as tiles go). The view button and a double tap
    // ease back to it.
    engine::Vec3 FitPosition{kStartX, kStartY, kStartZ};
    engine::Quat FitRotation = engine::kIdentity;
    bool HasFit = false;
    // The player has not zoomed or panned since the view was last at its fit: the view follows
    // the fit as it changes.
    bool FollowFit = true;
    // Two fingers hold the view: the pinch moves it itself, so zoom requests are dropped.
    bool PinchHeld = false;

    // A new fit; the view eases to it when it follows the fit, else it only becomes the view
    // to return to.
    void SetFit(engine::Vec3 position, engine::Quat rotation);
    // Whether the camera stands at the fit now.
    bool AtFit() const;
    // Eases back to the fit over kResetTime and follows it again; turn, tilt and zoom impulses
    // stop. The ease holds while a finger touches the screen, and ends where it is when the
    // player turns, zooms or pans.
    void ResetView();
    bool Resetting() const { return ResetTime > 0.0f; }
    // A two-finger move: the board point under `from` comes under `to`, and the view zooms
    // about `to` by `scale` (above 1 closer), within the limits.
    void PinchView(engine::Vec2 from, engine::Vec2 to, float scale);

  private:
    // The point of the board's middle plane under a screen point.
    bool BoardPointAt(engine::Vec2 screen, engine::Vec3& out) const;
    // Depth of the board's nearest corner in front of a camera at `eye` looking along `fwd`.
    float NearestBoardDepth(engine::Vec3 eye, engine::Vec3 fwd) const;
    bool HasBoard() const { return BoardMin.x <= BoardMax.x; }
    // The player takes over: an ease in progress ends where it is.
    void StopEase() { ResetTime = 0.0f; }
    // Slides the camera so the point at the screen's centre stays over the board.
    void KeepBoardInView();
    float ResetTime = 0.0f;
    bool following_ = false; // the ease follows the board (not the player's return to the fit)
    engine::Vec3 ResetFromPosition{0.0f};
    engine::Quat ResetFromRotation = engine::kIdentity;
};

} // namespace game
