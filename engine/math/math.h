// Vector math for the game, on glm.
//
// The world is left-handed: x to the right, y up, and a camera with no rotation looks along +z.
// Rotations are quaternions; Euler angles are in degrees and applied z first, then x, then y
// (about the world axes), and read back each in [0, 360).
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat3 = glm::mat3;
using Mat4 = glm::mat4;

inline const Quat kIdentity{1.0f, 0.0f, 0.0f, 0.0f};

struct Ray {
    Vec3 origin{0.0f};
    Vec3 direction{0.0f, 0.0f, 1.0f}; // unit length
    Vec3 point(float distance) const { return origin + direction * distance; }
};

// Wraps an angle in degrees into [0, 360).
float wrap360(float degrees);

// Rotation from Euler angles in degrees (z, then x, then y).
Quat fromEuler(Vec3 degrees);
inline Quat fromEuler(float x, float y, float z) {
    return fromEuler(Vec3(x, y, z));
}
// Euler angles in degrees of a rotation, each in [0, 360).
Vec3 toEuler(const Quat& q);

// Rotation by `degrees` about `axis` (need not be unit length).
Quat angleAxis(float degrees, Vec3 axis);

// Rotation whose forward (+z) is `forward` and whose up is as close to `up` as possible.
Quat lookRotation(Vec3 forward, Vec3 up = Vec3(0.0f, 1.0f, 0.0f));

// Moves `current` towards `target` by at most `maxDistance`, never past it.
Vec3 moveTowards(Vec3 current, Vec3 target, float maxDistance);

// Vectors are equal when they are closer than 1e-5.
bool approxEqual(Vec3 a, Vec3 b);

// Translation * rotation * scale.
Mat4 trs(Vec3 position, const Quat& rotation, Vec3 scale);

} // namespace engine
