/*
 * Draws the 34 faces of a style as Cairo paths, text and emoji, and packs them into one atlas
 * image per style. Drawing code works in a fixed 128 × 148 box; bake_faces moves that box from
 * cell to cell, and draw_tile scales it onto a tile body. draw_face clips to the box, paints the
 * ivory ground, then picks a drawing by index: 0–8 characters, 9–17 circles, 18–26 bamboo, 27–33
 * honours, or an emoji for the other styles. Shapes are painted back to front, so the order of
 * calls decides what hides what.
 */
#include "faces.h"

#include <array>
#include <cmath>
#include <functional>
#include <stdexcept>

namespace artbake {

namespace {

// This is both the ground and the light detail colour inside circles and sticks, so those details
// look like bare tile. Changing it changes both.
const Rgb kIvory = Rgb::hex(0xF8F1DE);
const Rgb kIvoryEdge = Rgb::hex(0xE9DEC2);
const Rgb kInk = Rgb::hex(0x1B2A55); // numerals and winds
const Rgb kRed = Rgb::hex(0xC62430);
const Rgb kGreen = Rgb::hex(0x17814A);
const Rgb kBlue = Rgb::hex(0x1F4EA0);

// Animals: faces and whole bodies, chosen to differ in colour and outline at a small size.
const std::vector<char32_t> kAnimals = {
    0x1F436, 0x1F431, 0x1F42D, 0x1F439, 0x1F430, 0x1F98A, 0x1F43B, 0x1F43C, 0x1F428,
    0x1F42F, 0x1F981, 0x1F42E, 0x1F437, 0x1F438, 0x1F435, 0x1F414, 0x1F427, 0x1F426,
    0x1F424, 0x1F986, 0x1F989, 0x1F434, 0x1F984, 0x1F41D, 0x1F41B, 0x1F98B, 0x1F40C,
    0x1F41E, 0x1F422, 0x1F40D, 0x1F419, 0x1F980, 0x1F420, 0x1F42C};

// Summer things: sun and sea, fruit, drinks, beach wear and toys. Pale ones are few, since
// they stand out less from the ivory face.
const std::vector<char32_t> kSummer = {
    0x2600,  0x1F30A, 0x1F3D6, 0x1F349, 0x1F366, 0x1F379, 0x1F334, 0x1F576, 0x1F459,
    0x1FA74, 0x1F3C4, 0x1F41A, 0x1F34D, 0x1F965, 0x1F33A, 0x1F33B, 0x1F353, 0x1F352,
    0x1F96D, 0x1F34B, 0x26F5,  0x1F6A4, 0x1F3A3, 0x1FA81, 0x1F433, 0x1F9C3, 0x1F308,
    0x2B50,  0x1F367, 0x1F93F, 0x1F452, 0x1F6DF, 0x1F9A9, 0x1F34C};

} // namespace

void draw_blank_face(cairo_t* cr) {
    // Flat ivory: the renderer lights the tile, and flat areas keep the atlas small.
    set_rgb(cr, kIvory);
    // cairo_paint fills the whole clip region, not just the face box, so the caller has to clip
    // first, as draw_face does.
    cairo_paint(cr);
    // A soft bevel towards the edge, then the thin rounded line printed around the face.
    cairo_set_line_width(cr, 4);
    set_rgb(cr, kIvoryEdge, 0.9);
    rounded_rect(cr, 2, 2, kFaceW - 4, kFaceH - 4, 16);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 1.6);
    set_rgb(cr, Rgb::hex(0xBFAE86), 0.75);
    // This line covers 5.7 to 7.3 from the edge and the white one after it 8 to 9, so the two stay
    // apart and read as a printed groove.
    rounded_rect(cr, 6.5, 6.5, kFaceW - 13, kFaceH - 13, 12);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 1);
    set_rgb(cr, {1, 1, 1}, 0.7);
    rounded_rect(cr, 8.5, 8.5, kFaceW - 17, kFaceH - 17, 10);
    cairo_stroke(cr);
}

