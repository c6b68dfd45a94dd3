// Uniform random numbers. Seeds itself from the system; tests may seed it.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
  public:
    Random();
    void seed(std::uint32_t s) { gen_.seed(s); }
    // An integer in [a, b): b is excluded. Returns a when b <= a.
    int range(int a, int b);
    // A float in [a, b]: both ends included.
    float range(float a, float b);
    // A float in [0, 1].
    float value();

  private:
    std::mt19937 gen_;
};

} // namespace engine
