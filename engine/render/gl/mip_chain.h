// The smaller levels of a texture's mipmap chain, made on the CPU (where pictures are decoded)
// instead of by the driver: a software GL would otherwise compile shaders just to shrink them.
// Each level is the one above shrunk to half its size, rounded down and at least 1 (as GL sizes
// its levels), down to 1 x 1. Its pixels sample the level above bilinearly at their centres,
// with 8-bit weights and each of the two steps rounded to 8 bits, as Mesa's llvmpipe makes
// mipmaps: so the levels are the ones glGenerateMipmap made there (the same bytes for halvings
// of even sizes, at most 2 apart for odd ones). Halving an even size takes the mean of 2 x 2.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace engine {

struct MipLevel {
    int width = 0, height = 0;
    size_t offset = 0; // into MipChain::pixels
};

// Levels 1 and down (level 0 is the picture itself), one after the other in `pixels`.
struct MipChain {
    std::vector<MipLevel> levels;
    std::vector<unsigned char> pixels;
};

namespace mip_detail {

// Where each of `to` pixels samples a row (or column) of `from`: the two neighbours and the
// weight of the second, in 256ths.
struct Taps {
    std::vector<int> a, b, weight;
};

inline Taps taps(int from, int to) {
    Taps t;
    for (int d = 0; d < to; ++d) {
        const double u = (d + 0.5) * from / to - 0.5;
        const int i = static_cast<int>(std::floor(u));
        t.a.push_back(std::clamp(i, 0, from - 1));
        t.b.push_back(std::clamp(i + 1, 0, from - 1));
        t.weight.push_back(static_cast<int>((u - i) * 256.0));
    }
    return t;
}

inline int lerp(int a, int b, int weight) {
    return (a * 256 + (b - a) * weight + 128) >> 8;
}

} // namespace mip_detail

// `pixels` holds width x height pixels of `components` bytes each (1 to 4), rows packed.
inline MipChain makeMipChain(const unsigned char* pixels, int width, int height, int components) {
    MipChain chain;
    const size_t c = static_cast<size_t>(components);
    size_t total = 0;
    for (int w = width, h = height; w > 1 || h > 1;) {
        w = std::max(1, w / 2), h = std::max(1, h / 2);
        chain.levels.push_back({w, h, total});
        total += static_cast<size_t>(w) * static_cast<size_t>(h) * c;
    }
    chain.pixels.resize(total);
    const unsigned char* src = pixels;
    size_t sw = static_cast<size_t>(width), sh = static_cast<size_t>(height);
    std::vector<unsigned char> across; // the level above, shrunk across but not yet down
    for (const MipLevel& l : chain.levels) {
        const size_t dw = static_cast<size_t>(l.width), dh = static_cast<size_t>(l.height);
        const mip_detail::Taps tx = mip_detail::taps(static_cast<int>(sw), l.width);
        const mip_detail::Taps ty = mip_detail::taps(static_cast<int>(sh), l.height);
        across.resize(dw * sh * c);
        for (size_t y = 0; y < sh; ++y) {
            const unsigned char* in = src + y * sw * c;
            unsigned char* out = &across[y * dw * c];
            for (size_t x = 0; x < dw; ++x) {
                const unsigned char* pa = in + static_cast<size_t>(tx.a[x]) * c;
                const unsigned char* pb = in + static_cast<size_t>(tx.b[x]) * c;
                for (size_t i = 0; i < c; ++i)
                    out[x * c + i] =
                        static_cast<unsigned char>(mip_detail::lerp(pa[i], pb[i], tx.weight[x]));
            }
        }
        unsigned char* dst = &chain.pixels[l.offset];
        for (size_t y = 0; y < dh; ++y) {
            const unsigned char* ra = &across[static_cast<size_t>(ty.a[y]) * dw * c];
            const unsigned char* rb = &across[static_cast<size_t>(ty.b[y]) * dw * c];
            for (size_t i = 0; i < dw * c; ++i)
                dst[y * dw * c + i] =
                    static_cast<unsigned char>(mip_detail::lerp(ra[i], rb[i], ty.weight[y]));
        }
        src = dst;
        sw = dw;
        sh = dh;
    }
    return chain;
}

} // namespace engine