namespace {

void glyph(cairo_t* cr, const Font& font, double size, const char* text, double cx, double cy,
           const Rgb& c) {
    // The text call adds outlines to the current path, so anything left there would be filled
    // along with the glyph.
    cairo_new_path(cr);
    text_path_centred(cr, font, size, text, cx, cy);
    set_rgb(cr, c);
    cairo_fill(cr);
}

void corner_index(cairo_t* cr, const Fonts& fonts, const char* text, const Rgb& c) {
    cairo_new_path(cr);
    // Align::left puts the left edge of the ink, not the pen, at x = 12, so labels with different
    // side bearings start at the same place.
    text_path_centred(cr, fonts.latin_bold(), 22, text, 12, 24, Align::left);
    set_rgb(cr, c, 0.85);
    cairo_fill(cr);
}

// --- characters ------------------------------------------------------------------------------

void characters(cairo_t* cr, const Fonts& fonts, int n) {
    // n has to be 1 to 9, as it indexes this table without a check; draw_face passes index + 1 for
    // indices below 9.
    static const char* numerals[] = {"一", "二", "三", "四", "五", "六", "七", "八", "九"};
    Font serif = fonts.tile_serif();
    glyph(cr, serif, 66, numerals[n - 1], 66, n == 1 ? 44 : 43, kInk);
    glyph(cr, serif, 62, "萬", 64, 105, kRed);
    corner_index(cr, fonts, std::to_string(n).c_str(), kInk);
}

// --- circles ---------------------------------------------------------------------------------

void dot(cairo_t* cr, double cx, double cy, double r, const Rgb& c) {
    // cairo_arc draws a straight line from the current point if there is one, so the path must
    // start empty. The later arcs each follow a fill or stroke, which clears it.
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    // The small inner circle sits up and to the left of the centre, so the light seems to come
    // from there. It stays inside the outer circle: its centre is about 0.42 r away and its radius
    // is 0.1 r.
    cairo_pattern_t* p =
        cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.3, r * 0.1, cx, cy, r);
    add_stop(p, 0, c.lighter(0.25));
    add_stop(p, 1, c.darker(0.1));
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    // The context took its own reference in cairo_set_source, so ours can be dropped while the
    // pattern is still the source.
    cairo_pattern_destroy(p);
    set_rgb(cr, c.darker(0.35));
    // The minimum of 1 takes over below r = 12.5. The smallest circle drawn here, r = 13, gets
    // 1.04.
    cairo_set_line_width(cr, std::max(1.0, r * 0.08));
    cairo_stroke(cr);
    cairo_set_line_width(cr, r * 0.13);
    set_rgb(cr, kIvory);
    cairo_arc(cr, cx, cy, r * 0.64, 0, 2 * M_PI);
    cairo_stroke(cr);
    // Eight little notches on the ring, like the printed coins.
    for (int i = 0; i < 8; ++i) {
        double a = i * M_PI / 4;
        // A notch reaches from 0.55 r to 0.73 r while the ring covers 0.575 r to 0.705 r, so each
        // notch cuts right across the ring.
        cairo_arc(cr, cx + std::cos(a) * r * 0.64, cy + std::sin(a) * r * 0.64, r * 0.09, 0,
                  2 * M_PI);
        set_rgb(cr, c.darker(0.2));
        cairo_fill(cr);
    }
    cairo_arc(cr, cx, cy, r * 0.3, 0, 2 * M_PI);
    set_rgb(cr, c.darker(0.15));
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, r * 0.12, 0, 2 * M_PI);
    set_rgb(cr, kIvory);
    cairo_fill(cr);
}

