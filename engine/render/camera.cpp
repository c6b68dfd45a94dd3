/*
 * Turns the camera's settings and its object's pose into matrices, and maps between screen pixels
 * and world space. Nothing is cached: each call starts from the current screen size, from which
 * the viewport, aspect and vertical angle follow. Rays and matrices share that angle, so picking
 * agrees with what is drawn.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/object.h"
#include "engine/core/runtime.h"

namespace engine {

Camera::PixelRect Camera::pixelRect() const {
    const Screen& s = runtime().screen();
    return PixelRect{rect.x * s.width, rect.y * s.height, rect.z * s.width, rect.w * s.height};
}

float Camera::aspect() const {
    const PixelRect r = pixelRect();
    return r.h > 0.0f ? r.w / r.h : 1.0f;
}

float Camera::effectiveFieldOfView() const {
    const float a = aspect();
    if (referenceAspect <= 0.0f || a >= referenceAspect || a <= 0.0f) return fieldOfView;
    // Holds the horizontal extent: angle 60, reference 1 and aspect 0.5 give tan(30°) * 2 = 1.155,
    // about 98 degrees.
    const float halfH = std::tan(glm::radians(fieldOfView) * 0.5f) * referenceAspect / a;
    // The cap keeps a very narrow viewport clear of 180 degrees, where the projection degenerates.
    return std::min(170.0f, glm::degrees(2.0f * std::atan(halfH)));
}

Mat4 Camera::view() const {
    // Scale is fixed at 1, so scaling the object does not distort the view.
    return glm::inverse(trs(object().position(), object().rotation(), Vec3(1.0f)));
}

Mat4 Camera::projection() const {
    return glm::perspectiveLH_NO(glm::radians(effectiveFieldOfView()), aspect(), nearClip, farClip);
}

Ray Camera::screenPointToRay(Vec2 p) const {
    const PixelRect r = pixelRect();
    const float nx = r.w > 0.0f ? (p.x - r.x) / r.w * 2.0f - 1.0f : 0.0f;
    const float ny = r.h > 0.0f ? (p.y - r.y) / r.h * 2.0f - 1.0f : 0.0f;
    const float t = std::tan(glm::radians(effectiveFieldOfView()) * 0.5f);
    const Vec3 local(nx * t * aspect(), ny * t, 1.0f);
    const Quat rot = object().rotation();
    Ray ray;
    // `local` has z = 1, so multiplying by nearClip lands exactly on the near plane; normalizing
    // first would fall short off-centre.
    ray.origin = object().position() + rot * (local * nearClip);
    ray.direction = glm::normalize(rot * local);
    return ray;
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const {
    return screenProjector()(world);
}

Camera::ScreenProjector Camera::screenProjector() const {
    return {view(), projection(), pixelRect()};
}

Vec3 Camera::ScreenProjector::operator()(Vec3 world) const {
    const Vec4 v = view * Vec4(world, 1.0f);
    const Vec4 c = projection * v;
    const PixelRect& r = rect;
    // A point in the camera's own plane has no projection; the viewport's corner stands in,
    // avoiding a division by zero.
    if (std::abs(c.w) < 1e-9f) return Vec3(r.x, r.y, v.z);
    const float nx = c.x / c.w, ny = c.y / c.w;
    // Behind the camera z is negative and x, y come out mirrored, so check z before using them.
    return Vec3(r.x + (nx + 1.0f) * 0.5f * r.w, r.y + (ny + 1.0f) * 0.5f * r.h, v.z);
}

} // namespace engine
