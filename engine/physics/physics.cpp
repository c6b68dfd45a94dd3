#include "engine/physics/physics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <glm/gtc/matrix_inverse.hpp>

#include "engine/core/object.h"
#include "engine/core/runtime.h"

namespace engine {

namespace {

// False only when the ray's line passes clear of a sphere round the box placed by `m` (its
// radius grown by a margin far above rounding), where the slab test below misses it as well.
// It spares that test's matrix inverse for most boxes of a ray cast. A box that `m` flattens,
// or whose figures are not finite, is always left to the slab test.
bool mayHit(const Ray& ray, const Mat4& m, const BoxCollider& box) {
    const Mat3 a(m);
    // The sum of squares bounds how far the matrix stretches any direction.
    const float stretch2 = glm::dot(a[0], a[0]) + glm::dot(a[1], a[1]) + glm::dot(a[2], a[2]);
    const float stretch = std::sqrt(stretch2);
    if (!(std::abs(glm::determinant(a)) > 1e-3f * stretch2 * stretch)) return true;
    const float dd = glm::dot(ray.direction, ray.direction);
    if (!(dd > 0.0f)) return true;
    const float r = 0.5f * glm::length(box.size) * stretch * 1.01f + 1e-4f;
    const Vec3 oc = Vec3(m * Vec4(box.center, 1.0f)) - ray.origin;
    const Vec3 off = oc - ray.direction * (glm::dot(oc, ray.direction) / dd);
    return !(glm::dot(off, off) > r * r);
}

// Slab test in the box's local space (its object placed by `m`, its localToWorld()); t is
// measured along the world ray.
bool hitBox(const Ray& ray, const BoxCollider& box, const Mat4& m, float& tHit) {
    if (!mayHit(ray, m, box)) return false;
    const Mat4 inv = glm::affineInverse(m); // as worldToLocal() has it
    const Vec3 o = Vec3(inv * Vec4(ray.origin, 1.0f)) - box.center;
    const Vec3 d = Vec3(inv * Vec4(ray.direction, 0.0f));
    const Vec3 half = box.size * 0.5f;
    float tmin = -std::numeric_limits<float>::infinity();
    float tmax = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < 1e-12f) {
            if (o[i] < -half[i] || o[i] > half[i]) return false;
            continue;
        }
        float t1 = (-half[i] - o[i]) / d[i];
        float t2 = (half[i] - o[i]) / d[i];
        if (t1 > t2) std::swap(t1, t2);
        tmin = std::max(tmin, t1);
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
    }
    if (tmax < 0.0f) return false;
    tHit = std::max(tmin, 0.0f);
    return true;
}

// The ray seen from a parent's space, to pass over its children's boxes that it misses by far
// before working out their world matrices. A ray's line meets a box just where its image in
// the parent's space meets the box's image there; each child's box lies in a sphere round the
// child's position, so a line that passes the sphere well clear misses the box. Unused when
// the parent's matrix flattens space or is not finite.
struct ParentRay {
    bool usable = false;
    Vec3 origin{0.0f}, direction{0.0f};
    float dd = 0.0f;

    ParentRay() = default;
    ParentRay(const Ray& ray, const Mat4& parentToWorld) {
        const Mat3 a(parentToWorld);
        const float stretch2 = glm::dot(a[0], a[0]) + glm::dot(a[1], a[1]) + glm::dot(a[2], a[2]);
        const float stretch = std::sqrt(stretch2);
        if (!(std::abs(glm::determinant(a)) > 1e-3f * stretch2 * stretch)) return;
        const Mat4 inv = glm::affineInverse(parentToWorld);
        origin = Vec3(inv * Vec4(ray.origin, 1.0f));
        direction = Vec3(inv * Vec4(ray.direction, 0.0f));
        dd = glm::dot(direction, direction);
        usable = dd > 0.0f && std::isfinite(dd) && std::isfinite(glm::dot(origin, origin));
    }

    // True when the line certainly misses the box of `o`, a child of the parent.
    bool clearOf(const Object& o, const BoxCollider& box) const {
        if (!usable) return false;
        const Quat& q = o.localRotation;
        // A rotation of unit length keeps lengths; any other is left to the full test.
        if (!(std::abs(glm::dot(q, q) - 1.0f) < 1e-4f)) return false;
        const Vec3 s = glm::abs(o.localScale);
        const float most = std::max(s.x, std::max(s.y, s.z));
        const float radius =
            glm::length(o.localScale * box.center) + 0.5f * glm::length(box.size) * most;
        const Vec3 oc = o.localPosition - origin;
        const Vec3 off = oc - direction * (glm::dot(oc, direction) / dd);
        // Far more room than rounding takes, here or in the world-space test.
        const float r = radius * 1.05f + 1e-4f * glm::length(oc) + 1e-5f;
        return glm::dot(off, off) > r * r; // false for figures that are not finite
    }
};

// The objects that have a box, in the runtime's order, for the last runtime that cast a ray.
const std::vector<Object*>& objectsWithBoxes(Runtime& rt) {
    static const Runtime* listedFor = nullptr;
    static unsigned long long listedAt = 0;
    static std::vector<Object*> list;
    if (listedFor != &rt || listedAt != Runtime::componentsVersion()) {
        listedFor = &rt;
        listedAt = Runtime::componentsVersion();
        list.clear();
        rt.forEachObject([&](Object& o) {
            if (o.get<BoxCollider>()) list.push_back(&o);
        });
    }
    return list;
}

} // namespace

bool raycast(Runtime& rt, const Ray& ray, float maxDistance, RaycastHit& hit,
             std::uint32_t layerMask) {
    bool found = false;
    float best = maxDistance;
    // The last parent's world matrix: a board's tiles share one parent and come one after
    // another, so it is worked out once a cast rather than once a tile.
    const Object* parent = nullptr;
    Mat4 parentToWorld(1.0f);
    ParentRay parentRay;
    for (Object* op : objectsWithBoxes(rt)) {
        Object& o = *op;
        if (o.destroyPending() || !(layerMask & (1u << (o.layer & 31))) || !o.activeInHierarchy())
            continue;
        bool placed = false;
        Mat4 m(1.0f);
        o.forEach<BoxCollider>([&](BoxCollider& box) {
            if (!box.enabled || box.isTrigger) return;
            if (o.parent()) {
                if (o.parent() != parent) {
                    parent = o.parent();
                    parentToWorld = parent->localToWorld();
                    parentRay = ParentRay(ray, parentToWorld);
                }
                if (parentRay.clearOf(o, box)) return;
            }
            if (!placed) {
                placed = true;
                m = o.parent() ? o.localToWorld(parentToWorld) : o.localToWorld();
            }
            float t;
            if (hitBox(ray, box, m, t) && t <= maxDistance && (!found || t < best)) {
                best = t;
                found = true;
                hit.object = &o;
                hit.collider = &box;
                hit.distance = t;
                hit.point = ray.point(t);
            }
        });
    }
    return found;
}

} // namespace engine
