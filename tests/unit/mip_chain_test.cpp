// The mipmap levels the desktop build makes on the CPU for its textures.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/gl/mip_chain.h"

using engine::makeMipChain;
using engine::MipChain;

namespace {

std::vector<unsigned char> noise(int w, int h, int components) {
    std::vector<unsigned char> px(static_cast<size_t>(w * h * components));
    unsigned s = 12345u + static_cast<unsigned>(w * 31 + h);
    for (auto& b : px) {
        s = s * 1103515245u + 12345u;
        b = static_cast<unsigned char>(s >> 16);
    }
    return px;
}

// Level i + 1 of a chain of RGBA pixels.
std::vector<unsigned char> level(const MipChain& c, size_t i) {
    const auto& l = c.levels[i];
    const auto first = c.pixels.begin() + static_cast<std::ptrdiff_t>(l.offset);
    return {first, first + l.width * l.height * 4};
}

} // namespace

TEST(MipChain, LevelsHalveDownToOnePixelAsGlSizesThem) {
    struct Case {
        int w, h;
        std::vector<std::pair<int, int>> sizes;
    };
    const Case cases[] = {
        {1, 1, {}},
        {4, 4, {{2, 2}, {1, 1}}},
        {5, 3, {{2, 1}, {1, 1}}},
        {1, 8, {{1, 4}, {1, 2}, {1, 1}}},
        {900,
         220,
         {{450, 110}, {225, 55}, {112, 27}, {56, 13}, {28, 6}, {14, 3}, {7, 1}, {3, 1}, {1, 1}}},
    };
    for (const Case& c : cases) {
        const auto px = noise(c.w, c.h, 4);
        const MipChain chain = makeMipChain(px.data(), c.w, c.h, 4);
        ASSERT_EQ(chain.levels.size(), c.sizes.size()) << c.w << "x" << c.h;
        size_t offset = 0;
        for (size_t i = 0; i < c.sizes.size(); ++i) {
            EXPECT_EQ(chain.levels[i].width, c.sizes[i].first) << c.w << "x" << c.h << " " << i;
            EXPECT_EQ(chain.levels[i].height, c.sizes[i].second) << c.w << "x" << c.h << " " << i;
            EXPECT_EQ(chain.levels[i].offset, offset);
            offset += static_cast<size_t>(c.sizes[i].first * c.sizes[i].second * 4);
        }
        EXPECT_EQ(chain.pixels.size(), offset);
    }
}

// The expected bytes were read back from glGenerateMipmap's levels under Mesa 22.3's llvmpipe,
// the driver the desktop build is measured on, for the same pictures: the CPU's levels are the
// ones the driver made before.
TEST(MipChain, LevelsAreTheBytesLlvmpipesGenerateMipmapMade) {
    {
        const auto px = noise(4, 4, 4);
        const MipChain c = makeMipChain(px.data(), 4, 4, 4);
        EXPECT_EQ(level(c, 0), (std::vector<unsigned char>{66, 150, 156, 147, 151, 104, 112, 158,
                                                           187, 109, 126, 141, 79, 140, 179, 146}));
        EXPECT_EQ(level(c, 1), (std::vector<unsigned char>{121, 126, 144, 149}));
    }
    {
        const auto px = noise(6, 5, 4); // 5 rows: an odd size, sampled between rows
        const MipChain c = makeMipChain(px.data(), 6, 5, 4);
        EXPECT_EQ(level(c, 0), (std::vector<unsigned char>{147, 143, 64,  119, 110, 19,  137, 96,
                                                           211, 106, 179, 93,  101, 107, 117, 184,
                                                           189, 105, 123, 207, 169, 120, 152, 35}));
        EXPECT_EQ(level(c, 1), (std::vector<unsigned char>{150, 62, 130, 152}));
    }
}

TEST(MipChain, AFlatPictureStaysFlatAndChannelsDoNotMix) {
    const int w = 13, h = 7;
    std::vector<unsigned char> flat(static_cast<size_t>(w * h * 4));
    for (size_t i = 0; i < flat.size(); ++i) flat[i] = i % 4 == 3 ? 255 : 37 * (i % 4 + 1);
    const MipChain c = makeMipChain(flat.data(), w, h, 4);
    for (size_t i = 0; i < c.pixels.size(); ++i)
        ASSERT_EQ(c.pixels[i], flat[i % 4]) << "byte " << i;

    // One channel alone (a font's distance field) shrinks as that channel of the four does.
    const auto px = noise(w, h, 4);
    std::vector<unsigned char> alpha(static_cast<size_t>(w * h));
    for (size_t i = 0; i < alpha.size(); ++i) alpha[i] = px[i * 4 + 3];
    const MipChain four = makeMipChain(px.data(), w, h, 4);
    const MipChain one = makeMipChain(alpha.data(), w, h, 1);
    ASSERT_EQ(one.pixels.size() * 4, four.pixels.size());
    for (size_t i = 0; i < one.pixels.size(); ++i)
        ASSERT_EQ(one.pixels[i], four.pixels[i * 4 + 3]) << "pixel " << i;
}
