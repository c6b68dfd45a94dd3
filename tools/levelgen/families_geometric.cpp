// Geometric shapes and buildings.
#include "design_kit.h"

#include <cmath>

namespace levelgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Negative inside, zero on the outline and positive outside, like the other shape fields used
// here. The bracket is the sum of the two axis fractions less one, and multiplying by b makes it a
// true length along the vertical axis only. With a = 1.5 and b = 1, the point (0, 1.5) gives 0.5,
// but (3, 0) gives 1 although it lies 1.5 past the tip. Both a and b must be above zero.
double diamond(V2 p, double a, double b) {
    return (std::abs(p.x) / a + std::abs(p.y) / b - 1) * b;
}

} // namespace

// Appends to v and leaves earlier entries alone. Nothing is designed here: each entry holds a
// function that builds a Design from a Ctx when it is called. Shapes passed to mound take only a
// point, while those passed to layered also take the layer z, counted from 0 at the bottom. The
// shape functions outlive the builder call that makes them, so values they need, such as a, points
// or n, are captured by copy. Adding to a field shrinks its shape and subtracting grows it.
void add_geometric(std::vector<Family>& v) {
    v.push_back({"pyramid", 3, 6, [](const Ctx& k) {
                     // Tall enough for its layers: every layer of bricks loses a row.
                     const double a = k.layers >= 5 ? 0.9 : (k.variant % 2 ? 1.0 : 1.5);
                     // The half width a is 0.9 from five layers up; below that, odd variants get
                     // 1.0 and even ones 1.5.
                     return mound(
                         k, "pyramid", [a](V2 p) { return box(p, {}, a, 0.9); },
                         pick(k, {Style::Brick, Style::Stack, Style::Weave}));
                 }});
    v.push_back({"diamond", 2, 6, [](const Ctx& k) {
                     return mound(
                         k, "diamond", [](V2 p) { return diamond(p, 1.5, 1.0); },
                         pick(k, {Style::Brick, Style::Stagger, Style::HShift}));
                 }});
    v.push_back({"dome", 2, 6, [](const Ctx& k) {
                     return mound(
                         k, "dome", [](V2 p) { return ellipse(p, {}, 1.35, 1.0); },
                         pick(k, {Style::Weave, Style::Brick, Style::Stagger}));
                 }});
    v.push_back({"ring", 2, 4, [](const Ctx& k) {
                     // Taking the absolute value turns the filled ellipse into its outline, and
                     // subtracting 0.18 thickens that to a band reaching 0.18 to either side.
                     return mound(
                         k, "ring", [](V2 p) { return std::abs(ellipse(p, {}, 1.3, 0.9)) - 0.18; },
                         pick(k, {Style::Stack, Style::Brick, Style::Stagger}));
                 }});
    v.push_back({"target", 2, 5, [](const Ctx& k) {
                     return mound(
                         k, "target",
                         [](V2 p) {
                             // Dividing x by 1.3 stretches the circles sideways. In this measure
                             // the outer ring runs from 0.71 to 0.99 and the bull's eye ends at
                             // 0.35, which leaves a clear gap of 0.36 between them.
                             const double r = len({p.x / 1.3, p.y});
                             return unite(std::abs(r - 0.85) - 0.14, r - 0.35);
                         },
                         pick(k, {Style::Brick, Style::Stack}));
                 }});
    v.push_back({"cross", 2, 6, [](const Ctx& k) {
                     return mound(
                         k, "cross",
                         [](V2 p) { return unite(box(p, {}, 0.28, 1), box(p, {}, 1.2, 0.28)); },
                         pick(k, {Style::Brick, Style::Stack, Style::HShift}));
                 }});
    v.push_back({"saltire", 2, 5, [](const Ctx& k) {
                     return mound(
                         k, "saltire",
                         [](V2 p) {
                             // Only the two right-hand arms are described; folding the left side
                             // onto the right supplies the other two. All of them start at the
                             // origin, so they join in the middle.
                             const V2 m = mirror_x(p);
                             return unite(segment(m, {0, 0}, {1.3, 0.85}, 0.2),
                                          segment(m, {0, 0}, {1.3, -0.85}, 0.2));
                         },
                         pick(k, {Style::Stack, Style::HShift}));
                 }});
    v.push_back({"star", 2, 5,
                 [](const Ctx& k) {
                     const int points = k.variant % 2 ? 6 : 5;
                     return mound(
                         k, points == 5 ? "five-pointed star" : "six-pointed star",
                         [points](V2 p) {
                             // With a point at the top, five points reach 1.1 above the centre but
                             // only about 0.89 below it (1.1 times the cosine of 36 degrees).
                             // Lowering the centre by 0.08 evens this out to about 1.02 and 0.97.
                             // Six points are balanced already and stay at 0.
                             return star({p.x / 1.25, p.y}, {0, points == 5 ? -0.08 : 0}, points,
                                         1.1, 0.55);
                         },
                         pick(k, {Style::Stack, Style::Brick}));
                 },
                 120});
    v.push_back({"hexagon", 2, 6, [](const Ctx& k) {
                     return mound(
                         k, "hexagon",
                         [](V2 p) {
                             return ngon({p.x / 1.2, p.y}, {}, 6, 1.0, 30);
                         },
                         pick(k, {Style::Stagger, Style::Brick, Style::Weave}));
                 }});
    v.push_back({"octagon ring", 2, 5, [](const Ctx& k) {
                     return mound(
                         k, "octagon ring",
                         [](V2 p) {
                             const V2 q = {p.x / 1.3, p.y};
                             // Both octagons use the same stretched point and the same turn, so
                             // their sides stay parallel and the band keeps an even look. The 22.5
                             // is half the 45 degrees between neighbouring corners.
                             return cut(ngon(q, {}, 8, 1.0, 22.5), ngon(q, {}, 8, 0.5, 22.5));
                         },
                         pick(k, {Style::Brick, Style::Stack}));
                 }});
    v.push_back(
        {"hourglass", 2, 5, [](const Ctx& k) {
             return mound(
                 k, "hourglass",
                 [](V2 p) {
                     // Folding y lets one funnel serve as both the upper and the lower half. It
                     // stops at 0.05 from the middle, so the strip between the two halves would
                     // stay empty without the small box, which is measured from the unfolded p and
                     // forms the neck.
                     const V2 q = {p.x, std::abs(p.y)};
                     return unite(
                         polygon(q, {{-1.0, 0.95}, {1.0, 0.95}, {0.12, 0.05}, {-0.12, 0.05}}),
                         box(p, {}, 0.15, 0.15));
                 },
                 pick(k, {Style::Stack, Style::Brick}));
         }});
    v.push_back({"twin peaks", 2, 5, [](const Ctx& k) {
                     return mound(
                         k, "twin peaks",
                         [](V2 p) {
                             const V2 m = mirror_x(p);
                             // The inner foot lies at -0.1, past the mirror line, so the two peaks
                             // overlap instead of just touching. Their slopes meet at a height of
                             // about -0.69, and the bar below, whose top is at -0.6, fills the
                             // valley up a little.
                             return unite(polygon(m, {{-0.1, -0.9}, {1.5, -0.9}, {0.75, 0.9}}),
                                          box(p, {0, -0.75}, 0.8, 0.15));
                         },
                         pick(k, {Style::Brick, Style::Stagger}));
                 }});
    v.push_back(
        {"four mounds", 3, 6, [](const Ctx& k) {
             return mound(
                 k, "four mounds",
                 [](V2 p) {
                     const V2 m = {std::abs(p.x), std::abs(p.y)};
                     // One ellipse, folded in both axes, gives all four mounds. It stops at x =
                     // 0.25 and y = 0.06, so the mounds stay apart from one another and from the
                     // small block in the centre.
                     return unite(ellipse(m, {0.8, 0.48}, 0.55, 0.42), box(p, {}, 0.12, 0.12));
                 },
                 pick(k, {Style::Brick, Style::Weave}));
         }});
    v.push_back({"checkerboard", 3, 5, [](const Ctx& k) {
                     // The constant shape is only a placeholder to get a Design with its name and
                     // style set; the real field replaces it below.
                     Design d = mound(
                         k, "checkerboard", [](V2) { return 0.0; }, Style::Stack);
                     // Blocks of two by two tiles, every other block left out; the kept
                     // blocks rise as towers.
                     const Frame* fr = k.frame;
                     // The field works out columns and rows from p with no scale factor, so the
                     // scale is pinned to 1 to keep the blocks aligned with the grid.
                     d.fixedScale = 1.0;
                     // The frame pointer is copied into the field, so the frame must stay alive
                     // for as long as the design's field is used. The layer number is ignored,
                     // which gives every layer the same blocks.
                     d.field = [fr](int, V2 p) {
                         const double col = p.x * fr->halfHeight / kColumnAspect;
                         const double row = -p.y * fr->halfHeight;
                         // A block is four units wide, and the added 1 makes block 0 run from -1
                         // up to, but not including, 3. The floor matters left of that: col = -2
                         // gives -0.25 and so block -1, whereas a bare cast would round towards
                         // zero and merge it into block 0.
                         const int bc = static_cast<int>(std::floor((col + 1) / 4.0));
                         const int br = static_cast<int>(std::floor((row + 1) / 4.0));
                         // Comparing with 0 rather than 1 also handles negative sums, since -1 % 2
                         // is -1 in C++.
                         if ((bc + br) % 2 != 0) return kNever;
                         // The small distance term favours cells near the centre where the box
                         // alone would hardly tell them apart.
                         return box(p, {}, 1.4, 0.9) + 0.01 * len(p);
                     };
                     d.weights = geometric(k.layers, 0.8);
                     return d;
                 }});
    v.push_back({"nested squares", 2, 4, [](const Ctx& k) {
                     return mound(
                         k, "nested squares",
                         [](V2 p) {
                             const double b = box(p, {}, 1.3, 0.9);
                             const double inner = box(p, {}, 0.75, 0.42);
                             // The outer band is moved inwards by 0.1, so it covers 0.22 inside
                             // the box but only 0.02 outside it. The inner band lies evenly, 0.12
                             // to each side of its outline. That leaves a gap of 0.21 at the sides
                             // and 0.14 above and below.
                             return unite(std::abs(b + 0.1) - 0.12, std::abs(inner) - 0.12);
                         },
                         pick(k, {Style::Stack, Style::Brick}));
                 }});
    v.push_back(
        {"mountains", 2, 5, [](const Ctx& k) {
             return mound(
                 k, "mountain range",
                 [](V2 p) {
                     const V2 m = mirror_x(p);
                     // The middle peak straddles the axis and is measured from p; the side peak is
                     // measured from the folded m and so appears twice. Their feet overlap between
                     // 0.2 and 0.95, which makes one connected range.
                     const double middle = polygon(p, {{-0.95, -0.85}, {0.95, -0.85}, {0, 0.92}});
                     const double side = polygon(m, {{0.2, -0.85}, {1.6, -0.85}, {0.9, 0.45}});
                     return unite({middle, side, box(p, {0, -0.75}, 1.5, 0.12)});
                 },
                 pick(k, {Style::Brick, Style::Stagger, Style::Stack}));
         }});
    v.push_back({"arrow", 2, 5, [](const Ctx& k) {
                     return mound(
                         k, "arrow",
                         [](V2 p) {
                             const double head = polygon(p, {{-1.1, 0.05}, {1.1, 0.05}, {0, 0.95}});
                             // The shaft ends at -0.45 + 0.5 = 0.05, exactly the base line of the
                             // head. Move one and the other has to follow, or a gap opens.
                             const double shaft = box(p, {0, -0.45}, 0.3, 0.5);
                             return unite(head, shaft);
                         },
                         pick(k, {Style::Stack, Style::Brick}));
                 }});
    v.push_back({"crescent", 2, 4, [](const Ctx& k) {
                     return mound(
                         k, "crescent",
                         [](V2 p) {
                             // The circle taken away reaches from y = -0.4 to 1.3, so it breaks
                             // through the top. What remains is 0.6 thick at the bottom and tapers
                             // into two horns pointing up.
                             return cut(circle(p, {0, 0}, 1.0), circle(p, {0, 0.45}, 0.85));
                         },
                         pick(k, {Style::Brick, Style::Stack}));
                 }});
    v.push_back({"gem", 2, 5, [](const Ctx& k) {
                     return mound(
                         k, "gem",
                         [](V2 p) {
                             return polygon(
                                 p,
                                 {{-0.6, 0.8}, {0.6, 0.8}, {1.25, 0.3}, {0, -0.95}, {-1.25, 0.3}});
                         },
                         pick(k, {Style::Brick, Style::Stagger}));
                 }});
    v.push_back({"infinity", 2, 4, [](const Ctx& k) {
                     return mound(
                         k, "infinity",
                         [](V2 p) {
                             // One loop is mirrored into two. Its middle line passes 0.68 - 0.55 =
                             // 0.13 from the axis, so offset and radius belong together: a larger
                             // offset alone pulls the loops apart.
                             return ring(mirror_x(p), {0.68, 0}, 0.55, 0.16);
                         },
                         pick(k, {Style::Stack, Style::Brick}));
                 }});
    v.push_back({"stairs", 3, 6, [](const Ctx& k) {
                     // A flight of steps rising to the right: each layer ends further left.
                     const int n = k.layers;
                     Design d = layered(
                         k, "stairs",
                         [n](int z, V2 p) {
                             // The right edge stays at 1.35 while the left edge moves right with
                             // each layer. With four layers it lies at -1.35, -0.725, -0.1 and
                             // 0.525. As z stays below n, it never gets past 1.15 and the box
                             // keeps a positive width. The factor 2.5 also makes the division a
                             // floating-point one.
                             const double left = -1.35 + 2.5 * z / n;
                             return box(p, {(left + 1.35) / 2, 0}, (1.35 - left) / 2, 0.75);
                         },
                         Style::Stack);
                     d.symmetric = false;
                     // The list is emptied first because the loop appends. Lower layers are wider
                     // and get more weight: four layers give 4, 3, 2, 1.
                     d.weights.clear();
                     for (int z = 0; z < n; ++z) d.weights.push_back(n - z);
                     return d;
                 }});
    v.push_back({"spiral", 2, 4, [](const Ctx& k) {
                     // A square spiral winding in to the centre, higher towards its heart.
                     Design d = layered(
                         k, "square spiral",
                         [](int z, V2 p) {
                             // This is the distance to a line without thickness, and it hides the
                             // Design of the same name outside. Neighbouring turns are 0.4 apart
                             // in y, so changing one corner means checking the turns beside it.
                             const double d = path(p,
                                                   {{-1.45, -0.85},
                                                    {1.45, -0.85},
                                                    {1.45, 0.85},
                                                    {-1.05, 0.85},
                                                    {-1.05, -0.45},
                                                    {1.05, -0.45},
                                                    {1.05, 0.45},
                                                    {-0.6, 0.45},
                                                    {-0.6, -0.05},
                                                    {0.55, -0.05}},
                                                   0);
                             // The surcharge grows with both layer and distance from the centre.
                             // On layer 2 it is about 0.20 at the outer end of the path but only
                             // 0.07 at the inner end, so upper layers gather near the heart. Layer
                             // 0 follows the plain path.
                             return d + 0.06 * z * len(p);
                         },
                         Style::Stack);
                     d.fixedScale = 1.0;
                     d.symmetric = false;
                     return d;
                 }});
    v.push_back({"yin yang", 2, 4, [](const Ctx& k) {
                     Design d = layered(
                         k, "yin and yang",
                         [](int z, V2 p) {
                             const V2 q = {p.x / 1.05, p.y};
                             // The dark half with its light eye; the light half is the rest of
                             // the disc. A gap of one cell parts the halves.
                             double dark = inter(circle(q, {}, 1), q.x);
                             dark = unite(dark, circle(q, {0, 0.5}, 0.5));
                             dark = cut(dark, circle(q, {0, -0.5}, 0.5));
                             const double eyes =
                                 unite(circle(q, {0, 0.5}, 0.14), circle(q, {0, -0.5}, 0.14));
                             const double disc = circle(q, {}, 1);
                             // Tested before the layers are told apart, so the gap stays open on
                             // all of them. It covers 0.07 to each side of the dark half's
                             // outline, which includes its outer rim.
                             if (std::abs(dark) < 0.07) return kNever;
                             // The bottom layer holds both halves with both eyes left open. Higher
                             // layers build only on the dark half, drawn in by 0.05 more each
                             // time.
                             if (z == 0) return cut(disc, eyes);
                             return cut(dark, eyes) + 0.05 * z;
                         },
                         Style::Stack);
                     d.symmetric = false;
                     return d;
                 }});
    v.push_back({"arch bridge", 3, 6, [](const Ctx& k) {
                     return layered(
                         k, "arch bridge",
                         [](int z, V2 p) {
                             const V2 m = mirror_x(p);
                             const double deck = box(p, {0, 0.45}, 1.5, 0.25);
                             double arches = box(p, {0, -0.2}, 1.5, 0.7);
                             // The arches are ellipses centred on the bottom edge at -0.9, so just
                             // their upper halves cut into the box and the openings reach the
                             // ground. The middle one ends at x = 0.45 and the side one starts at
                             // 0.7, leaving a pier of 0.25 between them.
                             arches = cut(arches, ellipse(m, {0, -0.9}, 0.45, 0.85));
                             arches = cut(arches, ellipse(m, {1.0, -0.9}, 0.3, 0.6));
                             const double towers = box(m, {1.15, 0.5}, 0.25, 0.45);
                             // The arches carry the deck and the deck covers them from layer 1;
                             // from layer 2 on only the towers go up. The towers are part of every
                             // layer, so they have support all the way.
                             if (z == 0) return unite(arches, towers);
                             if (z == 1) return unite(deck, towers);
                             return towers;
                         },
                         pick(k, {Style::Brick, Style::Stack}));
                 }});
    v.push_back({"fortress", 3, 6, [](const Ctx& k) {
                     return layered(
                         k, "fortress",
                         [](int z, V2 p) {
                             const V2 m = {std::abs(p.x), std::abs(p.y)};
                             const double wall = std::abs(box(p, {}, 1.1, 0.68)) - 0.1;
                             // The tower centre is the corner of the wall's box, and the double
                             // fold puts one on each of the four corners. Changing the wall's size
                             // means changing both places.
                             const double towers = circle(m, {1.1, 0.68}, 0.28);
                             const double keep = box(p, {}, 0.25, 0.2);
                             if (z == 0) return unite({wall, towers, keep});
                             // On this layer the wall narrows from 0.1 to 0.05 on each side of its
                             // line, while the tower radius goes from 0.28 to 0.33. Above it the
                             // wall is gone and the towers are back at 0.28.
                             if (z == 1) return unite({wall + 0.05, towers - 0.05, keep});
                             return unite(towers, keep + 0.05);
                         },
                         pick(k, {Style::Stack, Style::Brick}));
                 }});
    v.push_back({"torii gate", 3, 5,
                 [](const Ctx& k) {
                     return layered(
                         k, "torii gate",
                         [](int z, V2 p) {
                             const V2 m = mirror_x(p);
                             // The slight slope term makes the ends of the top bar the weakest
                             // part, up to 0.029 at x = 1.45, so they are the first to go.
                             const double top = box(p, {0, 0.78}, 1.45, 0.1) + 0.02 * m.x;
                             const double beam = box(p, {0, 0.38}, 1.15, 0.08);
                             const double posts = box(m, {0.75, -0.15}, 0.12, 0.85);
                             if (z == 0) return unite({top, beam, posts});
                             // The lower beam exists on the bottom layer only. The posts are 0.12
                             // wide to each side, so they thin out quickly: an offset of 0.1 on
                             // layer 2 leaves 0.02, and 0.15 on layer 3 leaves nothing.
                             return unite(top, posts + 0.05 * z);
                         },
                         Style::Stack);
                 },
                 0, 170});
    v.push_back(
        {"colonnade", 3, 5, [](const Ctx& k) {
             return layered(
                 k, "colonnade",
                 [](int z, V2 p) {
                     const V2 m = mirror_x(p);
                     const double roof = polygon(p, {{-1.45, 0.55}, {1.45, 0.55}, {0, 0.98}});
                     const double base = box(p, {0, -0.85}, 1.4, 0.1);
                     // A start value larger than any real distance, so the first column always
                     // replaces it. The three positions give five columns, because the one at 0 is
                     // its own mirror image.
                     double cols = 1e9;
                     for (double x : {0.0, 0.55, 1.1})
                         cols = std::min(cols, box(m, {x, -0.15}, 0.1, 0.65));
                     if (z == 0) return unite({roof, base, cols});
                     return unite(roof + 0.03 * z, cols + 0.03 * z);
                 },
                 Style::Stack);
         }});
    v.push_back({"pagoda", 4, 6, [](const Ctx& k) {
                     return layered(
                         k, "pagoda",
                         [](int z, V2 p) {
                             // Storeys narrowing upwards, each under a roof with upturned eaves;
                             // the upper layers keep to the middle of every storey.
                             double d = box(p, {0, 0.9}, 0.06, 0.1);
                             for (int i = 0; i < 4; ++i) {
                                 // Each storey is 0.44 high and its roof ends at y + 0.44, which
                                 // is where the next one begins. The half width w shrinks from 1.4
                                 // to 0.56, and with it the body from 1.05 to 0.21. The last roof
                                 // ends at 0.91, inside the spire that starts at 0.8.
                                 const double y = -0.85 + 0.44 * i;
                                 const double w = 1.4 - 0.28 * i;
                                 d = unite(d, box(p, {0, y + 0.12}, w - 0.35, 0.12));
                                 d = unite(d, polygon(p, {{-w, y + 0.26},
                                                          {w, y + 0.26},
                                                          {w - 0.3, y + 0.44},
                                                          {-w + 0.3, y + 0.44}}));
                             }
                             // Only the sideways distance counts, so upper layers get narrower but
                             // keep the full height of the tower.
                             return d + 0.08 * z * std::abs(p.x);
                         },
                         pick(k, {Style::Stack, Style::Stagger}));
                 }});
    v.push_back({"castle", 3, 6, [](const Ctx& k) {
                     return layered(
                         k, "castle",
                         [](int z, V2 p) {
                             const V2 m = mirror_x(p);
                             double wall = box(p, {0, -0.4}, 1.35, 0.5);
                             // Battlements along the top of the wall.
                             const double merlon =
                                 std::abs(std::fmod(m.x + 100.25, 0.5) - 0.25) - 0.1;
                             // The strip starts at 0.08, just below the wall's top at 0.1, so the
                             // merlons are joined to the wall.
                             wall = unite(wall, inter(box(p, {0, 0.18}, 1.35, 0.1), merlon));
                             const double gate = box(p, {0, -0.7}, 0.2, 0.25);
                             const double keep = box(p, {0, 0.15}, 0.35, 0.8);
                             const double towers = box(m, {1.2, 0.0}, 0.2, 0.9);
                             if (z == 0) return unite(cut(wall, gate), unite(keep, towers));
                             // The wall and its battlements stay on the bottom layer. Keep and
                             // towers go on upwards, drawn in by 0.03 per layer.
                             return unite(cut(keep, gate), towers) + 0.03 * z;
                         },
                         pick(k, {Style::Stack, Style::Brick}));
                 }});
    v.push_back({"house", 2, 5, [](const Ctx& k) {
                     return layered(
                         k, "house",
                         [](int z, V2 p) {
                             const double roof = polygon(p, {{-1.3, 0.15}, {1.3, 0.15}, {0, 0.95}});
                             const double body = box(p, {0, -0.4}, 0.95, 0.5);
                             const double door = box(p, {0, -0.6}, 0.16, 0.3);
                             const double chimney = box(p, {0.7, 0.6}, 0.1, 0.3);
                             // The door is cut from the body before the roof and chimney are
                             // added, so it cannot bite into them. It starts at -0.9 like the
                             // body, which leaves it open at the ground.
                             const double house = unite(roof, unite(cut(body, door), chimney));
                             // Upper layers carry just the roof and a chimney grown by 0.02, so
                             // the walls stay one layer high.
                             return z == 0 ? house : unite(roof, chimney - 0.02);
                         },
                         pick(k, {Style::Stack, Style::Brick}));
                 }});
}

} // namespace levelgen
