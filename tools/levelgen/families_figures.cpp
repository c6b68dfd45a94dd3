// Animals, plants and things.
#include "design_kit.h"

#include <cmath>

namespace levelgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The point as seen from a centre at the given angle (degrees, 0 = up, clockwise).
V2 Polar(double r, double deg) {
    const double a = deg * kPi / 180.0;
    return {r * std::sin(a), r * std::cos(a)};
}

} // namespace

void AddFigures(std::vector<Family>& v) {
    v.push_back({"heart", 2, 5, [](const Ctx& k) {
                     return Mound(
                         k, "heart",
                         [](V2 p) {
                             return Heart({p.x / 1.15, p.y}, {0, 0.02}, 1);
                         },
                         Pick(k, {Style::Stack, Style::Brick, Style::Stagger}));
                 }});
    v.push_back({"turtle", 2, 5, [](const Ctx& k) {
                     return Layered(
                         k, "turtle",
                         [](int z, V2 p) {
                             const V2 m = MirrorX(p);
                             const double shell = Ellipse(p, {0, -0.05}, 0.95, 0.62);
                             if (z > 0) return shell;
                             return Union({shell, Circle(p, {0, 0.8}, 0.2),
                                           Ellipse(m, {0.85, 0.45}, 0.3, 0.16),
                                           Ellipse(m, {0.85, -0.55}, 0.3, 0.16),
                                           Segment(p, {0, -0.7}, {0, -0.95}, 0.06)});
                         },
                         Pick(k, {Style::Brick, Style::Weave, Style::Stack}));
                 }});
    v.push_back(
        {"butterfly", 2, 5, [](const Ctx& k) {
             return Mound(
                 k, "butterfly",
                 [](V2 p) {
                     const V2 m = MirrorX(p);
                     const double body = Box(p, {0, 0}, 0.06, 0.7);
                     const double upper = Ellipse(Rot(m - V2{0.7, 0.4}, 25), {}, 0.62, 0.45);
                     const double lower = Ellipse(Rot(m - V2{0.55, -0.45}, -25), {}, 0.45, 0.35);
                     return Union({upper, lower, body});
                 },
                 Pick(k, {Style::Stack, Style::Brick}));
         }});
    v.push_back({"flower", 2, 5, [](const Ctx& k) {
                     const int petals = 5 + k.variant % 2;
                     return Mound(
                         k, "flower",
                         [petals](V2 p) {
                             const V2 q = {p.x / 1.15, p.y};
                             double d = Circle(q, {}, 0.3);
                             for (int i = 0; i < petals; ++i)
                                 d = Union(d, Circle(q, Polar(0.62, 360.0 * i / petals), 0.34));
                             return d;
                         },
                         Pick(k, {Style::Brick, Style::Stack}));
                 }});
    v.push_back({"clover", 2, 5, [](const Ctx& k) {
                     return Mound(
                         k, "clover",
                         [](V2 p) {
                             const V2 q = {p.x / 1.1, p.y};
                             const V2 m = MirrorX(q);
                             return Union({Circle(m, {0.42, 0.5}, 0.4),
                                           Circle(m, {0.42, -0.2}, 0.4),
                                           Box(q, {0, 0.15}, 0.15, 0.15),
                                           Segment(q, {0, -0.1}, {0, -0.95}, 0.07)});
                         },
                         Pick(k, {Style::Stack, Style::Brick}));
                 }});
    v.push_back({"fish", 2, 4, [](const Ctx& k) {
                     Design d = Layered(
                         k, "fish",
                         [](int z, V2 p) {
                             const double body = Ellipse(p, {0.25, 0}, 0.95, 0.6);
                             const double tail =
                                 Polygon(p, {{-0.55, 0}, {-1.35, 0.6}, {-1.2, 0}, {-1.35, -0.6}});
                             const double fin = Polygon(p, {{0.0, 0.5}, {0.5, 0.55}, {-0.2, 0.85}});
                             const double eye = Circle(p, {0.75, 0.15}, 0.1);
                             if (z == 0) return Cut(Union({body, tail, fin}), eye);
                             return Cut(body, eye);
                         },
                         Pick(k, {Style::Brick, Style::Stack}));
                     d.symmetric = false;
                     return d;
                 }});
    v.push_back({"eagle", 2, 4, [](const Ctx& k) {
                     return Layered(
                         k, "eagle",
                         [](int z, V2 p) {
                             const V2 m = MirrorX(p);
                             const double body =
                                 Union(Ellipse(p, {0, 0}, 0.22, 0.5), Circle(p, {0, 0.62}, 0.17));
                             const double wing = Polygon(m, {{0.1, 0.3},
                                                             {0.8, 0.55},
                                                             {1.5, 0.75},
                                                             {1.4, 0.4},
                                                             {1.2, 0.35},
                                                             {1.2, 0.1},
                                                             {0.95, 0.12},
                                                             {0.9, -0.1},
                                                             {0.1, -0.2}});
                             const double tail = Polygon(m, {{0, -0.4}, {0.32, -0.95}, {0, -0.85}});
                             if (z == 0) return Union({body, wing, tail});
                             return Union(body, wing + 0.25 * m.x);
                         },
                         Pick(k, {Style::Stack, Style::HShift}));
                 }});
    v.push_back(
        {"cat", 2, 5, [](const Ctx& k) {
             return Mound(
                 k, "cat",
                 [](V2 p) {
                     const V2 m = MirrorX(p);
                     const double head = Ellipse(p, {0, -0.12}, 0.95, 0.75);
                     const double ear = Polygon(m, {{0.3, 0.45}, {0.95, 0.35}, {0.75, 0.98}});
                     const double eyes = Ellipse(m, {0.38, 0.02}, 0.13, 0.09);
                     return Cut(Union(head, ear), eyes);
                 },
                 Pick(k, {Style::Brick, Style::Stack}));
         }});
    v.push_back({"owl", 2, 5, [](const Ctx& k) {
                     return Layered(
                         k, "owl",
                         [](int z, V2 p) {
                             const V2 m = MirrorX(p);
                             const double body = Ellipse(p, {0, -0.12}, 0.8, 0.82);
                             const double tuft = Polygon(m, {{0.3, 0.5}, {0.8, 0.4}, {0.75, 0.95}});
                             const double eyes = Ring(m, {0.36, 0.22}, 0.22, 0.08);
                             const double feet = Ellipse(m, {0.3, -0.95}, 0.18, 0.08);
                             if (z == 0) return Union({body, tuft, feet});
                             return Union(eyes, body + 0.25);
                         },
                         Pick(k, {Style::Stack, Style::Brick}));
                 }});
    v.push_back({"crab", 2, 4, [](const Ctx& k) {
                     return Layered(
                         k, "crab",
                         [](int z, V2 p) {
                             const V2 m = MirrorX(p);
                             const double body = Ellipse(p, {0, -0.15}, 0.65, 0.42);
                             if (z > 0) return body;
                             const double claw = Arc(m, {1.0, 0.55}, 0.3, 0.09, 250, 130);
                             const double arm = Segment(m, {0.45, 0.05}, {0.85, 0.35}, 0.08);
                             double legs = 1e9;
                             for (int i = 0; i < 3; ++i) {
                                 const double y = -0.15 - 0.2 * i;
                                 legs = std::min(
                                     legs,
                                     Path(m, {{0.5, y}, {1.05, y - 0.15}, {1.25, y - 0.45}}, 0.06));
                             }
                             const double eyes = Segment(m, {0.18, 0.2}, {0.22, 0.45}, 0.06);
                             return Union({body, claw, arm, legs, eyes});
                         },
                         Pick(k, {Style::Brick, Style::Stack}));
                 }});
    v.push_back({"spider", 2, 4, [](const Ctx& k) {
                     return Layered(
                         k, "spider",
                         [](int z, V2 p) {
                             const V2 m = MirrorX(p);
                             const double body =
                                 Union(Circle(p, {0, -0.15}, 0.38), Circle(p, {0, 0.35}, 0.22));
                             if (z > 0) return body;
                             double legs = 1e9;
                             const double ys[4] = {0.45, 0.2, -0.1, -0.4};
                             for (int i = 0; i < 4; ++i) {
                                 const double bend = i < 2 ? 0.35 : -0.25;
                                 legs = std::min(legs, Path(m,
                                                            {{0.2, ys[i] - 0.1},
                                                             {0.8, ys[i] + bend},
                                                             {1.35, ys[i] + bend * 0.2 - 0.3}},
                                                            0.06));
                             }
                             return Union(body, legs);
                         },
                         Style::Stack);
                 }});
    v.push_back({"ladybird", 2, 5, [](const Ctx& k) {
                     return Layered(
                         k, "ladybird",
                         [](int z, V2 p) {
                             const V2 m = MirrorX(p);
                             const double shell = Ellipse(p, {0, -0.12}, 0.95, 0.78);
                             const double head = Ellipse(p, {0, 0.72}, 0.35, 0.22);
                             double legs = 1e9;
                             for (double y : {0.3, -0.1, -0.5})
                                 legs = std::min(legs, Segment(m, {0.7, y}, {1.3, y - 0.15}, 0.06));
                             if (z == 0) return Union({shell, head, legs});
                             // The two wing cases, parted down the middle.
                             return std::abs(p.x) < 0.05 ? kNever : shell;
                         },
                         Pick(k, {Style::Stack, Style::Brick}));
                 }});
    v.push_back({"frog", 2, 4, [](const Ctx& k) {
                     return Layered(
                         k, "frog",
                         [](int z, V2 p) {
                             const V2 m = MirrorX(p);
                             const double body = Ellipse(p, {0, -0.1}, 0.8, 0.55);
                             const double eyes = Circle(m, {0.42, 0.5}, 0.2);
                             if (z > 0) return Union(body, eyes - 0.05);
                             const double front =
                                 Path(m, {{0.55, -0.15}, {0.95, 0.15}, {1.2, -0.05}}, 0.07);
                             const double back =
                                 Path(m, {{0.55, -0.45}, {1.2, -0.55}, {1.1, -0.92}, {0.55, -0.9}},
                                      0.07);
                             return Union({body, eyes, front, back});
                         },
                         Pick(k, {Style::Brick, Style::Stack}));
                 }});
    v.push_back({"bear", 2, 5, [](const Ctx& k) {
                     return Layered(
                         k, "bear",
                         [](int z, V2 p) {
                             const V2 m = MirrorX(p);
                             const double head = Ellipse(p, {0, -0.12}, 0.9, 0.75);
                             const double ears = Circle(m, {0.72, 0.6}, 0.28);
                             const double snout = Ellipse(p, {0, -0.4}, 0.35, 0.25);
                             const double eyes = Circle(m, {0.35, 0.12}, 0.1);
                             if (z == 0) return Union(head, ears);
                             if (z == 1) return Cut(Union(head + 0.1, ears + 0.05), eyes);
                             return snout;
                         },
                         Pick(k, {Style::Stack, Style::Brick}));
                 }});
    v.push_back(
        {"rabbit", 2, 5, [](const Ctx& k) {
             return Mound(
                 k, "rabbit",
                 [](V2 p) {
                     const V2 m = MirrorX(p);
                     const double head = Ellipse(p, {0, -0.35}, 0.8, 0.55);
                     const double ears = Ellipse(Rot(m - V2{0.35, 0.45}, -12), {}, 0.2, 0.55);
                     return Cut(Union(head, ears), Circle(m, {0.32, -0.25}, 0.09));
                 },
                 Pick(k, {Style::Stack, Style::Brick}));
         }});
    v.push_back(
        {"boat", 2, 4, [](const Ctx& k) {
             return Layered(
                 k, "sailing boat",
                 [](int z, V2 p) {
                     const V2 m = MirrorX(p);
                     const double hull =
                         Polygon(p, {{-1.45, -0.35}, {1.45, -0.35}, {1.0, -0.85}, {-1.0, -0.85}});
                     const double mast = Box(p, {0, 0.25}, 0.05, 0.62);
                     const double sail = Polygon(m, {{0.15, 0.9}, {0.15, -0.2}, {1.05, -0.2}});
                     if (z == 0) return Union({hull, mast, sail});
                     return Union(hull, mast);
                 },
                 Pick(k, {Style::Stack, Style::Brick}));
         }});
    v.push_back({"trophy", 2, 5, [](const Ctx& k) {
                     return Layered(
                         k, "trophy",
                         [](int z, V2 p) {
                             const V2 m = MirrorX(p);
                             const double bowl = Inter(Ellipse(p, {0, 0.9}, 0.8, 1.15), p.y - 0.9);
                             const double stem = Box(p, {0, -0.45}, 0.1, 0.25);
                             const double base = Box(p, {0, -0.82}, 0.55, 0.12);
                             const double handle = Arc(m, {0.8, 0.45}, 0.28, 0.07, 90, 110);
                             if (z == 0) return Union({bowl, stem, base, handle});
                             return Union(bowl, base + 0.05);
                         },
                         Pick(k, {Style::Brick, Style::Stack}));
                 }});
    v.push_back({"bell", 2, 5, [](const Ctx& k) {
                     return Mound(
                         k, "bell",
                         [](V2 p) {
                             const double dome = Circle(p, {0, 0.4}, 0.48);
                             const double skirt = Polygon(
                                 p, {{-0.48, 0.4}, {0.48, 0.4}, {1.0, -0.55}, {-1.0, -0.55}});
                             const double lip = Box(p, {0, -0.6}, 1.1, 0.1);
                             const double clapper = Circle(p, {0, -0.88}, 0.13);
                             return Union({dome, skirt, lip, clapper});
                         },
                         Pick(k, {Style::Stack, Style::Brick}));
                 }});
    v.push_back({"lantern", 2, 5, [](const Ctx& k) {
                     return Layered(
                         k, "lantern",
                         [](int z, V2 p) {
                             const double body = Ellipse(p, {}, 1.1, 0.62);
                             const double caps = Box({p.x, std::abs(p.y)}, {0, 0.72}, 0.45, 0.1);
                             const double cords = Box(p, {0, 0}, 0.05, 1.0);
                             if (z == 0) return Union({body, caps, cords});
                             // Ribs run from top to bottom on the upper layers.
                             return body + 0.12 * std::abs(std::sin(p.x * kPi / 0.42));
                         },
                         Pick(k, {Style::Stack, Style::Brick}));
                 }});
    v.push_back(
        {"pine tree", 2, 6, [](const Ctx& k) {
             return Mound(
                 k, "pine tree",
                 [](V2 p) {
                     double d = Box(p, {0, -0.75}, 0.15, 0.25);
                     const double tiers[3][2] = {{-0.55, 1.25}, {-0.1, 1.0}, {0.35, 0.7}};
                     for (const auto& t : tiers)
                         d = Union(d, Polygon(p, {{-t[1], t[0]}, {t[1], t[0]}, {0, t[0] + 0.65}}));
                     return d;
                 },
                 Pick(k, {Style::Brick, Style::Stack, Style::Stagger}));
         }});
    v.push_back({"mushroom", 2, 5, [](const Ctx& k) {
                     return Layered(
                         k, "mushroom",
                         [](int z, V2 p) {
                             const double cap = Inter(Ellipse(p, {0, 0}, 1.4, 0.95), -p.y);
                             const double stem = Box(p, {0, -0.45}, 0.3, 0.5);
                             if (z == 0) return Union(cap, stem);
                             return cap;
                         },
                         Pick(k, {Style::Stack, Style::Brick}));
                 }});
    v.push_back(
        {"apple", 2, 4, [](const Ctx& k) {
             return Mound(
                 k, "apple",
                 [](V2 p) {
                     const V2 m = MirrorX(p);
                     const double fruit =
                         Union(Circle(m, {0.32, -0.1}, 0.72), Circle(p, {0, -0.35}, 0.6));
                     const double stem = Segment(p, {0, 0.5}, {0, 0.95}, 0.06);
                     const double leaf = Ellipse(Rot(m - V2{0.32, 0.82}, 30), {}, 0.3, 0.12);
                     return Union({fruit, stem, leaf});
                 },
                 Pick(k, {Style::Brick, Style::Stack}));
         }});
    v.push_back({"sun", 2, 5, [](const Ctx& k) {
                     return Layered(
                         k, "sun",
                         [](int z, V2 p) {
                             const V2 q = {p.x / 1.25, p.y};
                             const double disc = Circle(q, {}, 0.5);
                             if (z > 0) return disc;
                             double rays = 1e9;
                             for (int i = 0; i < 8; ++i)
                                 rays = std::min(rays, Segment(q, Polar(0.68, 45.0 * i),
                                                               Polar(0.95, 45.0 * i), 0.07));
                             return Union(disc, rays);
                         },
                         Pick(k, {Style::Brick, Style::Stack}));
                 }});
    v.push_back({"snowflake", 2, 4,
                 [](const Ctx& k) {
                     return Strokes(
                         k, "snowflake",
                         [](V2 p) {
                             const V2 q = {p.x / 1.2, p.y};
                             double d = 1e9;
                             for (int i = 0; i < 6; ++i) {
                                 const double a = 60.0 * i;
                                 d = std::min(d, Segment(q, {}, Polar(0.95, a), 0));
                                 const V2 b = Polar(0.55, a);
                                 d = std::min(d, Segment(q, b, b + Polar(0.28, a - 50), 0));
                                 d = std::min(d, Segment(q, b, b + Polar(0.28, a + 50), 0));
                             }
                             return d;
                         },
                         Style::Stack, 1.0);
                 },
                 0, 150});
    v.push_back({"wheel", 2, 4,
                 [](const Ctx& k) {
                     return Strokes(
                         k, "wheel",
                         [](V2 p) {
                             const V2 q = {p.x / 1.15, p.y};
                             double d = std::abs(Len(q) - 0.85);
                             d = std::min(d, Len(q) - 0.1);
                             for (int i = 0; i < 4; ++i)
                                 d = std::min(d, Segment(q, Polar(0.85, 45.0 * i),
                                                         Polar(0.85, 45.0 * i + 180), 0));
                             return d;
                         },
                         Pick(k, {Style::Stack, Style::Brick}), 1.0);
                 },
                 0, 150});
    v.push_back({"smiling face", 2, 3,
                 [](const Ctx& k) {
                     return Layered(
                         k, "smiling face",
                         [](int z, V2 p) {
                             const V2 q = {p.x / 1.1, p.y};
                             const V2 m = MirrorX(q);
                             const double rim = Ring(q, {}, 0.88, 0.1);
                             const double eyes = Ellipse(m, {0.33, 0.3}, 0.1, 0.16);
                             const double mouth = Arc(q, {0, 0.1}, 0.52, 0.08, 180, 55);
                             if (z == 0) return Union({rim, eyes, mouth});
                             return Union(eyes, rim + 0.03);
                         },
                         Style::Stack);
                 },
                 0, 150});
    v.push_back({"crown", 2, 5, [](const Ctx& k) {
                     return Layered(
                         k, "crown",
                         [](int z, V2 p) {
                             const V2 m = MirrorX(p);
                             const double band = Box(p, {0, -0.6}, 1.25, 0.25);
                             double spikes = 1e9;
                             for (double x : {0.0, 0.65, 1.2}) {
                                 const double top = x == 0.0 ? 0.6 : 0.45;
                                 spikes = std::min(
                                     spikes,
                                     Polygon(m, {{x - 0.45, -0.35}, {x + 0.45, -0.35}, {x, top}}));
                                 spikes = std::min(spikes, Circle(m, {x, top + 0.12}, 0.15));
                             }
                             if (z == 0) return Union(band, spikes);
                             return Union(band, spikes + 0.1);
                         },
                         Pick(k, {Style::Stack, Style::Brick}));
                 }});
    v.push_back({"anchor", 2, 4,
                 [](const Ctx& k) {
                     return Strokes(
                         k, "anchor",
                         [](V2 p) {
                             const V2 m = MirrorX(p);
                             double d = Segment(p, {0, 0.65}, {0, -0.85}, 0);
                             d = std::min(d, std::abs(Len(p - V2{0, 0.82}) - 0.14));
                             d = std::min(d, Segment(p, {-0.5, 0.45}, {0.5, 0.45}, 0));
                             d = std::min(d, Arc(p, {0, -0.15}, 0.75, 0, 180, 68));
                             d = std::min(d, Segment(m, {0.72, -0.35}, {0.95, -0.05}, 0));
                             return d;
                         },
                         Style::Stack, 1.0);
                 },
                 0, 150});
    v.push_back({"shield", 2, 5, [](const Ctx& k) {
                     return Layered(
                         k, "shield",
                         [](int z, V2 p) {
                             const double shield = Polygon(p, {{-1.0, 0.9},
                                                               {1.0, 0.9},
                                                               {1.0, 0.05},
                                                               {0.6, -0.55},
                                                               {0, -0.95},
                                                               {-0.6, -0.55},
                                                               {-1.0, 0.05}});
                             const double cross =
                                 Union(Box(p, {0, 0.0}, 0.12, 0.7), Box(p, {0, 0.3}, 0.62, 0.12));
                             if (z == 0) return shield;
                             if (z == 1) return Union(std::abs(shield + 0.12) - 0.1, cross);
                             return cross;
                         },
                         Style::Stack);
                 }});
    v.push_back(
        {"bat", 2, 4, [](const Ctx& k) {
             return Layered(
                 k, "bat",
                 [](int z, V2 p) {
                     const V2 m = MirrorX(p);
                     const double wing = Polygon(m, {{0, 0.3},
                                                     {0.8, 0.55},
                                                     {1.45, 0.75},
                                                     {1.25, 0.0},
                                                     {1.0, 0.15},
                                                     {0.75, -0.2},
                                                     {0.5, -0.02},
                                                     {0.25, -0.4},
                                                     {0, -0.25}});
                     const double body =
                         Union(Ellipse(p, {0, 0}, 0.22, 0.42), Circle(p, {0, 0.45}, 0.2));
                     const double ears = Polygon(m, {{0.05, 0.55}, {0.2, 0.55}, {0.2, 0.85}});
                     if (z == 0) return Union({wing, body, ears});
                     return Union(body, wing + 0.2);
                 },
                 Pick(k, {Style::Stack, Style::Brick}));
         }});
    v.push_back({"umbrella", 2, 4, [](const Ctx& k) {
                     return Layered(
                         k, "umbrella",
                         [](int z, V2 p) {
                             const V2 m = MirrorX(p);
                             double canopy = Inter(Ellipse(p, {0, -0.1}, 1.4, 1.0), -0.1 - p.y);
                             canopy = Cut(canopy, Circle(m, {0.47, -0.2}, 0.25));
                             canopy = Cut(canopy, Circle(m, {1.4, -0.2}, 0.25));
                             const double shaft = Segment(p, {0, 0.95}, {0, -0.75}, 0.05);
                             const double hook = Arc(p, {0.2, -0.75}, 0.2, 0.05, 180, 90);
                             if (z == 0) return Union({canopy, shaft, hook});
                             return canopy + 0.15 * std::abs(std::sin(p.x * kPi / 0.95));
                         },
                         Pick(k, {Style::Stack, Style::Brick}));
                 }});
    v.push_back({"dragonfly", 2, 4, [](const Ctx& k) {
                     return Layered(
                         k, "dragonfly",
                         [](int z, V2 p) {
                             const V2 m = MirrorX(p);
                             const double body = Union(Segment(p, {0, 0.7}, {0, -0.95}, 0.07),
                                                       Circle(p, {0, 0.78}, 0.14));
                             const double wings =
                                 Union(Ellipse(Rot(m - V2{0.75, 0.38}, 8), {}, 0.68, 0.17),
                                       Ellipse(Rot(m - V2{0.68, 0.0}, -8), {}, 0.6, 0.15));
                             if (z == 0) return Union(body, wings);
                             return Union(body, wings + 0.1);
                         },
                         Style::Stack);
                 }});
    v.push_back(
        {"cactus", 2, 4, [](const Ctx& k) {
             return Mound(
                 k, "cactus",
                 [](V2 p) {
                     const V2 m = MirrorX(p);
                     const double trunk = Box(p, {0, 0}, 0.22, 0.85) - 0.06;
                     const double arm = Path(m, {{0.2, -0.15}, {0.7, -0.15}, {0.7, 0.55}}, 0.14);
                     const double pot = Box(p, {0, -0.85}, 0.6, 0.12);
                     return Union({trunk, arm, pot});
                 },
                 Style::Stack);
         }});
}

} // namespace levelgen
