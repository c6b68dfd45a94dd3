/*
 * Emits bursts of particles and moves them on the CPU. emit() appends new particles to those still
 * alive, so bursts can overlap; step() ages, moves and fades them, then drops the expired ones
 * and, when looping, starts the next burst. emitted_ ties the calls together: it stops onStart()
 * from bursting again after an early emit(), and looping and finished() both wait for it.
 */
#include "engine/render/particles.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/core/object.h"
#include "engine/core/runtime.h"

namespace engine {

namespace {

// Effects draw from a generator of their own, so that they never shift the game's random
// sequence (a seeded test plays the same whether or not effects run).
std::minstd_rand& effectRandom() {
    static std::minstd_rand gen(20261223u);
    return gen;
}

float uniform(float a, float b) {
    const float u = std::uniform_real_distribution<float>(0.0f, 1.0f)(effectRandom());
    return a + (b - a) * u;
}

// A unit vector within `spreadDeg` degrees of `dir`, uniform over that cap of the sphere.
Vec3 randomDirection(Vec3 dir, float spreadDeg) {
    const float len = glm::length(dir);
    const Vec3 d = len > 1e-6f ? dir / len : Vec3(0, 1, 0);
    const float cosMax = std::cos(glm::radians(std::clamp(spreadDeg, 0.0f, 180.0f)));
    // Equal steps in z cut equal areas from a sphere, so a uniform z gives no bunching around dir.
    // A spread of 90 gives z from 0 to 1, half the sphere; 180 gives -1 to 1, all of it.
    const float z = uniform(cosMax, 1.0f);
    const float phi = uniform(0.0f, 6.2831853f);
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    const Vec3 local(r * std::cos(phi), r * std::sin(phi), z);
    // Rotate local +z onto d.
    const Vec3 helper = std::abs(d.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
    const Vec3 t = glm::normalize(glm::cross(helper, d));
    const Vec3 b = glm::cross(d, t);
    return t * local.x + b * local.y + d * local.z;
}

} // namespace

void ParticleBurst::onStart() {
    if (playOnStart && !emitted_) emit();
}

void ParticleBurst::emit() {
    emitted_ = true;
    sinceBurst_ = 0.0f;
    const int n = std::max(0, count);
    particles_.reserve(particles_.size() + static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        Particle p;
        // The cube root evens out the density by volume: a draw of 0.5 lands at 0.79 of the
        // radius, which encloses half the sphere.
        if (radius > 0.0f)
            p.position =
                randomDirection(Vec3(0, 1, 0), 180.0f) * (radius * std::cbrt(uniform(0.0f, 1.0f)));
        p.velocity = randomDirection(direction, spread) * uniform(speedMin, speedMax);
        const float s = std::clamp(lifetimeSpread, 0.0f, 0.95f);
        // The floor keeps life above zero, since step() divides by it.
        p.life = std::max(0.01f, lifetime * uniform(1.0f - s, 1.0f + s));
        p.color = colorStart;
        p.size = sizeStart;
        particles_.push_back(p);
    }
}

void ParticleBurst::step(float dt) {
    // Stops at 0, or a long frame with strong drag would reverse the velocity. Drag 2 over 0.1 s
    // keeps 0.8 of it.
    const float keep = std::max(0.0f, 1.0f - drag * dt);
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity = p.velocity * keep + gravity * dt;
        p.position += p.velocity * dt;
        const float t = std::clamp(p.age / p.life, 0.0f, 1.0f);
        p.color = colorStart + (colorEnd - colorStart) * t;
        p.size = sizeStart + (sizeEnd - sizeStart) * t;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.life; }),
                     particles_.end());
    // Comes after the sweep, so new particles are first aged in the next step. At most one burst
    // starts per step, however long dt is.
    if (loop && emitted_) {
        sinceBurst_ += dt;
        if (sinceBurst_ >= std::max(0.01f, interval)) emit();
    }
}

void ParticleBurst::onUpdate() {
    step(runtime().time().deltaTime);
    if (destroyWhenDone && finished()) runtime().destroy(&object());
}

} // namespace engine
