// Letters and Chinese characters drawn with strokes.
#include "design_kit.h"

#include <cmath>
#include <string>

namespace levelgen {

namespace {

// Distance to the strokes of a capital letter in a box 0.8 wide and 1.4 high about the origin.
double letter(char ch, V2 p) {
    // Each case joins its strokes with unite, the nearest stroke giving the result. Bars share
    // their end points or cross, so a letter has no gaps at its joints. The ten cases match the
    // ten characters of kLetters.
    switch (ch) {
    case 'A':
        return unite(path(p, {{-0.4, -0.7}, {0, 0.7}, {0.4, -0.7}}, 0),
                     segment(p, {-0.22, -0.12}, {0.22, -0.12}, 0));
    case 'H':
        return unite({segment(p, {-0.4, -0.7}, {-0.4, 0.7}, 0),
                      segment(p, {0.4, -0.7}, {0.4, 0.7}, 0), segment(p, {-0.4, 0}, {0.4, 0}, 0)});
    case 'M':
        return path(p, {{-0.4, -0.7}, {-0.4, 0.7}, {0, 0.05}, {0.4, 0.7}, {0.4, -0.7}}, 0);
    case 'O':
        // abs turns the filled ellipse into its rim: the value is zero on the curve and positive
        // on both sides, so the O keeps its hole.
        return std::abs(ellipse(p, {}, 0.4, 0.7));
    case 'T':
        return unite(segment(p, {-0.45, 0.7}, {0.45, 0.7}, 0), segment(p, {0, 0.7}, {0, -0.7}, 0));
    case 'U':
        // The stems stop at y = -0.3 and the arc of radius 0.4 takes over there, so the bowl meets
        // them at x = -0.4 and 0.4 and its lowest point is -0.3 - 0.4 = -0.7, level with the feet
        // of the other letters.
        return unite({segment(p, {-0.4, 0.7}, {-0.4, -0.3}, 0),
                      segment(p, {0.4, 0.7}, {0.4, -0.3}, 0), arc(p, {0, -0.3}, 0.4, 0, 180, 90)});
    case 'V':
        return path(p, {{-0.42, 0.7}, {0, -0.7}, {0.42, 0.7}}, 0);
    case 'W':
        // The widest letter, reaching 0.48 to each side; the middle peak stops at 0.25 so that the
        // inner strokes stay apart from the outer ones near the top.
        return path(p, {{-0.48, 0.7}, {-0.24, -0.7}, {0, 0.25}, {0.24, -0.7}, {0.48, 0.7}}, 0);
    case 'X':
        return unite(segment(p, {-0.4, 0.7}, {0.4, -0.7}, 0),
                     segment(p, {-0.4, -0.7}, {0.4, 0.7}, 0));
    case 'Y':
        return unite(path(p, {{-0.42, 0.7}, {0, 0}, {0.42, 0.7}}, 0),
                     segment(p, {0, 0}, {0, -0.7}, 0));
    default:
        // A distance far larger than the drawing, so a character without a case has no stroke near
        // any point of it.
        return 1e9;
    }
}

// Shorthand that keeps the table below readable: end points as plain numbers, and the same last
// argument 0 as the strokes in letter().
double seg(V2 p, double x0, double y0, double x1, double y1) {
    return segment(p, {x0, y0}, {x1, y1}, 0);
}
// The edge of a box as a stroke. hx and hy are half sizes: 1.1 and 0.85 give a frame 2.2 wide and
// 1.7 high.
double outline(V2 p, V2 c, double hx, double hy) {
    return std::abs(box(p, c, hx, hy));
}

// One entry of the character table. strokes is a plain function pointer, so the lambdas in the
// table can't capture anything; all they know is the point they are given.
struct Glyph {
    const char* name;
    double (*strokes)(V2);
};

// Characters that read the same in a mirror, drawn in a box 2.3 wide and 1.8 high.
const Glyph kGlyphs[] = {
    {"character tian (field)",
     [](V2 p) {
         // The inner cross ends exactly on the frame, at 0.85 up and down and 1.1 to the sides,
         // which closes the four fields.
         return unite(
             {outline(p, {}, 1.1, 0.85), seg(p, 0, -0.85, 0, 0.85), seg(p, -1.1, 0, 1.1, 0)});
     }},
    {"character zhong (middle)",
     [](V2 p) {
         // The box spans y from -0.37 to 0.47, while the upright runs from -0.95 to 0.95 and so
         // sticks out at both ends.
         return unite(outline(p, {0, 0.05}, 0.95, 0.42), seg(p, 0, -0.95, 0, 0.95));
     }},
    {"character wang (king)",
     [](V2 p) {
         return unite({seg(p, -0.85, 0.8, 0.85, 0.8), seg(p, -0.7, 0, 0.7, 0),
                       seg(p, -1.05, -0.8, 1.05, -0.8), seg(p, 0, 0.8, 0, -0.8)});
     }},
    {"character shan (mountain)",
     [](V2 p) {
         return unite({seg(p, 0, 0.9, 0, -0.8), seg(p, -1.0, 0.4, -1.0, -0.8),
                       seg(p, 1.0, 0.4, 1.0, -0.8), seg(p, -1.0, -0.8, 1.0, -0.8)});
     }},
    {"character hui (return)",
     [](V2 p) { return unite(outline(p, {}, 1.15, 0.88), outline(p, {}, 0.5, 0.33)); }},
    {"character gong (work)",
     [](V2 p) {
         return unite({seg(p, -0.8, 0.8, 0.8, 0.8), seg(p, -1.15, -0.8, 1.15, -0.8),
                       seg(p, 0, 0.8, 0, -0.8)});
     }},
    {"character jing (well)",
     [](V2 p) {
         return unite({seg(p, -1.1, 0.35, 1.1, 0.35), seg(p, -1.1, -0.35, 1.1, -0.35),
                       seg(p, -0.45, 0.9, -0.45, -0.9), seg(p, 0.45, 0.9, 0.45, -0.9)});
     }},
    {"character da (big)",
     [](V2 p) {
         return unite({seg(p, -1.1, 0.3, 1.1, 0.3), seg(p, 0, 0.92, 0, 0.3),
                       seg(p, 0, 0.3, -1.0, -0.85), seg(p, 0, 0.3, 1.0, -0.85)});
     }},
    {"character mu (tree)",
     [](V2 p) {
         return unite({seg(p, -1.1, 0.4, 1.1, 0.4), seg(p, 0, 0.92, 0, -0.92),
                       seg(p, 0, 0.4, -0.95, -0.6), seg(p, 0, 0.4, 0.95, -0.6)});
     }},
    {"character tu (earth)",
     [](V2 p) {
         return unite({seg(p, -0.7, 0.2, 0.7, 0.2), seg(p, -1.15, -0.8, 1.15, -0.8),
                       seg(p, 0, 0.9, 0, -0.8)});
     }},
    {"character pin (goods)",
     [](V2 p) {
         // Only the right-hand lower box is written down; measuring it from the mirrored point
         // gives the left one as well. The upper box is centred on the axis and needs no
         // mirroring.
         const V2 m = mirror_x(p);
         return unite(outline(p, {0, 0.5}, 0.45, 0.32), outline(m, {0.68, -0.45}, 0.42, 0.35));
     }},
    {"character chuan (string)",
     [](V2 p) {
         return unite({outline(p, {0, 0.5}, 0.6, 0.25), outline(p, {0, -0.25}, 0.95, 0.3),
                       seg(p, 0, 0.95, 0, -0.95)});
     }},
    {"character mi (rice)",
     [](V2 p) {
         const V2 m = mirror_x(p);
         return unite({seg(p, -1.1, 0.05, 1.1, 0.05), seg(p, 0, 0.95, 0, -0.95),
                       seg(m, 0, 0.05, 0.95, -0.8), seg(m, 0.6, 0.75, 0.35, 0.38)});
     }},
    {"character feng (plenty)",
     [](V2 p) {
         return unite({seg(p, -0.8, 0.6, 0.8, 0.6), seg(p, -0.7, 0.05, 0.7, 0.05),
                       seg(p, -1.1, -0.5, 1.1, -0.5), seg(p, 0, 0.95, 0, -0.95)});
     }},
    {"character tian (sky)",
     [](V2 p) {
         const V2 m = mirror_x(p);
         return unite({seg(p, -0.8, 0.8, 0.8, 0.8), seg(p, -1.1, 0.2, 1.1, 0.2),
                       seg(p, 0, 0.8, 0, 0.2), seg(m, 0, 0.2, 1.0, -0.85)});
     }},
    {"character ri (sun)",
     [](V2 p) { return unite(outline(p, {}, 0.6, 0.88), seg(p, -0.6, 0, 0.6, 0)); }},
};

// The order decides which family shows which letter: even positions (H, M, X, U, V) go to the
// first letter family, odd ones (A, T, W, Y, O) to the second. A letter added here needs a case in
// letter().
const char kLetters[] = "HAMTXWUYVO";

} // namespace

void add_glyphs(std::vector<Family>& v) {
    // Four families of characters and two of letters, each drawing on its own share of the
    // lists, so the drawings come round as often as other shapes.
    static const char* const kCharacterFamilies[] = {"characters 1", "characters 2", "characters 3",
                                                     "characters 4"};
    // f is captured by value below because the stored function is called after this loop has
    // ended.
    for (size_t f = 0; f < 4; ++f) {
        v.push_back(
            {kCharacterFamilies[f], 2, 4,
             [f](const Ctx& k) {
                 const size_t n = sizeof(kGlyphs) / sizeof(kGlyphs[0]);
                 // Family f steps through the table four at a time. With 16 entries, f = 1 gives
                 // 1, 5, 9, 13 for variants 0 to 3 and then starts again at 1. The families stay
                 // apart as long as the table length is a multiple of four; with 17 entries,
                 // variant 4 of f = 1 would land on 17 % 17 = 0, an entry of the first family.
                 const Glyph& g = kGlyphs[(f + 4 * static_cast<size_t>(k.variant)) % n];
                 return strokes(k, g.name, g.strokes, pick(k, {Style::Stack, Style::Brick}));
             },
             0, 170});
    }
    static const char* const kLetterFamilies[] = {"letters 1", "letters 2"};
    for (size_t f = 0; f < 2; ++f) {
        v.push_back({kLetterFamilies[f], 2, 4,
                     [f](const Ctx& k) {
                         // Minus one for the null character that ends the string, which must not
                         // be taken for a letter.
                         const size_t n = sizeof(kLetters) - 1;
                         // For f = 1 and variant 3 this is (1 + 6) % 10 = 7, the letter Y; variant
                         // 5 gives 11 % 10 = 1, the A again.
                         const char ch = kLetters[(f + 2 * static_cast<size_t>(k.variant)) % n];
                         return strokes(
                             k, std::string("the letter ") + ch,
                             [ch](V2 p) {
                                 // Dividing the point enlarges the drawing: the 0.8 by 1.4 box
                                 // becomes 1.08 by 1.82. The distance returned is still in the
                                 // letter's own smaller units.
                                 return letter(ch, {p.x / 1.35, p.y / 1.3});
                             },
                             pick(k, {Style::Brick, Style::Stack}));
                     },
                     0, 170});
    }
    v.push_back({"dice", 2, 5, [](const Ctx& k) {
                     const int face = 4 + k.variant % 3; // four, five or six pips
                     return layered(
                         k, "dice",
                         [face](int z, V2 p) {
                             // Folding the point into one quarter lets a single circle stand for
                             // all its mirror images: the one at (0.5, 0.45) yields four pips, the
                             // one at (0.5, 0) two.
                             const V2 m = {std::abs(p.x), std::abs(p.y)};
                             // Taking 0.05 off the distance moves the edge outwards by that much,
                             // to half sizes of 1.0 and 0.9, and rounds the corners.
                             const double body = box(p, {}, 0.95, 0.85) - 0.05;
                             double pips = circle(m, {0.5, 0.45}, 0.16);
                             if (face == 5) pips = unite(pips, circle(p, {}, 0.16));
                             if (face == 6) pips = unite(pips, circle(m, {0.5, 0}, 0.16));
                             // The bottom layer is the plain body, without pips, so the layers
                             // above have a full base.
                             if (z == 0) return body;
                             return unite(pips, body + 0.4);
                         },
                         Style::Stack);
                 }});
}

} // namespace levelgen