// Built from discs of shrinking radius, each covering the middle of the one before: 47 green, 33
// red, 26 ivory, 23 blue. The beads reach from 36.7 to 43.3, inside the green band. It expects an
// empty path, as the first arc would otherwise be joined to what is there.
void big_circle(cairo_t* cr) {
    const double cx = 64, cy = 74;
    cairo_arc(cr, cx, cy, 47, 0, 2 * M_PI);
    set_rgb(cr, kGreen);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, 47, 0, 2 * M_PI);
    set_rgb(cr, kGreen.darker(0.4));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // A ring of small ivory beads.
    for (int i = 0; i < 20; ++i) {
        double a = i * M_PI / 10;
        cairo_arc(cr, cx + std::cos(a) * 40, cy + std::sin(a) * 40, 3.3, 0, 2 * M_PI);
        set_rgb(cr, kIvory);
        cairo_fill(cr);
    }
    cairo_arc(cr, cx, cy, 33, 0, 2 * M_PI);
    set_rgb(cr, kRed);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, 26, 0, 2 * M_PI);
    set_rgb(cr, kIvory);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, 23, 0, 2 * M_PI);
    set_rgb(cr, kBlue);
    cairo_fill(cr);
    // An eight-petal flower in the middle.
    for (int i = 0; i < 8; ++i) {
        // A circle squashed to 0.45 of its height and turned becomes one petal, reaching from 3 to
        // 21 along its axis. Cairo stores path points already transformed, so restoring before the
        // fill keeps the shape. The red disc of radius 6.5 painted afterwards hides the petals'
        // inner ends.
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, i * M_PI / 4);
        cairo_scale(cr, 1, 0.45);
        cairo_arc(cr, 12, 0, 9, 0, 2 * M_PI);
        cairo_restore(cr);
        set_rgb(cr, kIvory);
        cairo_fill(cr);
    }
    cairo_arc(cr, cx, cy, 6.5, 0, 2 * M_PI);
    set_rgb(cr, kRed);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, 2.5, 0, 2 * M_PI);
    set_rgb(cr, kIvory);
    cairo_fill(cr);
}

// Collects centre, radius and colour for each circle, then draws them in one loop at the end. The
// single circle has its own design and returns early. An n outside 1 to 9 leaves the list empty
// and draws nothing.
void circles(cairo_t* cr, int n) {
    struct D {
        double x, y, r;
        Rgb c;
    };
    std::vector<D> d;
    const Rgb b = kBlue, g = kGreen, r = kRed;
    switch (n) {
    case 1:
        big_circle(cr);
        return;
    case 2:
        d = {{64, 44, 24, g}, {64, 104, 24, b}};
        break;
    case 3:
        d = {{32, 36, 18, b}, {64, 74, 18, r}, {96, 112, 18, g}};
        break;
    case 4:
        d = {{39, 46, 21, b}, {89, 46, 21, g}, {39, 102, 21, g}, {89, 102, 21, b}};
        break;
    case 5:
        d = {{35, 40, 18, b}, {93, 40, 18, g}, {64, 74, 18, r}, {35, 108, 18, g}, {93, 108, 18, b}};
        break;
    case 6:
        d = {{41, 34, 17, g}, {87, 34, 17, g},  {41, 80, 17, r},
             {87, 80, 17, r}, {41, 115, 17, r}, {87, 115, 17, r}};
        break;
    case 7:
        // The small green circles fall along a diagonal in steps of (31, 14). The last one ends at
        // 57 + 13 = 70 and the red ones start at 88 - 15 = 73, so a larger radius or a steeper
        // slope would make them touch.
        d = {{33, 29, 13, g}, {64, 43, 13, g},  {95, 57, 13, g}, {44, 88, 15, r},
             {84, 88, 15, r}, {44, 119, 15, r}, {84, 119, 15, r}};
        break;
    case 8:
        for (int i = 0; i < 4; ++i) {
            // Rows are 29 apart and circles 28 across, so only one unit is left between them. The
            // factor is written 29.0 because a braced list refuses to narrow a computed int to
            // double.
            d.push_back({42, 31 + i * 29.0, 14, b});
            d.push_back({86, 31 + i * 29.0, 14, b});
        }
        break;
    case 9:
        // Centres fall at x = 30, 64, 98 and y = 36, 74, 112, with one colour per row.
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                d.push_back({30 + col * 34.0, 36 + row * 38.0, 15.5,
                             row == 0   ? b
                             : row == 1 ? r
                                        : g});
        break;
    }
    for (const D& e : d) dot(cr, e.x, e.y, e.r, e.c);
}

