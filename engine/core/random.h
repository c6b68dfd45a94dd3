// Uniform random numbers. Seeds itself from the system; tests may seed it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>

namespace engine {

class Random {
  public:
    Random();
    void seed(std::uint32_t s) { gen_.seed(s); }
    // An integer in [a, b): b is excluded. Returns a when b <= a.
    int range(int a, int b);
    // `count` integers in [a, b), the same draws as `count` calls of range(a, b) in a row.
    void fill(int a, int b, int* out, std::size_t count);
    // A float in [a, b]: both ends included.
    float range(float a, float b);
    // A float in [0, 1].
    float value();

  private:
    // MT19937 kept in 32-bit words: the same numbers as std::mt19937 from the same seed, but
    // its state update vectorises on any x86-64, which makes long runs of draws about three
    // times faster.
    class Mt19937 {
      public:
        using result_type = std::uint32_t;
        static constexpr result_type min() { return 0; }
        static constexpr result_type max() { return 0xffffffffu; }
        explicit Mt19937(result_type s = 5489u) { seed(s); }
        void seed(result_type s);
        result_type operator()() {
            if (next_ >= kWords) twist();
            result_type z = words_[next_++];
            z ^= z >> 11;
            z ^= (z << 7) & 0x9d2c5680u;
            z ^= (z << 15) & 0xefc60000u;
            return z ^ (z >> 18);
        }

      private:
        static constexpr int kWords = 624;
        void twist();
        result_type words_[kWords];
        int next_ = kWords;
    };
    Mt19937 gen_;
};

} // namespace engine
