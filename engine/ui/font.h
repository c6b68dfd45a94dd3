// Fonts of the on-screen controls: a signed-distance-field atlas picture (e.g. "Fonts/ui",
// file "Fonts/ui.png") and its metrics, a text file beside it ("Fonts/ui.txt"). Text drawn from
// a distance field stays crisp at any size and pixel ratio.
//
// The metrics file, one record a line, '#' starts a comment, numbers in atlas pixels:
//   info size S lineHeight L ascent A range R width W height H
//   char CODEPOINT X Y W H XOFF YOFF ADVANCE
//   kern FIRST SECOND AMOUNT
// `info`: glyphs were rendered at S pixels per em; lines are L apart; the baseline lies A below
// the top of a line; the field's value is 0.5 on a glyph's edge and moves by 0.5 over R pixels
// (1 inside, 0 outside, stored as 0..255 in the red channel, or alpha when the atlas has one);
// the atlas is W x H.
// `char`: the glyph's box in the atlas (X, Y its top-left corner, y down), placed with its left
// edge XOFF right of the pen and its top edge YOFF above the baseline; the pen then moves on by
// ADVANCE. `kern`: the pen moves by AMOUNT more between the two code points.
//
// When the metrics are missing the built-in fallback font is used (plain, readable, drawn
// without an atlas), so text never disappears.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/math/math.h"

namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

struct Glyph {
    float x = 0, y = 0, w = 0, h = 0; // atlas box, top-left origin
    float xoff = 0, yoff = 0;         // box left from the pen, box top above the baseline
    float advance = 0;
};

class Font {
  public:
    float size = 32.0f;       // pixels per em of the atlas
    float lineHeight = 40.0f; // distance between baselines
    float ascent = 30.0f;     // baseline below the line top
    float range = 4.0f;       // distance-field spread
    int atlasWidth = 0, atlasHeight = 0;
    bool fallback = false; // the built-in font: no atlas

    // Reads the metrics text. Returns false, with a reason, on a malformed file.
    static bool parse(std::string_view text, Font& out, std::string* error = nullptr);
    // The built-in font used when no metrics are found.
    static const Font& builtin();

    const Glyph* glyph(char32_t c) const;
    float kerning(char32_t a, char32_t b) const;
    void addGlyph(char32_t c, const Glyph& g) { glyphs_[c] = g; }

  private:
    std::unordered_map<char32_t, Glyph> glyphs_;
    std::unordered_map<std::uint64_t, float> kerning_;
};

// One laid-out glyph: pixel rectangle (y up) and atlas uv (v up, as the atlas is uploaded).
struct GlyphQuad {
    Vec2 p0{0.0f}, p1{0.0f};
    Vec4 uv{0.0f};
};

struct TextLayoutParams {
    float pixelSize = 32.0f; // em size in screen pixels
    Vec4 rect{0.0f};         // x0, y0, x1, y1 in pixels, y up
    TextAnchor anchor = TextAnchor::UpperLeft;
    bool wrap = true;           // break lines at the rectangle's width
    float lineSpacing = 1.0f;   // multiple of the font's line height
    float letterSpacing = 0.0f; // extra pixels between characters
};

// Decodes UTF-8 (bad bytes read as U+FFFD).
std::u32string decodeUtf8(std::string_view s);

// Size in pixels of the laid-out text (width of the widest line, height of all lines).
Vec2 measureText(const Font& font, std::string_view text, const TextLayoutParams& p);
// Lays out the text into glyph quads inside the rectangle. For the built-in font the quads
// are solid strokes (uv unused).
void layoutText(const Font& font, std::string_view text, const TextLayoutParams& p,
                std::vector<GlyphQuad>& out);

} // namespace engine