// --- bamboo ----------------------------------------------------------------------------------

void stick(cairo_t* cr, double cx, double cy, double len, double w, const Rgb& c,
           double angle = 0) {
    // From here the stick stands upright around the origin, so the same coordinates serve any
    // place and angle. The angle is in radians and turns clockwise, since y grows downwards; M_PI
    // / 2 lays the stick flat.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    const double x = -w / 2, y = -len / 2;
    // The gradient runs across the width in the stick's own space, so it turns with the stick. The
    // highlight lies left of the middle, which becomes the upper side on the bird's flat stalk.
    cairo_pattern_t* p = cairo_pattern_create_linear(x, 0, x + w, 0);
    add_stop(p, 0, c.darker(0.2));
    add_stop(p, 0.35, c.lighter(0.28));
    add_stop(p, 1, c.darker(0.3));
    // Two segments, slightly narrower than the joints between and around them.
    for (double top : {y + 1.5, 1.5}) {
        rounded_rect(cr, x + w * 0.08, top, w * 0.84, len / 2 - 3, w * 0.3);
        cairo_set_source(cr, p);
        cairo_fill_preserve(cr);
        set_rgb(cr, c.darker(0.5));
        cairo_set_line_width(cr, 1.1);
        cairo_stroke(cr);
    }
    // Joints come after the segments so that they cover the segment ends. For len = 50 their
    // centres are -23.5, 0 and 23.5, and being 4.4 tall they reach 0.7 beyond the nominal length
    // at both ends.
    for (double yy : {y + 1.5, 0.0, -y - 1.5}) {
        rounded_rect(cr, x, yy - 2.2, w, 4.4, 2.2);
        cairo_set_source(cr, p);
        cairo_fill_preserve(cr);
        set_rgb(cr, c.darker(0.55));
        cairo_set_line_width(cr, 1.0);
        cairo_stroke(cr);
    }
    // Every set_rgb above makes the context let go of the pattern, so our reference has to last
    // until the final joint is filled.
    cairo_pattern_destroy(p);
    // A light line down the middle of each segment.
    cairo_set_line_width(cr, 1.4);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    set_rgb(cr, kIvory, 0.75);
    // The lines stop short of the joints: for len = 50 they run from -18 to -5 and from 5 to 18. A
    // len of 24 or less would turn them round; the shortest stick drawn here is 34.
    cairo_move_to(cr, -w * 0.08, y + 7);
    cairo_line_to(cr, -w * 0.08, -5);
    cairo_move_to(cr, -w * 0.08, 5);
    cairo_line_to(cr, -w * 0.08, -y - 7);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// Draws along the x axis from the root at the origin to the tip at len, after moving and turning
// the axes to fit the two end points. `width` sets how far out the curve's control points lie; the
// outline itself bulges only about 0.57 of that to each side.
void feather(cairo_t* cr, double x0, double y0, double x1, double y1, double width) {
    double dx = x1 - x0, dy = y1 - y0, len = std::hypot(dx, dy);
    cairo_save(cr);
    cairo_translate(cr, x0, y0);
    cairo_rotate(cr, std::atan2(dy, dx));
    cairo_new_path(cr);
    cairo_move_to(cr, 0, 0);
    cairo_curve_to(cr, len * 0.4, -width * 0.3, len * 0.7, -width, len, -width * 0.2);
    cairo_curve_to(cr, len * 1.05, 0, len * 1.05, 0, len, width * 0.2);
    cairo_curve_to(cr, len * 0.7, width, len * 0.4, width * 0.3, 0, 0);
    set_rgb(cr, kGreen);
    cairo_fill_preserve(cr);
    set_rgb(cr, kGreen.darker(0.45));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // The eye at the tip.
    cairo_arc(cr, len * 0.82, 0, width * 0.55, 0, 2 * M_PI);
    set_rgb(cr, kRed);
    cairo_fill(cr);
    cairo_arc(cr, len * 0.82, 0, width * 0.3, 0, 2 * M_PI);
    set_rgb(cr, kBlue);
    cairo_fill(cr);
    cairo_restore(cr);
}

// The one of bamboo: a proud bird standing on a bamboo stalk.
void bird(cairo_t* cr) {
    // Tail feathers fanning out behind, to the lower right.
    feather(cr, 62, 88, 112, 60, 9);
    // The tail is painted first because its roots, around (62, 90), lie inside the body ellipse
    // drawn later, which hides them.
    feather(cr, 62, 90, 114, 86, 9);
    feather(cr, 62, 92, 108, 112, 9);
    feather(cr, 60, 94, 92, 128, 8);
    // Stalk to stand on.
    stick(cr, 66, 124, 76, 11, kGreen, M_PI / 2);
    // Legs.
    cairo_set_line_width(cr, 3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    set_rgb(cr, kRed.darker(0.1));
    // The round caps add 1.5 to the legs, taking the feet to 119.5. The stalk's joints begin at
    // 124 - 5.5 = 118.5, so the feet meet it.
    cairo_move_to(cr, 46, 98);
    cairo_line_to(cr, 42, 118);
    cairo_move_to(cr, 56, 100);
    cairo_line_to(cr, 56, 118);
    cairo_stroke(cr);
    // Body.
    cairo_save(cr);
    cairo_translate(cr, 50, 80);
    cairo_rotate(cr, 0.5);
    cairo_scale(cr, 1, 0.68);
    cairo_arc(cr, 0, 0, 25, 0, 2 * M_PI);
    // The squash is undone before the outline is stroked; otherwise the pen would be squashed too
    // and the line would vary in thickness.
    cairo_restore(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(30, 60, 70, 100);
    add_stop(p, 0, kGreen.lighter(0.25));
    add_stop(p, 1, kGreen.darker(0.2));
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    set_rgb(cr, kGreen.darker(0.5));
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
    // Red breast.
    cairo_save(cr);
    cairo_translate(cr, 38, 76);
    cairo_rotate(cr, 0.9);
    cairo_scale(cr, 1, 0.55);
    cairo_arc(cr, 0, 0, 13, 0, 2 * M_PI);
    cairo_restore(cr);
    set_rgb(cr, kRed);
    cairo_fill(cr);
    // Wing with blue feather lines.
    cairo_new_path(cr);
    cairo_move_to(cr, 46, 70);
    cairo_curve_to(cr, 60, 62, 76, 72, 78, 92);
    cairo_curve_to(cr, 66, 92, 52, 86, 46, 70);
    set_rgb(cr, kBlue);
    cairo_fill_preserve(cr);
    set_rgb(cr, kBlue.darker(0.4));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 1.2);
    set_rgb(cr, kIvory, 0.8);
    // The three lines start 5 units apart and end 2 apart, at x = 72, 74 and 76, so they close up
    // towards the wing tip. Each move_to opens a new subpath, which lets one stroke draw them all.
    for (int i = 0; i < 3; ++i) {
        cairo_move_to(cr, 52 + i * 5, 74 + i * 2);
        cairo_curve_to(cr, 60 + i * 4, 78 + i * 2, 66 + i * 3, 84 + i, 72 + i * 2, 90);
    }
    cairo_stroke(cr);
    // Neck and head.
    cairo_new_path(cr);
    cairo_move_to(cr, 32, 70);
    cairo_curve_to(cr, 28, 56, 30, 46, 36, 40);
    cairo_line_to(cr, 46, 44);
    cairo_curve_to(cr, 42, 52, 44, 60, 48, 66);
    cairo_close_path(cr);
    set_rgb(cr, kGreen);
    cairo_fill(cr);
    cairo_arc(cr, 40, 38, 11, 0, 2 * M_PI);
    set_rgb(cr, kGreen.lighter(0.1));
    cairo_fill_preserve(cr);
    set_rgb(cr, kGreen.darker(0.5));
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
    // Beak.
    cairo_move_to(cr, 30, 35);
    cairo_line_to(cr, 17, 40);
    cairo_line_to(cr, 30, 42);
    cairo_close_path(cr);
    set_rgb(cr, Rgb::hex(0xE08A1E));
    cairo_fill(cr);
    // Eye.
    cairo_arc(cr, 37, 36, 3.6, 0, 2 * M_PI);
    set_rgb(cr, {1, 1, 1});
    cairo_fill(cr);
    // The pupil sits 0.6 left of the eye's centre, so the bird looks towards its beak.
    cairo_arc(cr, 36.4, 36, 2, 0, 2 * M_PI);
    set_rgb(cr, {0.05, 0.05, 0.1});
    cairo_fill(cr);
    // Crest: three plumes with red tips.
    cairo_set_line_width(cr, 1.6);
    set_rgb(cr, kGreen.darker(0.3));
    const double tips[3][2] = {{34, 16}, {42, 14}, {50, 18}};
    for (const auto& t : tips) {
        cairo_move_to(cr, 42, 28);
        cairo_line_to(cr, t[0], t[1]);
    }
    cairo_stroke(cr);
    // The tips need a second loop: an arc added during the first would join the plume lines, and
    // the red dots have to lie on top of the finished strokes.
    for (const auto& t : tips) {
        cairo_arc(cr, t[0], t[1], 3, 0, 2 * M_PI);
        set_rgb(cr, kRed);
        cairo_fill(cr);
    }
}

// Two-row layouts centre their sticks at y = 45 and 104; with a length of 50 they cover 20 to 70
// and 79 to 129. An n outside 1 to 9 draws nothing.
void bamboo(cairo_t* cr, int n) {
    const Rgb g = kGreen, b = kBlue, r = kRed;
    const double L = 50, W = 18;
    switch (n) {
    case 1:
        bird(cr);
        break;
    case 2:
        stick(cr, 64, 45, L, W, b);
        stick(cr, 64, 104, L, W, g);
        break;
    case 3:
        stick(cr, 64, 45, L, W, b);
        stick(cr, 44, 104, L, W, g);
        stick(cr, 84, 104, L, W, g);
        break;
    case 4:
        stick(cr, 44, 45, L, W, g);
        stick(cr, 84, 45, L, W, b);
        stick(cr, 44, 104, L, W, b);
        stick(cr, 84, 104, L, W, g);
        break;
    case 5:
        stick(cr, 34, 45, L, W, g);
        stick(cr, 94, 45, L, W, b);
        stick(cr, 64, 74, L, W, r);
        stick(cr, 34, 104, L, W, b);
        stick(cr, 94, 104, L, W, g);
        break;
    case 6:
        for (int i = 0; i < 3; ++i) {
            stick(cr, 34 + i * 30, 45, L, W, b);
            stick(cr, 34 + i * 30, 104, L, W, g);
        }
        break;
    case 7:
        // Three rows need shorter sticks: they cover 14 to 48, 56 to 92 and 96 to 132.
        stick(cr, 64, 31, 34, 16, r);
        for (int i = 0; i < 3; ++i) {
            stick(cr, 34 + i * 30, 74, 36, 16, g);
            stick(cr, 34 + i * 30, 114, 36, 16, g);
        }
        break;
    case 8:
        stick(cr, 26, 45, L, 15, g);
        stick(cr, 102, 45, L, 15, g);
        // A positive angle moves the top to the right. The upper ends of this pair land near x =
        // 62.6 and 65.4, so the four upper sticks form an M; the lower row swaps the signs and
        // forms a W.
        stick(cr, 52, 45, L + 2, 15, g, 0.42);
        stick(cr, 76, 45, L + 2, 15, g, -0.42);
        stick(cr, 26, 104, L, 15, b);
        stick(cr, 102, 104, L, 15, b);
        stick(cr, 52, 104, L + 2, 15, b, -0.42);
        stick(cr, 76, 104, L + 2, 15, b, 0.42);
        break;
    case 9:
        // The middle column is red in every row; outside it the middle row is blue and the others
        // green. Rows are 41 apart for sticks 36 long.
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                stick(cr, 34 + col * 30, 33 + row * 41, 36, 16, col == 1 ? r : row == 1 ? b : g);
        break;
    }
}

// --- honours ---------------------------------------------------------------------------------

void white_dragon(cairo_t* cr) {
    const double x = 24, y = 26, w = 80, h = 96;
    // Mitred joins keep the frame's corners square. The 7-wide outer line reaches 3.5 inwards,
    // leaving a gap before the inner frame, which is set in by 9.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    set_rgb(cr, kBlue);
    cairo_set_line_width(cr, 7);
    cairo_rectangle(cr, x, y, w, h);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 2);
    cairo_rectangle(cr, x + 9, y + 9, w - 18, h - 18);
    cairo_stroke(cr);
    // Small squares at the corners of the inner frame.
    for (double cx : {x + 9, x + w - 9})
        for (double cy : {y + 9, y + h - 9}) {
            cairo_rectangle(cr, cx - 3.5, cy - 3.5, 7, 7);
            cairo_fill(cr);
        }
}

// k counts from 0: four winds in the order east, south, west, north, then red, green and white
// dragon. Anything above 5 gives the white dragon, so k = 6 is index 33.
void honour(cairo_t* cr, const Fonts& fonts, int k) {
    Font serif = fonts.tile_serif();
    static const char* winds[] = {"東", "南", "西", "北"};
    static const char* letters[] = {"E", "S", "W", "N"};
    if (k < 4) {
        glyph(cr, serif, 92, winds[k], 64, 78, kInk);
        corner_index(cr, fonts, letters[k], kInk);
    } else if (k == 4) {
        glyph(cr, serif, 104, "中", 64, 76, kRed);
    } else if (k == 5) {
        glyph(cr, serif, 96, "發", 64, 76, kGreen);
    } else {
        white_dragon(cr);
    }
}

void emoji_face(cairo_t* cr, const Fonts& fonts, char32_t cp) {
    // 98 is the length of the longer visible side, so an emoji keeps at least 15 units free to the
    // left and right of the 128-wide face.
    fonts.draw_emoji(cr, cp, 64, 74, 98);
}

} // namespace

