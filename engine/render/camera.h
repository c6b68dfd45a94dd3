// Camera: perspective projection into a viewport rectangle of the screen, screen-point rays and
// world-to-screen projection. Screen points are pixels with y up from the bottom.
#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {

enum class ClearFlags { SolidColor, Depth, Nothing };

class Camera : public Component {
  public:
    float fieldOfView = 60.0f; // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    Vec4 rect{0.0f, 0.0f, 1.0f, 1.0f}; // viewport: x, y, width, height as fractions of the screen
    float depth = 0.0f;                // cameras draw in ascending depth
    ClearFlags clearFlags = ClearFlags::SolidColor;
    Vec4 backgroundColor{0.05f, 0.08f, 0.1f, 1.0f};
    std::uint32_t cullingMask = 0xffffffffu; // render layers drawn
    // Keeps what the camera shows across the width when the viewport is narrower than this
    // aspect (width / height): in a portrait window the view widens its vertical angle instead
    // of cutting off the sides. 0: the vertical angle is always `fieldOfView`.
    float referenceAspect = 0.0f;

    struct PixelRect {
        float x, y, w, h;
    };
    PixelRect pixelRect() const;
    float aspect() const;
    // The vertical angle actually used, after `referenceAspect`.
    float effectiveFieldOfView() const;
    Mat4 view() const;
    Mat4 projection() const;

    // The ray from the camera through a screen point (origin on the near plane).
    Ray screenPointToRay(Vec2 screenPoint) const;
    // x, y in screen pixels; z the distance in front of the camera along its forward axis.
    Vec3 worldToScreenPoint(Vec3 world) const;

    // The same projection with the camera's matrices worked out once, for callers that project
    // several points in one frame.
    struct ScreenProjector {
        Mat4 view, projection;
        PixelRect rect;
        Vec3 operator()(Vec3 world) const;
    };
    ScreenProjector screenProjector() const;
};

} // namespace engine
