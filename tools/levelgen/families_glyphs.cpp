// Letters and Chinese characters drawn with strokes.
#include "design_kit.h"

#include <cmath>
#include <string>

namespace levelgen {

namespace {

// Distance to the strokes of a capital letter in a box 0.8 wide and 1.4 high about the origin.
double Letter(char ch, V2 p) {
    switch (ch) {
    case 'A':
        return Union(Path(p, {{-0.4, -0.7}, {0, 0.7}, {0.4, -0.7}}, 0),
                     Segment(p, {-0.22, -0.12}, {0.22, -0.12}, 0));
    case 'H':
        return Union({Segment(p, {-0.4, -0.7}, {-0.4, 0.7}, 0),
                      Segment(p, {0.4, -0.7}, {0.4, 0.7}, 0), Segment(p, {-0.4, 0}, {0.4, 0}, 0)});
    case 'M':
        return Path(p, {{-0.4, -0.7}, {-0.4, 0.7}, {0, 0.05}, {0.4, 0.7}, {0.4, -0.7}}, 0);
    case 'O':
        return std::abs(Ellipse(p, {}, 0.4, 0.7));
    case 'T':
        return Union(Segment(p, {-0.45, 0.7}, {0.45, 0.7}, 0), Segment(p, {0, 0.7}, {0, -0.7}, 0));
    case 'U':
        return Union({Segment(p, {-0.4, 0.7}, {-0.4, -0.3}, 0),
                      Segment(p, {0.4, 0.7}, {0.4, -0.3}, 0), Arc(p, {0, -0.3}, 0.4, 0, 180, 90)});
    case 'V':
        return Path(p, {{-0.42, 0.7}, {0, -0.7}, {0.42, 0.7}}, 0);
    case 'W':
        return Path(p, {{-0.48, 0.7}, {-0.24, -0.7}, {0, 0.25}, {0.24, -0.7}, {0.48, 0.7}}, 0);
    case 'X':
        return Union(Segment(p, {-0.4, 0.7}, {0.4, -0.7}, 0),
                     Segment(p, {-0.4, -0.7}, {0.4, 0.7}, 0));
    case 'Y':
        return Union(Path(p, {{-0.42, 0.7}, {0, 0}, {0.42, 0.7}}, 0),
                     Segment(p, {0, 0}, {0, -0.7}, 0));
    default:
        return 1e9;
    }
}

double Seg(V2 p, double x0, double y0, double x1, double y1) {
    return Segment(p, {x0, y0}, {x1, y1}, 0);
}
double Outline(V2 p, V2 c, double hx, double hy) {
    return std::abs(Box(p, c, hx, hy));
}

struct Glyph {
    const char* name;
    double (*strokes)(V2);
};

// Characters that read the same in a mirror, drawn in a box 2.3 wide and 1.8 high.
const Glyph kGlyphs[] = {
    {"character tian (field)",
     [](V2 p) {
         return Union(
             {Outline(p, {}, 1.1, 0.85), Seg(p, 0, -0.85, 0, 0.85), Seg(p, -1.1, 0, 1.1, 0)});
     }},
    {"character zhong (middle)",
     [](V2 p) {
         return Union(Outline(p, {0, 0.05}, 0.95, 0.42), Seg(p, 0, -0.95, 0, 0.95));
     }},
    {"character wang (king)",
     [](V2 p) {
         return Union({Seg(p, -0.85, 0.8, 0.85, 0.8), Seg(p, -0.7, 0, 0.7, 0),
                       Seg(p, -1.05, -0.8, 1.05, -0.8), Seg(p, 0, 0.8, 0, -0.8)});
     }},
    {"character shan (mountain)",
     [](V2 p) {
         return Union({Seg(p, 0, 0.9, 0, -0.8), Seg(p, -1.0, 0.4, -1.0, -0.8),
                       Seg(p, 1.0, 0.4, 1.0, -0.8), Seg(p, -1.0, -0.8, 1.0, -0.8)});
     }},
    {"character hui (return)",
     [](V2 p) { return Union(Outline(p, {}, 1.15, 0.88), Outline(p, {}, 0.5, 0.33)); }},
    {"character gong (work)",
     [](V2 p) {
         return Union({Seg(p, -0.8, 0.8, 0.8, 0.8), Seg(p, -1.15, -0.8, 1.15, -0.8),
                       Seg(p, 0, 0.8, 0, -0.8)});
     }},
    {"character jing (well)",
     [](V2 p) {
         return Union({Seg(p, -1.1, 0.35, 1.1, 0.35), Seg(p, -1.1, -0.35, 1.1, -0.35),
                       Seg(p, -0.45, 0.9, -0.45, -0.9), Seg(p, 0.45, 0.9, 0.45, -0.9)});
     }},
    {"character da (big)",
     [](V2 p) {
         return Union({Seg(p, -1.1, 0.3, 1.1, 0.3), Seg(p, 0, 0.92, 0, 0.3),
                       Seg(p, 0, 0.3, -1.0, -0.85), Seg(p, 0, 0.3, 1.0, -0.85)});
     }},
    {"character mu (tree)",
     [](V2 p) {
         return Union({Seg(p, -1.1, 0.4, 1.1, 0.4), Seg(p, 0, 0.92, 0, -0.92),
                       Seg(p, 0, 0.4, -0.95, -0.6), Seg(p, 0, 0.4, 0.95, -0.6)});
     }},
    {"character tu (earth)",
     [](V2 p) {
         return Union({Seg(p, -0.7, 0.2, 0.7, 0.2), Seg(p, -1.15, -0.8, 1.15, -0.8),
                       Seg(p, 0, 0.9, 0, -0.8)});
     }},
    {"character pin (goods)",
     [](V2 p) {
         const V2 m = MirrorX(p);
         return Union(Outline(p, {0, 0.5}, 0.45, 0.32), Outline(m, {0.68, -0.45}, 0.42, 0.35));
     }},
    {"character chuan (string)",
     [](V2 p) {
         return Union({Outline(p, {0, 0.5}, 0.6, 0.25), Outline(p, {0, -0.25}, 0.95, 0.3),
                       Seg(p, 0, 0.95, 0, -0.95)});
     }},
    {"character mi (rice)",
     [](V2 p) {
         const V2 m = MirrorX(p);
         return Union({Seg(p, -1.1, 0.05, 1.1, 0.05), Seg(p, 0, 0.95, 0, -0.95),
                       Seg(m, 0, 0.05, 0.95, -0.8), Seg(m, 0.6, 0.75, 0.35, 0.38)});
     }},
    {"character feng (plenty)",
     [](V2 p) {
         return Union({Seg(p, -0.8, 0.6, 0.8, 0.6), Seg(p, -0.7, 0.05, 0.7, 0.05),
                       Seg(p, -1.1, -0.5, 1.1, -0.5), Seg(p, 0, 0.95, 0, -0.95)});
     }},
    {"character tian (sky)",
     [](V2 p) {
         const V2 m = MirrorX(p);
         return Union({Seg(p, -0.8, 0.8, 0.8, 0.8), Seg(p, -1.1, 0.2, 1.1, 0.2),
                       Seg(p, 0, 0.8, 0, 0.2), Seg(m, 0, 0.2, 1.0, -0.85)});
     }},
    {"character ri (sun)",
     [](V2 p) { return Union(Outline(p, {}, 0.6, 0.88), Seg(p, -0.6, 0, 0.6, 0)); }},
};

const char kLetters[] = "HAMTXWUYVO";

} // namespace

void AddGlyphs(std::vector<Family>& v) {
    // Four families of characters and two of letters, each drawing on its own share of the
    // lists, so the drawings come round as often as other shapes.
    static const char* const kCharacterFamilies[] = {"characters 1", "characters 2", "characters 3",
                                                     "characters 4"};
    for (size_t f = 0; f < 4; ++f) {
        v.push_back(
            {kCharacterFamilies[f], 2, 4,
             [f](const Ctx& k) {
                 const size_t n = sizeof(kGlyphs) / sizeof(kGlyphs[0]);
                 const Glyph& g = kGlyphs[(f + 4 * static_cast<size_t>(k.variant)) % n];
                 return Strokes(k, g.name, g.strokes, Pick(k, {Style::Stack, Style::Brick}));
             },
             0, 170});
    }
    static const char* const kLetterFamilies[] = {"letters 1", "letters 2"};
    for (size_t f = 0; f < 2; ++f) {
        v.push_back({kLetterFamilies[f], 2, 4,
                     [f](const Ctx& k) {
                         const size_t n = sizeof(kLetters) - 1;
                         const char ch = kLetters[(f + 2 * static_cast<size_t>(k.variant)) % n];
                         return Strokes(
                             k, std::string("the letter ") + ch,
                             [ch](V2 p) {
                                 return Letter(ch, {p.x / 1.35, p.y / 1.3});
                             },
                             Pick(k, {Style::Brick, Style::Stack}));
                     },
                     0, 170});
    }
    v.push_back({"dice", 2, 5, [](const Ctx& k) {
                     const int face = 4 + k.variant % 3; // four, five or six pips
                     return Layered(
                         k, "dice",
                         [face](int z, V2 p) {
                             const V2 m = {std::abs(p.x), std::abs(p.y)};
                             const double body = Box(p, {}, 0.95, 0.85) - 0.05;
                             double pips = Circle(m, {0.5, 0.45}, 0.16);
                             if (face == 5) pips = Union(pips, Circle(p, {}, 0.16));
                             if (face == 6) pips = Union(pips, Circle(m, {0.5, 0}, 0.16));
                             if (z == 0) return body;
                             return Union(pips, body + 0.4);
                         },
                         Style::Stack);
                 }});
}

} // namespace levelgen
