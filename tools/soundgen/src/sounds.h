// The game's sound effects, made from oscillators, noise and envelopes: written as WAV files by
// soundgen for the desktop, and made by the web build itself at start-up (a few kilobytes of
// code in place of the clips' download). The output depends on nothing but sounds.cpp (the
// noise has a fixed seed). Each sound peaks at kPeak, so that a few at once stay well inside
// the mixer's headroom.
#pragma once

#include <span>
#include <vector>

namespace soundgen {

constexpr int kRate = 22050; // samples per second, mono

struct Sound {
    const char* name;
    std::vector<float> (*make)(); // the samples before normalising
};

// pick, pair, mismatch, blocked, hint, reshuffle, bonus, cleared and button.
std::span<const Sound> sounds();

// The sound's samples, -kPeak..kPeak at the loudest.
std::vector<float> synthesise(const Sound& sound);

} // namespace soundgen