// The position in the list is the face index, so reordering a list changes which face an index
// shows. Any style other than summer gets the animals, mahjong included; draw_face does not ask
// for that style.
const std::vector<char32_t>& face_emoji(Style style) {
    return style == Style::summer ? kSummer : kAnimals;
}

void draw_face(cairo_t* cr, const Fonts& fonts, Style style, int index) {
    // The drawing functions change line caps, joins, widths and the clip without putting them
    // back; this save and the restore at the end keep that from the caller.
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, kFaceW, kFaceH);
    cairo_clip(cr);
    draw_blank_face(cr);
    if (style == Style::mahjong) {
        // The offsets turn the index into a number from 1: index 9 becomes one circle, 20 becomes
        // three of bamboo, 27 becomes honour 0. Index must be 0 to 33, as the tables below these
        // calls are not range-checked.
        if (index < 9)
            characters(cr, fonts, index + 1);
        else if (index < 18)
            circles(cr, index - 8);
        else if (index < 27)
            bamboo(cr, index - 17);
        else
            honour(cr, fonts, index - 27);
    } else {
        // at() throws std::out_of_range for an index beyond the list; a negative one converts to a
        // huge unsigned value and throws as well.
        emoji_face(cr, fonts, face_emoji(style).at(index));
    }
    cairo_restore(cr);
}

