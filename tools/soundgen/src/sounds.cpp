#include "sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

namespace soundgen {

namespace {

constexpr float kPeak = 0.5f;
constexpr float kPi = 3.14159265358979f;

using Wave = std::vector<float>;

Wave silence(float seconds) {
    return Wave(static_cast<size_t>(seconds * kRate), 0.0f);
}

// Adds a tone at `start` seconds: frequency sliding from f0 to f1, an attack and an
// exponential decay, with `partials` harmonics at falling strength (a bell or a reed).
void tone(Wave& w, float start, float length, float f0, float f1, float gain, float decay,
          int partials = 1, float attack = 0.004f) {
    const size_t s0 = static_cast<size_t>(start * kRate);
    const size_t n = static_cast<size_t>(length * kRate);
    double phase = 0.0;
    for (size_t i = 0; i < n && s0 + i < w.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float f = f0 + (f1 - f0) * (t / length);
        phase += 2.0 * kPi * f / kRate;
        float v = 0.0f;
        for (int k = 1; k <= partials; ++k)
            v += std::sin(static_cast<float>(phase) * static_cast<float>(k)) /
                 static_cast<float>(k * k);
        const float env = std::min(1.0f, t / attack) * std::exp(-t * decay) *
                          std::min(1.0f, (length - t) / 0.01f); // no click at the end
        w[s0 + i] += v * env * gain;
    }
}

// Adds filtered noise (a one-pole low-pass whose cut-off slides from c0 to c1, 0..1).
void noise(Wave& w, float start, float length, float c0, float c1, float gain, float decay) {
    std::uint32_t seed = 0x9e3779b9u;
    const size_t s0 = static_cast<size_t>(start * kRate);
    const size_t n = static_cast<size_t>(length * kRate);
    float lp = 0.0f;
    for (size_t i = 0; i < n && s0 + i < w.size(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        const float white = static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
        const float t = static_cast<float>(i) / kRate;
        const float c = c0 + (c1 - c0) * (t / length);
        lp += (white - lp) * c;
        const float env =
            std::min(1.0f, t / 0.01f) * std::exp(-t * decay) * std::min(1.0f, (length - t) / 0.01f);
        w[s0 + i] += lp * env * gain;
    }
}

void normalise(Wave& w) {
    float peak = 0.0f;
    for (float v : w) peak = std::max(peak, std::abs(v));
    if (peak > 0.0f)
        for (float& v : w) v *= kPeak / peak;
}

float note(int semitonesFromA4) {
    return 440.0f * std::pow(2.0f, static_cast<float>(semitonesFromA4) / 12.0f);
}

const Sound kSounds[] = {
    // A light tap on a tile.
    {"pick",
     [] {
         Wave w = silence(0.07f);
         tone(w, 0.0f, 0.07f, 1320.0f, 1180.0f, 1.0f, 60.0f, 2, 0.002f);
         noise(w, 0.0f, 0.02f, 0.6f, 0.3f, 0.3f, 150.0f);
         return w;
     }},
    // Two bell notes a fifth apart; the game raises the pitch with the combination.
    {"pair",
     [] {
         Wave w = silence(0.24f);
         tone(w, 0.0f, 0.2f, note(3), note(3), 1.0f, 14.0f, 3);
         tone(w, 0.05f, 0.19f, note(10), note(10), 0.9f, 12.0f, 3);
         return w;
     }},
    // A falling, buzzy pair of notes.
    {"mismatch",
     [] {
         Wave w = silence(0.22f);
         tone(w, 0.0f, 0.11f, 330.0f, 300.0f, 1.0f, 12.0f, 5);
         tone(w, 0.1f, 0.12f, 262.0f, 220.0f, 1.0f, 14.0f, 5);
         return w;
     }},
    // A dull knock.
    {"blocked",
     [] {
         Wave w = silence(0.09f);
         tone(w, 0.0f, 0.09f, 180.0f, 110.0f, 1.0f, 40.0f, 2, 0.002f);
         noise(w, 0.0f, 0.04f, 0.15f, 0.05f, 0.6f, 80.0f);
         return w;
     }},
    // Three soft rising notes.
    {"hint",
     [] {
         Wave w = silence(0.36f);
         const int notes[] = {10, 14, 17};
         for (int i = 0; i < 3; ++i)
             tone(w, 0.08f * static_cast<float>(i), 0.2f, note(notes[i]), note(notes[i]), 0.8f,
                  10.0f, 2, 0.01f);
         return w;
     }},
    // A swoosh with the clatter of tiles.
    {"reshuffle",
     [] {
         Wave w = silence(0.45f);
         noise(w, 0.0f, 0.45f, 0.05f, 0.5f, 1.0f, 3.0f);
         for (int i = 0; i < 7; ++i)
             tone(w, 0.05f + 0.05f * static_cast<float>(i), 0.04f,
                  900.0f + 90.0f * static_cast<float>(i % 3), 800.0f, 0.35f, 80.0f, 2, 0.001f);
         return w;
     }},
    // A quick major arpeggio with a sparkle over it.
    {"bonus",
     [] {
         Wave w = silence(0.55f);
         const int notes[] = {3, 7, 10, 15};
         for (int i = 0; i < 4; ++i)
             tone(w, 0.07f * static_cast<float>(i), 0.3f, note(notes[i]), note(notes[i]), 0.8f,
                  8.0f, 3);
         tone(w, 0.28f, 0.27f, note(27), note(27), 0.25f, 10.0f, 1);
         return w;
     }},
    // A short fanfare: a rising arpeggio, then the chord held.
    {"cleared",
     [] {
         Wave w = silence(1.0f);
         const int notes[] = {3, 7, 10, 15};
         for (int i = 0; i < 4; ++i)
             tone(w, 0.1f * static_cast<float>(i), 0.18f, note(notes[i]), note(notes[i]), 0.8f,
                  6.0f, 4);
         for (int n : {3, 7, 10, 15}) tone(w, 0.42f, 0.58f, note(n), note(n), 0.5f, 3.5f, 3, 0.02f);
         return w;
     }},
    // A tiny click.
    {"button",
     [] {
         Wave w = silence(0.05f);
         tone(w, 0.0f, 0.05f, 1800.0f, 1500.0f, 1.0f, 90.0f, 1, 0.001f);
         return w;
     }},
};

} // namespace

std::span<const Sound> sounds() {
    return kSounds;
}

std::vector<float> synthesise(const Sound& sound) {
    Wave w = sound.make();
    normalise(w);
    return w;
}

} // namespace soundgen
