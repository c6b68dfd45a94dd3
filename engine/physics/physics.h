// Box colliders and ray casts against them.
#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {

class Object;
class Runtime;

// An oriented box in the object's local space (scaled with the object).
class BoxCollider : public Component {
  public:
    Vec3 center{0.0f};
    Vec3 size{1.0f};
    bool isTrigger = false;
};

struct RaycastHit {
    Object* object = nullptr;
    BoxCollider* collider = nullptr;
    float distance = 0.0f;
    Vec3 point{0.0f};
};

// The nearest enabled collider of an active object that the ray hits within `maxDistance`
// (and whose object's layer is in `layerMask`). A ray starting inside a box hits it at 0.
bool raycast(Runtime& rt, const Ray& ray, float maxDistance, RaycastHit& hit,
             std::uint32_t layerMask = 0xffffffffu);

} // namespace engine
