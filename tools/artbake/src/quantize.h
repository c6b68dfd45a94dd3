// Reduces a straight RGBA image to at most 256 colours, for palette PNGs that are a fraction
// of the size of full-colour ones. Deterministic: the same pixels give the same palette.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace artbake {

struct Palette {
    std::vector<std::array<unsigned char, 4>> colours; // RGBA
    std::vector<unsigned char> indices;                // one per pixel
};

Palette quantize(const std::vector<unsigned char>& rgba, int max_colours);

// Root mean square error per channel between the image and its palette version.
double palette_error(const std::vector<unsigned char>& rgba, const Palette& p);

} // namespace artbake
