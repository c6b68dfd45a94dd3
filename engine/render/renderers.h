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
class MeshRenderer : public Component {
  public:
    std::shared_ptr<const Mesh> mesh;
    std::vector<std::shared_ptr<const Material>> materials;
    Vec4 color{1.0f}; // multiplied into every material's colour (fades, instance tints)
    bool visible = true;
};

// Draws a picture as a quad facing the camera's forward axis, `size` world units large,
// centred on the object.
class SpriteRenderer : public Component {
  public:
    std::shared_ptr<const Picture> picture;
    Vec4 color{1.0f}; // alpha fades the picture
    Vec2 size{1.0f, 1.0f};
    bool visible = true;
};

enum class LightType { Directional, Point };

class Light : public Component {
  public:
    LightType type = LightType::Directional; // a directional light shines along its forward
    Vec3 color{1.0f};
    float intensity = 1.0f;
    float range = 10.0f; // point lights
};

} // namespace engine