void draw_tile(cairo_t* cr, double x, double y, double w, const std::function<void(cairo_t*)>& face,
               double shade) {
    // w is a double, so no integer division creeps in. For w = 64, h is 74 and d is 8.96, and the
    // whole tile takes up 72.96 × 82.96: callers must leave room for d on the right and below.
    const double h = w * kFaceH / kFaceW, d = w * 0.14, r = w * 0.13;
    // Green back, then the ivory layer, then the face; the body shows below and to the right.
    rounded_rect(cr, x + d, y + d, w, h, r);
    linear_fill(cr, x, y, x + w, y + h + d, Rgb::hex(0x2E9D5E).scaled(shade),
                Rgb::hex(0x0E5A32).scaled(shade));
    cairo_fill(cr);
    rounded_rect(cr, x + d * 0.45, y + d * 0.45, w, h, r);
    set_rgb(cr, Rgb::hex(0xE4D7B4).scaled(shade));
    cairo_fill(cr);
    cairo_save(cr);
    rounded_rect(cr, x, y, w, h, r);
    cairo_clip(cr);
    cairo_translate(cr, x, y);
    // One factor serves both axes because h was derived from the same ratio, so the 128 × 148 box
    // exactly fills w × h.
    cairo_scale(cr, w / kFaceW, w / kFaceW);
    face(cr);
    // Black at alpha 1 - shade leaves shade times the colour: at 0.6 the face keeps 60% of its
    // brightness. The clip is still active, so the already shaded body is not darkened twice.
    if (shade < 1) {
        cairo_set_source_rgba(cr, 0, 0, 0, 1 - shade);
        cairo_paint(cr);
    }
    cairo_restore(cr);
    // Drawn after the restore, since the clip would cut away the outer half of the line and the
    // face scale would change its width.
    rounded_rect(cr, x, y, w, h, r);
    set_rgb(cr, Rgb::hex(0x8C7A52).scaled(shade), 0.6);
    cairo_set_line_width(cr, std::max(1.0, w * 0.012));
    cairo_stroke(cr);
}

