// What the renderer draws: mesh renderers, sprite renderers and lights. Plain data, free of GL;
// the renderer builds its draw list from them every frame (the headless build too, so draw
// calls can be counted without a GPU).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/resources.h"
#include "engine/math/math.h"

namespace engine {

// Draws a mesh; sub-mesh i uses materials[i] (the last material for any further sub-mesh).
// A material whose colour (times the renderer's colour) has alpha below 1 is drawn blended,
// after the opaque objects, farthest first.
class MeshRenderer : public Component {
  public:
    std::shared_ptr<const Mesh> mesh;
    std::vector<std::shared_ptr<const Material>> materials;
    Vec4 color{1.0f}; // multiplied into every material's colour (fades, instance tints)
    bool visible = true;
};

// Draws a picture as a quad centred on the object, `size` world units large (scaled by the
// object). The quad faces the camera (billboard) or lies in the object's own x-y plane.
class SpriteRenderer : public Component {
  public:
    std::shared_ptr<const Picture> picture;
    Vec4 color{1.0f}; // alpha fades the picture
    Vec2 size{1.0f, 1.0f};
    bool visible = true;
    bool billboard = true;      // turn with the camera; otherwise use the object's rotation
    bool preserveAspect = true; // fit the picture inside `size` keeping its proportions
    // Scale the quad to cover the whole view of each camera that draws it, keeping the
    // picture's proportions (backgrounds in any window shape). `size` is then ignored.
    bool coverView = false;
    int sortingOrder = 0; // among blended objects: higher is drawn later (on top)
};

enum class LightType { Directional, Point };

// Lights every lit material seen by any camera. Up to four lights count; the scene's ambient
// light is the sum of their `ambient` shares (a fixed soft fill when there is no light).
class Light : public Component {
  public:
    LightType type = LightType::Directional; // a directional light shines along its forward
    Vec3 color{1.0f};
    float intensity = 1.0f;
    float range = 10.0f;   // point lights: no light beyond this distance
    float ambient = 0.35f; // share of `color` lighting everything evenly
};

} // namespace engine
