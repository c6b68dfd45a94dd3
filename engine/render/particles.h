// CPU particle bursts: a component that emits a number of particles once when it starts (just
// before its first frame, so that settings made after adding it apply; again and again when it
// loops), moves them on the CPU every frame and lets the renderer draw
// them as camera-facing quads, batched by picture.
//
// Particles live in the object's local space, so moving, turning or scaling the object moves,
// turns or scales the whole burst.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/resources.h"
#include "engine/math/math.h"

namespace engine {

class ParticleBurst : public Component {
  public:
    // --- settings (set before the first frame; changing them later affects new particles) ---
    int count = 30;                         // particles per burst
    float lifetime = 1.0f;                  // seconds a particle lives
    float lifetimeSpread = 0.25f;           // each lifetime varies by up to this fraction
    float speedMin = 0.5f, speedMax = 1.5f; // world units per second, in a random direction
    Vec3 direction{0.0f, 1.0f, 0.0f};       // main direction of emission
    float spread = 180.0f;                  // degrees around `direction` (180: every way)
    float radius = 0.0f;                    // particles start inside this sphere
    float sizeStart = 0.1f, sizeEnd = 0.0f; // quad size over life, world units
    Vec4 colorStart{1.0f}, colorEnd{1.0f, 1.0f, 1.0f, 0.0f}; // colour over life
    Vec3 gravity{0.0f, -1.0f, 0.0f};        // world units per second squared (local axes)
    float drag = 0.0f;                      // fraction of speed lost per second
    std::shared_ptr<const Picture> picture; // none: a soft round dot
    bool additive = true;                   // glowing (added) or plainly blended
    bool loop = false;                      // burst again every `interval` seconds
    float interval = 1.0f;
    bool destroyWhenDone = false; // destroy the object once a non-looping burst has faded
    bool playOnStart = true;

    struct Particle {
        Vec3 position{0.0f}; // local space
        Vec3 velocity{0.0f};
        float age = 0.0f, life = 1.0f;
        Vec4 color{1.0f};
        float size = 0.0f;
    };

    void onStart() override;
    void onUpdate() override;

    // Emits one burst now.
    void emit();
    // Advances every particle by dt seconds (called by onUpdate with the frame delta).
    void step(float dt);

    const std::vector<Particle>& particles() const { return particles_; }
    int aliveCount() const { return static_cast<int>(particles_.size()); }
    // A non-looping burst has emitted and all its particles are gone.
    bool finished() const { return emitted_ && !loop && particles_.empty(); }

  private:
    std::vector<Particle> particles_;
    bool emitted_ = false;
    float sinceBurst_ = 0.0f;
};

} // namespace engine
