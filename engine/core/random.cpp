#include "engine/core/random.h"

namespace engine {

Random::Random() {
    std::random_device rd;
    gen_.seed(rd());
}

int Random::range(int a, int b) {
    if (b <= a) return a;
    std::uniform_int_distribution<int> d(a, b - 1);
    return d(gen_);
}

float Random::value() {
    // Both ends reachable: the raw 32-bit value over its maximum.
    return static_cast<float>(static_cast<double>(gen_()) / 4294967295.0);
}

float Random::range(float a, float b) {
    return a + (b - a) * value();
}

} // namespace engine