// The lambda may capture by reference because the other overload calls it before returning.
void draw_tile(cairo_t* cr, const Fonts& fonts, double x, double y, double w, Style style,
               int index, double shade) {
    draw_tile(
        cr, x, y, w, [&](cairo_t* c) { draw_face(c, fonts, style, index); }, shade);
}

void bake_faces(Output& out, const Fonts& fonts) {
    struct Set {
        Style style;
        const char* name;
    };
    for (const Set& s : {Set{Style::mahjong, "Faces/mahjong"}, Set{Style::animal, "Faces/animal"},
                         Set{Style::summer, "Faces/summer"}}) {
        // Checked for the whole set before its atlas is started, so a missing emoji stops the bake
        // before any face of that set is drawn.
        if (s.style != Style::mahjong)
            for (char32_t cp : face_emoji(s.style))
                if (!fonts.has_emoji(cp)) throw std::runtime_error("emoji missing");
        // The grid has 36 cells for 34 faces, so the last two stay undrawn.
        Canvas atlas(kFaceW * 6, kFaceH * 6);
        for (int i = 0; i < kFaceCount; ++i) {
            cairo_save(atlas.cr());
            // Cells fill row by row: face 20 goes to column 2, row 3, at (256, 444). The save and
            // restore around it keep these offsets from adding up.
            cairo_translate(atlas.cr(), (i % 6) * kFaceW, (i / 6) * kFaceH);
            draw_face(atlas.cr(), fonts, s.style, i);
            cairo_restore(atlas.cr());
        }
        // The grid numbers describe the layout made by the loop above and have to change together
        // with it.
        out.png(s.name, atlas.surface(), {6, 6, kFaceW, kFaceH});
    }
}

} // namespace artbake
