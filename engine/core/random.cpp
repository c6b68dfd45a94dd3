/*
 * Draws uniform integers and floats from one generator state, gen_, which the constructor seeds
 * from std::random_device. Integers and floats advance that same state, so after a given seed the
 * order of calls decides every later number. twist() renews all 624 words in one pass once they
 * are used up.
 */
#include "engine/core/random.h"

namespace engine {

void Random::Mt19937::seed(result_type s) {
    words_[0] = s;
    for (int i = 1; i < kWords; ++i)
        words_[i] =
            1812433253u * (words_[i - 1] ^ (words_[i - 1] >> 30)) + static_cast<result_type>(i);
    // Marks every word as used, so the first draw after seeding twists first.
    next_ = kWords;
}

void Random::Mt19937::twist() {
    constexpr int kShift = 397;
    constexpr result_type kUpper = 0x80000000u, kLower = 0x7fffffffu, kMatrix = 0x9908b0dfu;
    auto mix = [&](int k, int k1, int km) {
        const result_type y = (words_[k] & kUpper) | (words_[k1] & kLower);
        words_[k] = words_[km] ^ (y >> 1) ^ ((words_[k1] & 1u) ? kMatrix : 0u);
    };
    int k = 0;
    for (; k < kWords - kShift; ++k) mix(k, k + 1, k + kShift);
    // From k = 227 on, k + 397 would pass the end, so the index wraps: 227 reads word 0, already
    // renewed in this pass.
    for (; k < kWords - 1; ++k) mix(k, k + 1, k + kShift - kWords);
    mix(kWords - 1, 0, kShift - 1);
    next_ = 0;
}

Random::Random() {
    std::random_device rd;
    gen_.seed(rd());
}

int Random::range(int a, int b) {
    // Also catches b at the smallest int, where b - 1 would overflow.
    if (b <= a) return a;
    std::uniform_int_distribution<int> d(a, b - 1);
    return d(gen_);
}

void Random::fill(int a, int b, int* out, std::size_t count) {
    if (b <= a) {
        for (std::size_t i = 0; i < count; ++i) out[i] = a;
        return;
    }
    std::uniform_int_distribution<int> d(a, b - 1);
    for (std::size_t i = 0; i < count; ++i) out[i] = d(gen_);
}

float Random::value() {
    // Both ends reachable: the raw 32-bit value over its maximum.
    return static_cast<float>(static_cast<double>(gen_()) / 4294967295.0);
}

float Random::range(float a, float b) {
    return a + (b - a) * value();
}

} // namespace engine
