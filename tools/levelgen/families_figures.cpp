// Animals, plants and things.
#include "design_kit.h"

#include <cmath>

namespace levelgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The point as seen from a centre at the given angle (degrees, 0 = up, clockwise).
V2 polar(double r, double deg) {
    // Sine goes to x and cosine to y because 0 degrees points up: polar(1, 90) is {1, 0}. Rings of
    // parts that start at angle 0 therefore have one part on the centre line and fall into
    // mirrored pairs.
    const double a = deg * kPi / 180.0;
    return {r * std::sin(a), r * std::cos(a)};
}

} // namespace

// Appends the figures to the list that the level generator picks from. The numbers after a name
// are the fewest and most layers, and a closing pair, where given, the fewest and most tiles.
// Order matters: the generator counts uses by position and mixes the position into its tie-break,
// so inserting or moving an entry changes which levels get which figure. Fields run long after
// make has returned, so they may capture by value only. In field units the board's top and bottom
// edges lie at y = 1 and -1, while wide figures go well past 1 in x.
void add_figures(std::vector<Family>& v) {
    v.push_back({"heart", 2, 5, [](const Ctx& k) {
                     return mound(
                         k, "heart",
                         [](V2 p) {
                             // Dividing x before the shape is measured widens it: what lies at 1
                             // in the heart's own space lands at 1.15 on the board. The same trick
                             // is used below wherever x is divided.
                             return heart({p.x / 1.15, p.y}, {0, 0.02}, 1);
                         },
                         pick(k, {Style::Stack, Style::Brick, Style::Stagger}));
                 }});
    v.push_back({"turtle", 2, 5, [](const Ctx& k) {
                     return layered(
                         k, "turtle",
                         [](int z, V2 p) {
                             const V2 m = mirror_x(p);
                             const double shell = ellipse(p, {0, -0.05}, 0.95, 0.62);
                             // Upper layers rank cells by the shell alone, so head, flippers and
                             // tail stay one layer high and the stack gathers on the back.
                             if (z > 0) return shell;
                             // The limbs are measured at the mirrored point m, so one front and
                             // one hind flipper at positive x serve both sides. Head and tail sit
                             // on the centre line and use p.
                             return unite({shell, circle(p, {0, 0.8}, 0.2),
                                           ellipse(m, {0.85, 0.45}, 0.3, 0.16),
                                           ellipse(m, {0.85, -0.55}, 0.3, 0.16),
                                           segment(p, {0, -0.7}, {0, -0.95}, 0.06)});
                         },
                         pick(k, {Style::Brick, Style::Weave, Style::Stack}));
                 }});
    v.push_back(
        {"butterfly", 2, 5, [](const Ctx& k) {
             return mound(
                 k, "butterfly",
                 [](V2 p) {
                     const V2 m = mirror_x(p);
                     const double body = box(p, {0, 0}, 0.06, 0.7);
                     // The wing's centre is moved to the origin before the turn, so the ellipse
                     // tilts about its own middle. Turning first would swing the whole wing around
                     // the board's centre.
                     const double upper = ellipse(rot(m - V2{0.7, 0.4}, 25), {}, 0.62, 0.45);
                     // The opposite angle makes the lower wings slant against the upper ones.
                     const double lower = ellipse(rot(m - V2{0.55, -0.45}, -25), {}, 0.45, 0.35);
                     return unite({upper, lower, body});
                 },
                 pick(k, {Style::Stack, Style::Brick}));
         }});
    v.push_back({"flower", 2, 5, [](const Ctx& k) {
                     // Even variants get five petals and odd ones six. The style below alternates
                     // with the same number, so five petals always come with Brick and six with
                     // Stack. Both counts are symmetric about the vertical, which the design's
                     // mirrored pairs rely on; with five, the petal at 72 degrees matches the one
                     // at 288.
                     const int petals = 5 + k.variant % 2;
                     return mound(
                         k, "flower",
                         [petals](V2 p) {
                             const V2 q = {p.x / 1.15, p.y};
                             double d = circle(q, {}, 0.3);
                             // A petal reaches inwards to 0.62 - 0.34 = 0.28, just inside the
                             // core's radius of 0.3, so the petals join it; outwards it ends at
                             // 0.96, within the board. Changing one radius alone can tear the
                             // flower apart.
                             for (int i = 0; i < petals; ++i)
                                 d = unite(d, circle(q, polar(0.62, 360.0 * i / petals), 0.34));
                             return d;
                         },
                         pick(k, {Style::Brick, Style::Stack}));
                 }});
    v.push_back({"clover", 2, 5, [](const Ctx& k) {
                     return mound(
                         k, "clover",
                         [](V2 p) {
                             const V2 q = {p.x / 1.1, p.y};
                             const V2 m = mirror_x(q);
                             // Two mirrored circles make the four leaves. Their inner edges stop
                             // at x = 0.02, and the middle point {0, 0.15} is about 0.55 from each
                             // centre against a radius of 0.4, so without the small box there
                             // would be a hole in the centre.
                             return unite({circle(m, {0.42, 0.5}, 0.4),
                                           circle(m, {0.42, -0.2}, 0.4),
                                           box(q, {0, 0.15}, 0.15, 0.15),
                                           segment(q, {0, -0.1}, {0, -0.95}, 0.07)});
                         },
                         pick(k, {Style::Stack, Style::Brick}));
                 }});
    v.push_back({"fish", 2, 4, [](const Ctx& k) {
                     Design d = layered(
                         k, "fish",
                         [](int z, V2 p) {
                             // The body spans x from -0.7 to 1.2, so the tail's tip at -0.55 lies
                             // inside it and the two stay joined.
                             const double body = ellipse(p, {0.25, 0}, 0.95, 0.6);
                             const double tail =
                                 polygon(p, {{-0.55, 0}, {-1.35, 0.6}, {-1.2, 0}, {-1.35, -0.6}});
                             const double fin = polygon(p, {{0.0, 0.5}, {0.5, 0.55}, {-0.2, 0.85}});
                             const double eye = circle(p, {0.75, 0.15}, 0.1);
                             // The eye is cut here and again on the upper layers, so the hole goes
                             // through the whole stack and the bottom layer shows no tiles in it.
                             if (z == 0) return cut(unite({body, tail, fin}), eye);
                             return cut(body, eye);
                         },
                         pick(k, {Style::Brick, Style::Stack}));
                     // The fish faces right, so its left and right halves differ. Left at the
                     // default, cells would be added and removed in mirrored pairs and the outline
                     // could not be followed.
                     d.symmetric = false;
                     return d;
                 }});
    v.push_back({"eagle", 2, 4, [](const Ctx& k) {
                     return layered(
                         k, "eagle",
                         [](int z, V2 p) {
                             const V2 m = mirror_x(p);
                             const double body =
                                 unite(ellipse(p, {0, 0}, 0.22, 0.5), circle(p, {0, 0.62}, 0.17));
                             // The wing's inner edge at x = 0.1 lies within the body, whose half
                             // width is 0.22, so wing and body overlap with no gap.
                             const double wing = polygon(m, {{0.1, 0.3},
                                                             {0.8, 0.55},
                                                             {1.5, 0.75},
                                                             {1.4, 0.4},
                                                             {1.2, 0.35},
                                                             {1.2, 0.1},
                                                             {0.95, 0.12},
                                                             {0.9, -0.1},
                                                             {0.1, -0.2}});
                             const double tail = polygon(m, {{0, -0.4}, {0.32, -0.95}, {0, -0.85}});
                             if (z == 0) return unite({body, wing, tail});
                             // The added slope grows with the distance from the centre line: at x
                             // = 1 a wing cell of value -0.1 becomes 0.15 and falls outside. Upper
                             // layers thus draw in towards the body. The slope uses m.x, not p.x,
                             // to treat both wings alike.
                             return unite(body, wing + 0.25 * m.x);
                         },
                         pick(k, {Style::Stack, Style::HShift}));
                 }});
    v.push_back(
        {"cat", 2, 5, [](const Ctx& k) {
             return mound(
                 k, "cat",
                 [](V2 p) {
                     const V2 m = mirror_x(p);
                     const double head = ellipse(p, {0, -0.12}, 0.95, 0.75);
                     // The inner base corner {0.3, 0.45} lies inside the head, so the ear grows
                     // out of it instead of floating above.
                     const double ear = polygon(m, {{0.3, 0.45}, {0.95, 0.35}, {0.75, 0.98}});
                     const double eyes = ellipse(m, {0.38, 0.02}, 0.13, 0.09);
                     // All layers share this field, so the eyes stay open from top to bottom.
                     return cut(unite(head, ear), eyes);
                 },
                 pick(k, {Style::Brick, Style::Stack}));
         }});
    v.push_back({"owl", 2, 5, [](const Ctx& k) {
                     return layered(
                         k, "owl",
                         [](int z, V2 p) {
                             const V2 m = mirror_x(p);
                             const double body = ellipse(p, {0, -0.12}, 0.8, 0.82);
                             const double tuft = polygon(m, {{0.3, 0.5}, {0.8, 0.4}, {0.75, 0.95}});
                             const double eyes = ring(m, {0.36, 0.22}, 0.22, 0.08);
                             const double feet = ellipse(m, {0.3, -0.95}, 0.18, 0.08);
                             if (z == 0) return unite({body, tuft, feet});
                             // Raising the body by 0.25 drops its outer band from the upper
                             // layers: a cell at -0.1 becomes 0.15, one at -0.4 still counts at
                             // -0.15. The eye rings keep their full rank, so they stand up beside
                             // the body's deep middle. Tufts and feet remain on the bottom layer.
                             return unite(eyes, body + 0.25);
                         },
                         pick(k, {Style::Stack, Style::Brick}));
                 }});
    v.push_back({"crab", 2, 4, [](const Ctx& k) {
                     return layered(
                         k, "crab",
                         [](int z, V2 p) {
                             const V2 m = mirror_x(p);
                             const double body = ellipse(p, {0, -0.15}, 0.65, 0.42);
                             if (z > 0) return body;
                             const double claw = arc(m, {1.0, 0.55}, 0.3, 0.09, 250, 130);
                             // The arm starts inside the body and ends 0.25 from the claw's
                             // centre, close to the claw's radius of 0.3, so it links the two.
                             // Moving the claw means moving this end too.
                             const double arm = segment(m, {0.45, 0.05}, {0.85, 0.35}, 0.08);
                             // A start value larger than a leg's distance, so the first std::min
                             // replaces it. It must not reach the result by itself, as it is above
                             // kNever.
                             double legs = 1e9;
                             for (int i = 0; i < 3; ++i) {
                                 // The three legs start at y = -0.15, -0.35 and -0.55 and their
                                 // feet end 0.45 lower, at -0.6, -0.8 and -1.0. The last foot is
                                 // right on the board's lower edge; a fourth would end at -1.2,
                                 // off the board.
                                 const double y = -0.15 - 0.2 * i;
                                 legs = std::min(
                                     legs,
                                     path(m, {{0.5, y}, {1.05, y - 0.15}, {1.25, y - 0.45}}, 0.06));
                             }
                             // The stalks begin at y = 0.2, inside the top of the body, which
                             // keeps the eyes attached.
                             const double eyes = segment(m, {0.18, 0.2}, {0.22, 0.45}, 0.06);
                             return unite({body, claw, arm, legs, eyes});
                         },
                         pick(k, {Style::Brick, Style::Stack}));
                 }});
    v.push_back({"spider", 2, 4, [](const Ctx& k) {
                     return layered(
                         k, "spider",
                         [](int z, V2 p) {
                             const V2 m = mirror_x(p);
                             const double body =
                                 unite(circle(p, {0, -0.15}, 0.38), circle(p, {0, 0.35}, 0.22));
                             // Legs thin as these would give upper layers little to rest on, so
                             // the stack rises on the two body circles alone, and the leg loop is
                             // skipped for those layers.
                             if (z > 0) return body;
                             double legs = 1e9;
                             const double ys[4] = {0.45, 0.2, -0.1, -0.4};
                             for (int i = 0; i < 4; ++i) {
                                 // The front two pairs have their knees raised and the rear two
                                 // lowered. Leg 0 runs from {0.2, 0.35} over a knee at y = 0.8 to
                                 // a foot at 0.22; leg 3 from {0.2, -0.5} over -0.65 to -0.75.
                                 const double bend = i < 2 ? 0.35 : -0.25;
                                 legs = std::min(legs, path(m,
                                                            {{0.2, ys[i] - 0.1},
                                                             {0.8, ys[i] + bend},
                                                             {1.35, ys[i] + bend * 0.2 - 0.3}},
                                                            0.06));
                             }
                             return unite(body, legs);
                         },
                         Style::Stack);
                 }});
    v.push_back({"ladybird", 2, 5, [](const Ctx& k) {
                     return layered(
                         k, "ladybird",
                         [](int z, V2 p) {
                             const V2 m = mirror_x(p);
                             const double shell = ellipse(p, {0, -0.12}, 0.95, 0.78);
                             const double head = ellipse(p, {0, 0.72}, 0.35, 0.22);
                             double legs = 1e9;
                             // Each leg starts at x = 0.7 and drops 0.15 on its way to 1.3, so the
                             // part under the shell merges with it and only the outer end shows.
                             for (double y : {0.3, -0.1, -0.5})
                                 legs = std::min(legs, segment(m, {0.7, y}, {1.3, y - 0.15}, 0.06));
                             if (z == 0) return unite({shell, head, legs});
                             // The two wing cases, parted down the middle.
                             return std::abs(p.x) < 0.05 ? kNever : shell;
                         },
                         pick(k, {Style::Stack, Style::Brick}));
                 }});
    v.push_back({"frog", 2, 4, [](const Ctx& k) {
                     return layered(
                         k, "frog",
                         [](int z, V2 p) {
                             const V2 m = mirror_x(p);
                             const double body = ellipse(p, {0, -0.1}, 0.8, 0.55);
                             const double eyes = circle(m, {0.42, 0.5}, 0.2);
                             // Lowering the eyes by 0.05 makes them rank deeper and acts like a
                             // radius of 0.25 instead of 0.2. Their centres lie outside the body,
                             // so without the union the upper layers would have no eyes.
                             if (z > 0) return unite(body, eyes - 0.05);
                             const double front =
                                 path(m, {{0.55, -0.15}, {0.95, 0.15}, {1.2, -0.05}}, 0.07);
                             // The four points fold the hind leg: out to x = 1.2, down, and back
                             // in to 0.55 as the foot.
                             const double back =
                                 path(m, {{0.55, -0.45}, {1.2, -0.55}, {1.1, -0.92}, {0.55, -0.9}},
                                      0.07);
                             return unite({body, eyes, front, back});
                         },
                         pick(k, {Style::Brick, Style::Stack}));
                 }});
    v.push_back({"bear", 2, 5, [](const Ctx& k) {
                     return layered(
                         k, "bear",
                         [](int z, V2 p) {
                             const V2 m = mirror_x(p);
                             const double head = ellipse(p, {0, -0.12}, 0.9, 0.75);
                             const double ears = circle(m, {0.72, 0.6}, 0.28);
                             const double snout = ellipse(p, {0, -0.4}, 0.35, 0.25);
                             const double eyes = circle(m, {0.35, 0.12}, 0.1);
                             // The bottom layer keeps the eyes filled, while the next one cuts
                             // them, so the sockets are one tile deep and show tiles at their
                             // bottom.
                             if (z == 0) return unite(head, ears);
                             // The added amounts shrink the parts: the ears' radius of 0.28 acts
                             // like 0.23. This leaves a step of the bottom layer visible around
                             // the head.
                             if (z == 1) return cut(unite(head + 0.1, ears + 0.05), eyes);
                             // From the third layer on only the snout is raised. A level with two
                             // layers never gets here and shows a flat face.
                             return snout;
                         },
                         pick(k, {Style::Stack, Style::Brick}));
                 }});
    v.push_back(
        {"rabbit", 2, 5, [](const Ctx& k) {
             return mound(
                 k, "rabbit",
                 [](V2 p) {
                     const V2 m = mirror_x(p);
                     const double head = ellipse(p, {0, -0.35}, 0.8, 0.55);
                     // Shifting to the ear's centre before the turn keeps it in place. Upright it
                     // would reach y = 0.45 + 0.55 = 1.0, the top edge of the board, and the tilt
                     // brings it slightly lower, so there is no room for a longer ear.
                     const double ears = ellipse(rot(m - V2{0.35, 0.45}, -12), {}, 0.2, 0.55);
                     return cut(unite(head, ears), circle(m, {0.32, -0.25}, 0.09));
                 },
                 pick(k, {Style::Stack, Style::Brick}));
         }});
    // A generated level carries the name given to its design, here "sailing boat", not the
    // family's "boat".
    v.push_back(
        {"boat", 2, 4, [](const Ctx& k) {
             return layered(
                 k, "sailing boat",
                 [](int z, V2 p) {
                     const V2 m = mirror_x(p);
                     const double hull =
                         polygon(p, {{-1.45, -0.35}, {1.45, -0.35}, {1.0, -0.85}, {-1.0, -0.85}});
                     // The mast spans y from -0.37 to 0.87 and so dips 0.02 into the hull, whose
                     // top is at -0.35. Its side at x = 0.05 leaves a gap of 0.1 to the sails,
                     // which begin at 0.15.
                     const double mast = box(p, {0, 0.25}, 0.05, 0.62);
                     const double sail = polygon(m, {{0.15, 0.9}, {0.15, -0.2}, {1.05, -0.2}});
                     if (z == 0) return unite({hull, mast, sail});
                     // Sails stay on the bottom layer; hull and mast stand out above them.
                     return unite(hull, mast);
                 },
                 pick(k, {Style::Stack, Style::Brick}));
         }});
    v.push_back({"trophy", 2, 5, [](const Ctx& k) {
                     return layered(
                         k, "trophy",
                         [](int z, V2 p) {
                             const V2 m = mirror_x(p);
                             // p.y - 0.9 is below 0 under the rim, so the intersection keeps the
                             // lower half of the ellipse: a bowl from y = 0.9 down to 0.9 - 1.15 =
                             // -0.25. The stem begins at -0.2 and so overlaps it by 0.05.
                             const double bowl = inter(ellipse(p, {0, 0.9}, 0.8, 1.15), p.y - 0.9);
                             const double stem = box(p, {0, -0.45}, 0.1, 0.25);
                             const double base = box(p, {0, -0.82}, 0.55, 0.12);
                             const double handle = arc(m, {0.8, 0.45}, 0.28, 0.07, 90, 110);
                             if (z == 0) return unite({bowl, stem, base, handle});
                             // Stem and handles are too narrow to carry more layers and are left
                             // out. The base stays in, but 0.05 shallower, so its edge cells drop
                             // out early.
                             return unite(bowl, base + 0.05);
                         },
                         pick(k, {Style::Brick, Style::Stack}));
                 }});
    v.push_back({"bell", 2, 5, [](const Ctx& k) {
                     return mound(
                         k, "bell",
                         [](V2 p) {
                             const double dome = circle(p, {0, 0.4}, 0.48);
                             // The skirt's top edge is as wide as the dome's diameter and lies at
                             // the height of its centre, so the outline runs on without a step.
                             // Changing the dome's 0.48 or 0.4 means changing both here.
                             const double skirt = polygon(
                                 p, {{-0.48, 0.4}, {0.48, 0.4}, {1.0, -0.55}, {-1.0, -0.55}});
                             const double lip = box(p, {0, -0.6}, 1.1, 0.1);
                             // The clapper's top is at -0.75 and the lip's underside at -0.7,
                             // which leaves a narrow gap that closes when the threshold rises.
                             const double clapper = circle(p, {0, -0.88}, 0.13);
                             return unite({dome, skirt, lip, clapper});
                         },
                         pick(k, {Style::Stack, Style::Brick}));
                 }});
    v.push_back({"lantern", 2, 5, [](const Ctx& k) {
                     return layered(
                         k, "lantern",
                         [](int z, V2 p) {
                             const double body = ellipse(p, {}, 1.1, 0.62);
                             // Folding y lets one box draw both caps. It covers 0.62 to 0.82, so
                             // it just touches the body, whose half height is 0.62.
                             const double caps = box({p.x, std::abs(p.y)}, {0, 0.72}, 0.45, 0.1);
                             const double cords = box(p, {0, 0}, 0.05, 1.0);
                             if (z == 0) return unite({body, caps, cords});
                             // Ribs run from top to bottom on the upper layers.
                             return body + 0.12 * std::abs(std::sin(p.x * kPi / 0.42));
                         },
                         pick(k, {Style::Stack, Style::Brick}));
                 }});
    // The only figure here open to levels of six layers.
    v.push_back(
        {"pine tree", 2, 6, [](const Ctx& k) {
             return mound(
                 k, "pine tree",
                 [](V2 p) {
                     double d = box(p, {0, -0.75}, 0.15, 0.25);
                     // Each tier is the height of its base and its half width, and rises 0.65 to
                     // its tip. The lowest runs from -0.55 to 0.1 and the next starts at -0.1, so
                     // they overlap by 0.2; the top tier ends at exactly 1.0, the board's edge.
                     const double tiers[3][2] = {{-0.55, 1.25}, {-0.1, 1.0}, {0.35, 0.7}};
                     for (const auto& t : tiers)
                         d = unite(d, polygon(p, {{-t[1], t[0]}, {t[1], t[0]}, {0, t[0] + 0.65}}));
                     return d;
                 },
                 pick(k, {Style::Brick, Style::Stack, Style::Stagger}));
         }});
    v.push_back({"mushroom", 2, 5, [](const Ctx& k) {
                     return layered(
                         k, "mushroom",
                         [](int z, V2 p) {
                             // -p.y is below 0 above the centre line, so only the upper half of
                             // the ellipse remains, with a flat underside. The stem reaches up to
                             // 0.05 and so runs into it.
                             const double cap = inter(ellipse(p, {0, 0}, 1.4, 0.95), -p.y);
                             const double stem = box(p, {0, -0.45}, 0.3, 0.5);
                             if (z == 0) return unite(cap, stem);
                             return cap;
                         },
                         pick(k, {Style::Stack, Style::Brick}));
                 }});
    v.push_back(
        {"apple", 2, 4, [](const Ctx& k) {
             return mound(
                 k, "apple",
                 [](V2 p) {
                     const V2 m = mirror_x(p);
                     // The two side circles leave notches on the centre line. The lower circle
                     // fills the bottom one, reaching -0.95, while the top one stays as the dip of
                     // the apple, at about y = 0.54. The stem starts at 0.5, just below the dip,
                     // and so is attached.
                     const double fruit =
                         unite(circle(m, {0.32, -0.1}, 0.72), circle(p, {0, -0.35}, 0.6));
                     const double stem = segment(p, {0, 0.5}, {0, 0.95}, 0.06);
                     const double leaf = ellipse(rot(m - V2{0.32, 0.82}, 30), {}, 0.3, 0.12);
                     return unite({fruit, stem, leaf});
                 },
                 pick(k, {Style::Brick, Style::Stack}));
         }});
    v.push_back({"sun", 2, 5, [](const Ctx& k) {
                     return layered(
                         k, "sun",
                         [](int z, V2 p) {
                             const V2 q = {p.x / 1.25, p.y};
                             const double disc = circle(q, {}, 0.5);
                             // The rays are on the bottom layer only; higher layers pile up on the
                             // disc.
                             if (z > 0) return disc;
                             double rays = 1e9;
                             // Rays start at 0.68 less their 0.07 of thickness, 0.61, which leaves
                             // a gap of 0.11 to the disc's edge at 0.5. Their ends are placed in
                             // the widened space of q, so they stretch along with the disc.
                             for (int i = 0; i < 8; ++i)
                                 rays = std::min(rays, segment(q, polar(0.68, 45.0 * i),
                                                               polar(0.95, 45.0 * i), 0.07));
                             return unite(disc, rays);
                         },
                         pick(k, {Style::Brick, Style::Stack}));
                 }});
    v.push_back({"snowflake", 2, 4,
                 [](const Ctx& k) {
                     // The lines have no thickness, so the field is the plain distance to the
                     // nearest one and is nowhere below 0. The drawing keeps its size, and the
                     // bottom threshold widens the strokes until the tile count is met. The limit
                     // of 150 tiles keeps them from running together.
                     return strokes(
                         k, "snowflake",
                         [](V2 p) {
                             const V2 q = {p.x / 1.2, p.y};
                             double d = 1e9;
                             for (int i = 0; i < 6; ++i) {
                                 const double a = 60.0 * i;
                                 d = std::min(d, segment(q, {}, polar(0.95, a), 0));
                                 const V2 b = polar(0.55, a);
                                 // Two twigs branch off 0.55 along the arm, 50 degrees to either
                                 // side of its own direction. On the upright arm they go from {0,
                                 // 0.55} to about {-0.21, 0.73} and {0.21, 0.73}.
                                 d = std::min(d, segment(q, b, b + polar(0.28, a - 50), 0));
                                 d = std::min(d, segment(q, b, b + polar(0.28, a + 50), 0));
                             }
                             return d;
                         },
                         Style::Stack, 1.0);
                 },
                 0, 150});
    v.push_back({"wheel", 2, 4,
                 [](const Ctx& k) {
                     return strokes(
                         k, "wheel",
                         [](V2 p) {
                             const V2 q = {p.x / 1.15, p.y};
                             double d = std::abs(len(q) - 0.85);
                             // Unlike the rim and spokes, the hub is a filled disc with values
                             // down to -0.1 at the centre, so its cells are taken before those of
                             // the strokes.
                             d = std::min(d, len(q) - 0.1);
                             // Each line runs right through the centre to the opposite rim, so
                             // four of them give eight spokes.
                             for (int i = 0; i < 4; ++i)
                                 d = std::min(d, segment(q, polar(0.85, 45.0 * i),
                                                         polar(0.85, 45.0 * i + 180), 0));
                             return d;
                         },
                         pick(k, {Style::Stack, Style::Brick}), 1.0);
                 },
                 0, 150});
    v.push_back({"smiling face", 2, 3,
                 [](const Ctx& k) {
                     // Made with layered, not strokes: the parts have a thickness of their own and
                     // the scale is fitted to the tile count, though the limit of 150 tiles still
                     // applies.
                     return layered(
                         k, "smiling face",
                         [](int z, V2 p) {
                             const V2 q = {p.x / 1.1, p.y};
                             const V2 m = mirror_x(q);
                             const double rim = ring(q, {}, 0.88, 0.1);
                             const double eyes = ellipse(m, {0.33, 0.3}, 0.1, 0.16);
                             const double mouth = arc(q, {0, 0.1}, 0.52, 0.08, 180, 55);
                             if (z == 0) return unite({rim, eyes, mouth});
                             // The mouth is left out above the bottom layer. The rim is set back
                             // by 0.03, which makes its cells give way a little sooner than those
                             // of the eyes.
                             return unite(eyes, rim + 0.03);
                         },
                         Style::Stack);
                 },
                 0, 150});
    v.push_back({"crown", 2, 5, [](const Ctx& k) {
                     return layered(
                         k, "crown",
                         [](int z, V2 p) {
                             const V2 m = mirror_x(p);
                             const double band = box(p, {0, -0.6}, 1.25, 0.25);
                             double spikes = 1e9;
                             // Measured at the mirrored point, three positions give five spikes,
                             // the middle one being its own mirror image.
                             for (double x : {0.0, 0.65, 1.2}) {
                                 // The exact comparison holds because x is copied straight from
                                 // the list's literal 0.0. A computed position would need a
                                 // tolerance.
                                 const double top = x == 0.0 ? 0.6 : 0.45;
                                 // The spikes stand on y = -0.35, the top of the band (-0.6 +
                                 // 0.25), so the two move together.
                                 spikes = std::min(
                                     spikes,
                                     polygon(m, {{x - 0.45, -0.35}, {x + 0.45, -0.35}, {x, top}}));
                                 // The ball's centre is 0.12 above the tip and its radius is 0.15,
                                 // so it overlaps the tip by 0.03 and stays joined.
                                 spikes = std::min(spikes, circle(m, {x, top + 0.12}, 0.15));
                             }
                             if (z == 0) return unite(band, spikes);
                             return unite(band, spikes + 0.1);
                         },
                         pick(k, {Style::Stack, Style::Brick}));
                 }});
    v.push_back({"anchor", 2, 4,
                 [](const Ctx& k) {
                     return strokes(
                         k, "anchor",
                         [](V2 p) {
                             const V2 m = mirror_x(p);
                             double d = segment(p, {0, 0.65}, {0, -0.85}, 0);
                             // The absolute difference turns the distance to a point into the
                             // distance to a circle of radius 0.14. Its lowest point, 0.68, is
                             // 0.03 above the shank's end, a gap that closes once the threshold
                             // passes 0.015.
                             d = std::min(d, std::abs(len(p - V2{0, 0.82}) - 0.14));
                             d = std::min(d, segment(p, {-0.5, 0.45}, {0.5, 0.45}, 0));
                             d = std::min(d, arc(p, {0, -0.15}, 0.75, 0, 180, 68));
                             // Only the tips use the mirrored point; the other strokes already
                             // cross or follow the centre line.
                             d = std::min(d, segment(m, {0.72, -0.35}, {0.95, -0.05}, 0));
                             return d;
                         },
                         Style::Stack, 1.0);
                 },
                 0, 150});
    v.push_back({"shield", 2, 5, [](const Ctx& k) {
                     return layered(
                         k, "shield",
                         [](int z, V2 p) {
                             const double shield = polygon(p, {{-1.0, 0.9},
                                                               {1.0, 0.9},
                                                               {1.0, 0.05},
                                                               {0.6, -0.55},
                                                               {0, -0.95},
                                                               {-0.6, -0.55},
                                                               {-1.0, 0.05}});
                             const double cross =
                                 unite(box(p, {0, 0.0}, 0.12, 0.7), box(p, {0, 0.3}, 0.62, 0.12));
                             if (z == 0) return shield;
                             // The first part is below 0 where the shield's value lies between
                             // -0.22 and -0.02, which is a border just inside the edge: -0.12
                             // gives -0.1, while -0.3 gives 0.08 and falls outside. Border and
                             // cross are raised, with the ground between them one layer lower.
                             if (z == 1) return unite(std::abs(shield + 0.12) - 0.1, cross);
                             // Further layers build up the cross alone.
                             return cross;
                         },
                         Style::Stack);
                 }});
    v.push_back(
        {"bat", 2, 4, [](const Ctx& k) {
             return layered(
                 k, "bat",
                 [](int z, V2 p) {
                     const V2 m = mirror_x(p);
                     // The half wing closes along x = 0, from y = -0.25 to 0.3. The body covers
                     // that seam, as it reaches from -0.42 to 0.42 there.
                     const double wing = polygon(m, {{0, 0.3},
                                                     {0.8, 0.55},
                                                     {1.45, 0.75},
                                                     {1.25, 0.0},
                                                     {1.0, 0.15},
                                                     {0.75, -0.2},
                                                     {0.5, -0.02},
                                                     {0.25, -0.4},
                                                     {0, -0.25}});
                     const double body =
                         unite(ellipse(p, {0, 0}, 0.22, 0.42), circle(p, {0, 0.45}, 0.2));
                     const double ears = polygon(m, {{0.05, 0.55}, {0.2, 0.55}, {0.2, 0.85}});
                     if (z == 0) return unite({wing, body, ears});
                     // Setting the wings back by 0.2 leaves only their broad inner parts to
                     // compete with the body, so the thin tips stay one layer high.
                     return unite(body, wing + 0.2);
                 },
                 pick(k, {Style::Stack, Style::Brick}));
         }});
    v.push_back({"umbrella", 2, 4, [](const Ctx& k) {
                     return layered(
                         k, "umbrella",
                         [](int z, V2 p) {
                             const V2 m = mirror_x(p);
                             // -0.1 - p.y is below 0 above y = -0.1, so this keeps the upper half
                             // of the ellipse, a dome up to y = 0.9.
                             double canopy = inter(ellipse(p, {0, -0.1}, 1.4, 1.0), -0.1 - p.y);
                             // The two mirrored circles reach up to y = 0.05 and bite 0.15 out of
                             // the straight hem, leaving points at x = 0 and about 0.93 on each
                             // side.
                             canopy = cut(canopy, circle(m, {0.47, -0.2}, 0.25));
                             canopy = cut(canopy, circle(m, {1.4, -0.2}, 0.25));
                             const double shaft = segment(p, {0, 0.95}, {0, -0.75}, 0.05);
                             const double hook = arc(p, {0.2, -0.75}, 0.2, 0.05, 180, 90);
                             if (z == 0) return unite({canopy, shaft, hook});
                             // The ribs, where the sine is 0, lie at x = 0 and 0.95, close to the
                             // points of the hem. Halfway, near 0.475, cells are set back by 0.15.
                             // Changing the scallops calls for a new divisor here.
                             return canopy + 0.15 * std::abs(std::sin(p.x * kPi / 0.95));
                         },
                         pick(k, {Style::Stack, Style::Brick}));
                 }});
    v.push_back({"dragonfly", 2, 4, [](const Ctx& k) {
                     return layered(
                         k, "dragonfly",
                         [](int z, V2 p) {
                             const V2 m = mirror_x(p);
                             const double body = unite(segment(p, {0, 0.7}, {0, -0.95}, 0.07),
                                                       circle(p, {0, 0.78}, 0.14));
                             // The front and rear wings tilt by opposite angles, each about its
                             // own centre because the shift comes before the turn.
                             const double wings =
                                 unite(ellipse(rot(m - V2{0.75, 0.38}, 8), {}, 0.68, 0.17),
                                       ellipse(rot(m - V2{0.68, 0.0}, -8), {}, 0.6, 0.15));
                             if (z == 0) return unite(body, wings);
                             // The slender body keeps its rank while the wings are set back by
                             // 0.1, so their edges stay on the bottom layer.
                             return unite(body, wings + 0.1);
                         },
                         Style::Stack);
                 }});
    v.push_back(
        {"cactus", 2, 4, [](const Ctx& k) {
             return mound(
                 k, "cactus",
                 [](V2 p) {
                     const V2 m = mirror_x(p);
                     // Subtracting 0.06 pushes the outline out by that much, to a half width of
                     // 0.28, and also ranks the trunk deeper, so the upper layers favour it over
                     // the arms.
                     const double trunk = box(p, {0, 0}, 0.22, 0.85) - 0.06;
                     // The arm starts at x = 0.2, inside the trunk, goes out to 0.7 and turns up;
                     // the mirrored point gives both arms.
                     const double arm = path(m, {{0.2, -0.15}, {0.7, -0.15}, {0.7, 0.55}}, 0.14);
                     const double pot = box(p, {0, -0.85}, 0.6, 0.12);
                     return unite({trunk, arm, pot});
                 },
                 Style::Stack);
         }});
}

} // namespace levelgen
