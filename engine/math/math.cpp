/*
 * Turns Euler degrees, axes and directions into quaternions and matrices through glm, which works
 * in radians; kDeg converts both ways. fromEuler() and toEuler() rely on the same order, Ry * Rx *
 * Rz, so changing one means changing the other. Zero-length axes and directions are caught before
 * the division that would turn them into NaN.
 */
#include "engine/math/math.h"

#include <cmath>

namespace engine {

namespace {
constexpr float kDeg = 3.14159265358979323846f / 180.0f;
}

float wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f) d += 360.0f;
    if (d >= 360.0f) d -= 360.0f; // fmod of a tiny negative number can round up to 360
    return d;
}

Quat fromEuler(Vec3 degrees) {
    const Quat qx = glm::angleAxis(degrees.x * kDeg, Vec3(1, 0, 0));
    const Quat qy = glm::angleAxis(degrees.y * kDeg, Vec3(0, 1, 0));
    const Quat qz = glm::angleAxis(degrees.z * kDeg, Vec3(0, 0, 1));
    return qy * qx * qz;
}

Vec3 toEuler(const Quat& q) {
    // R = Ry * Rx * Rz; glm matrices are indexed [column][row].
    const Mat3 m = glm::mat3_cast(glm::normalize(q));
    // With this order the element equals -sin(x), free of y and z.
    const float m12 = m[2][1];
    float x, y, z;
    // Near 90 degrees cos(x) vanishes, and both atan2 calls of the other branch would get
    // arguments close to zero. Euler (90, 30, 10) comes back as (90, 20, 0), the same rotation.
    if (m12 < -0.99999f || m12 > 0.99999f) {
        // Looking straight up or down: the z turn folds into y.
        x = m12 < 0.0f ? 90.0f : -90.0f;
        y = std::atan2(-m[0][2], m[0][0]) / kDeg;
        z = 0.0f;
    } else {
        x = std::asin(-m12) / kDeg;
        y = std::atan2(m[2][0], m[2][2]) / kDeg;
        z = std::atan2(m[0][1], m[1][1]) / kDeg;
    }
    return Vec3(wrap360(x), wrap360(y), wrap360(z));
}

Quat angleAxis(float degrees, Vec3 axis) {
    const float len = glm::length(axis);
    if (len <= 0.0f) return kIdentity;
    return glm::angleAxis(degrees * kDeg, axis / len);
}

Quat lookRotation(Vec3 forward, Vec3 up) {
    const float len = glm::length(forward);
    if (len <= 1e-9f) return kIdentity;
    const Vec3 f = forward / len;
    Vec3 r = glm::cross(up, f);
    if (glm::length(r) <= 1e-6f) {
        // Forward parallel to up: pick any right axis.
        r = glm::cross(Vec3(0, 0, 1), f);
        if (glm::length(r) <= 1e-6f) r = glm::cross(Vec3(1, 0, 0), f);
    }
    r = glm::normalize(r);
    // f and r are perpendicular unit vectors, so u needs no normalizing. For forward +z and up +y,
    // r is +x and u is +y.
    const Vec3 u = glm::cross(f, r);
    Mat3 m;
    m[0] = r;
    m[1] = u;
    m[2] = f;
    return glm::normalize(glm::quat_cast(m));
}

Vec3 moveTowards(Vec3 current, Vec3 target, float maxDistance) {
    const Vec3 d = target - current;
    const float dist = glm::length(d);
    if (dist <= maxDistance || dist == 0.0f) return target;
    return current + d / dist * maxDistance;
}

bool approxEqual(Vec3 a, Vec3 b) {
    const Vec3 d = a - b;
    return glm::dot(d, d) < 1e-5f * 1e-5f;
}

Mat4 trs(Vec3 position, const Quat& rotation, Vec3 scale) {
    Mat4 m = glm::mat4_cast(rotation);
    // Scaling the columns multiplies by the scale on the right, so a point is scaled before it is
    // rotated.
    m[0] *= scale.x;
    m[1] *= scale.y;
    m[2] *= scale.z;
    m[3] = Vec4(position, 1.0f);
    return m;
}

} // namespace engine
