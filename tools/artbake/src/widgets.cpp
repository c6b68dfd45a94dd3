/*
 * Draws the icons, glossy buttons, captions and sparkles of the interface pictures with cairo. The
 * icon_ functions only append closed outlines to the current path, so a caller starts from an
 * empty path, adds an icon and then calls paint_icon_path, which paints and clears it. The other
 * functions paint at once. Both button shapes go through button_body, which takes the outline as a
 * callback because it has to be traced again for the shadow, rim, body and gloss. Shadows come
 * from a scratch canvas of canvas_w by canvas_h holding the bare silhouette.
 */
#include "widgets.h"

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace artbake {

// The door is a notch in the one outline rather than a hole, so a plain fill leaves it open. With
// s = 100 it is 24 wide and its top lies 16 below cy.
void icon_house(cairo_t* cr, double cx, double cy, double s) {
    const double w = s * 1.0, top = cy - s * 0.5, eave = cy - s * 0.05, bottom = cy + s * 0.5;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, top);
    cairo_line_to(cr, cx + w * 0.55, eave);
    cairo_line_to(cr, cx + w * 0.38, eave);
    cairo_line_to(cr, cx + w * 0.38, bottom);
    cairo_line_to(cr, cx + w * 0.12, bottom);
    cairo_line_to(cr, cx + w * 0.12, cy + s * 0.16);
    cairo_line_to(cr, cx - w * 0.12, cy + s * 0.16);
    cairo_line_to(cr, cx - w * 0.12, bottom);
    cairo_line_to(cr, cx - w * 0.38, bottom);
    cairo_line_to(cr, cx - w * 0.38, eave);
    cairo_line_to(cr, cx - w * 0.55, eave);
    cairo_close_path(cr);
    // Chimney.
    cairo_new_sub_path(cr);
    // The lower corners lie just under the roof slope, and this outline runs the same way round as
    // the house, so the overlap stays filled under cairo's default winding rule.
    cairo_move_to(cr, cx + w * 0.22, top + s * 0.2);
    cairo_line_to(cr, cx + w * 0.22, top + s * 0.02);
    cairo_line_to(cr, cx + w * 0.36, top + s * 0.02);
    cairo_line_to(cr, cx + w * 0.36, top + s * 0.33);
    cairo_close_path(cr);
}

void icon_play(cairo_t* cr, double cx, double cy, double s) {
    const double h = s, w = s * 0.9;
    cairo_new_sub_path(cr);
    // The triangle reaches 0.4 w left and 0.6 w right of cx, which brings its centre of mass
    // closer to cx than a centred bounding box would.
    cairo_move_to(cr, cx - w * 0.4, cy - h / 2);
    cairo_line_to(cr, cx + w * 0.6, cy);
    cairo_line_to(cr, cx - w * 0.4, cy + h / 2);
    cairo_close_path(cr);
}

void icon_chevron(cairo_t* cr, double cx, double cy, double s, bool right, bool twice) {
    // Every horizontal offset is multiplied by d, so -1 mirrors the shape; t is the band's
    // horizontal thickness.
    const double d = right ? 1 : -1, h = s / 2, t = s * 0.26, w = s * 0.42;
    auto one = [&](double ox) {
        cairo_new_sub_path(cr);
        cairo_move_to(cr, ox - d * w / 2, cy - h);
        cairo_line_to(cr, ox - d * w / 2 + d * t, cy - h);
        cairo_line_to(cr, ox + d * w / 2 + d * t, cy);
        cairo_line_to(cr, ox - d * w / 2 + d * t, cy + h);
        cairo_line_to(cr, ox - d * w / 2, cy + h);
        cairo_line_to(cr, ox + d * w / 2, cy);
        cairo_close_path(cr);
    };
    // The two copies stand 0.44 s apart and each band is 0.26 s thick, so at s = 100 a gap of 18
    // stays between them.
    if (twice) {
        one(cx - s * 0.22);
        one(cx + s * 0.22);
    } else {
        one(cx);
    }
}

void icon_again(cairo_t* cr, double cx, double cy, double s) {
    const double r = s * 0.36, t = s * 0.14;
    const double a0 = -0.35 * M_PI, a1 = 1.25 * M_PI;
    cairo_new_sub_path(cr);
    // The outer edge runs clockwise on screen from -63 to 225 degrees, and the inner edge must
    // come back with cairo_arc_negative: a plain cairo_arc would go on through the 72 degree gap
    // instead. Cairo joins the two edges with a straight line and close_path adds the other end.
    cairo_arc(cr, cx, cy, r + t / 2, a0, a1);
    cairo_arc_negative(cr, cx, cy, r - t / 2, a1, a0);
    cairo_close_path(cr);
    // Arrow head at the start of the arc, pointing along it.
    double hx = cx + r * std::cos(a0), hy = cy + r * std::sin(a0);
    double tx = -std::sin(a0), ty = std::cos(a0); // tangent, direction of travel is reversed
    double nx = std::cos(a0), ny = std::sin(a0);
    double len = s * 0.26, wid = s * 0.2;
    cairo_new_sub_path(cr);
    // The tip is moved against the tangent, out into the gap, while the base sits slightly inside
    // the ring so that no seam shows.
    cairo_move_to(cr, hx - tx * len * 0.9, hy - ty * len * 0.9);
    cairo_line_to(cr, hx + nx * wid + tx * len * 0.1, hy + ny * wid + ty * len * 0.1);
    cairo_line_to(cr, hx - nx * wid + tx * len * 0.1, hy - ny * wid + ty * len * 0.1);
    cairo_close_path(cr);
}

void icon_crown(cairo_t* cr, double cx, double cy, double s) {
    const double w = s * 1.2, h = s * 0.8, x0 = cx - w / 2, y0 = cy - h / 2;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, x0, y0 + h * 0.25);
    cairo_line_to(cr, x0 + w * 0.28, y0 + h * 0.55);
    cairo_line_to(cr, cx, y0);
    cairo_line_to(cr, x0 + w * 0.72, y0 + h * 0.55);
    cairo_line_to(cr, x0 + w, y0 + h * 0.25);
    cairo_line_to(cr, x0 + w * 0.9, y0 + h * 0.85);
    cairo_line_to(cr, x0 + w * 0.1, y0 + h * 0.85);
    cairo_close_path(cr);
    cairo_new_sub_path(cr);
    cairo_rectangle(cr, x0 + w * 0.1, y0 + h * 0.9, w * 0.8, h * 0.13);
    // Comparing px with cx exactly works because the list holds a copy of cx itself. Each ball
    // needs its own sub path, or cairo would draw a line to it from the previous point.
    for (double px : {x0, cx, x0 + w}) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, px, (px == cx ? y0 : y0 + h * 0.25) - s * 0.04, s * 0.085, 0, 2 * M_PI);
    }
}

// Expects an empty current path, since anything left in it would be stroked along with the rays.
// The round line cap, line width and source colour stay changed on return.
void paint_bulb(cairo_t* cr, double cx, double cy, double s) {
    const double r = s * 0.3, gy = cy - s * 0.12;
    // Rays.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, s * 0.06);
    set_rgb(cr, Rgb::hex(0xFFF3B0), 0.95);
    for (int i = 0; i < 7; ++i) {
        // Y grows downwards, so the angles from pi to 2 pi fan the seven rays over the top half,
        // 30 degrees apart; i = 3 points straight up.
        double a = M_PI + i * M_PI / 6;
        cairo_move_to(cr, cx + std::cos(a) * r * 1.35, gy + std::sin(a) * r * 1.35);
        cairo_line_to(cr, cx + std::cos(a) * r * 1.7, gy + std::sin(a) * r * 1.7);
    }
    cairo_stroke(cr);
    // Glass: a circle that narrows into the neck.
    cairo_new_path(cr);
    // The end angle is smaller than the start, so cairo adds a full turn and the arc goes over the
    // top for 252 degrees, leaving the bottom open for the neck.
    cairo_arc(cr, cx, gy, r, 0.8 * M_PI, 0.2 * M_PI);
    cairo_curve_to(cr, cx + r * 0.7, gy + r * 1.05, cx + r * 0.5, gy + r * 1.2, cx + r * 0.5,
                   gy + r * 1.45);
    cairo_line_to(cr, cx - r * 0.5, gy + r * 1.45);
    cairo_curve_to(cr, cx - r * 0.5, gy + r * 1.2, cx - r * 0.7, gy + r * 1.05,
                   cx + r * std::cos(0.8 * M_PI), gy + r * std::sin(0.8 * M_PI));
    cairo_close_path(cr);
    cairo_pattern_t* p =
        cairo_pattern_create_radial(cx - r * 0.3, gy - r * 0.3, r * 0.1, cx, gy, r * 1.4);
    add_stop(p, 0, Rgb::hex(0xFFFDE8));
    add_stop(p, 0.6, Rgb::hex(0xFFE25A));
    add_stop(p, 1, Rgb::hex(0xF5B21B));
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    // The context holds its own reference to the pattern, so only ours is dropped here.
    cairo_pattern_destroy(p);
    set_rgb(cr, Rgb::hex(0x8A5A00), 0.9);
    cairo_set_line_width(cr, s * 0.035);
    cairo_stroke(cr);
    // Filament.
    cairo_set_line_width(cr, s * 0.03);
    set_rgb(cr, Rgb::hex(0xC46A00));
    cairo_move_to(cr, cx - r * 0.35, gy + r * 1.4);
    cairo_line_to(cr, cx - r * 0.25, gy + r * 0.3);
    cairo_curve_to(cr, cx - r * 0.1, gy - r * 0.1, cx + r * 0.1, gy - r * 0.1, cx + r * 0.25,
                   gy + r * 0.3);
    cairo_line_to(cr, cx + r * 0.35, gy + r * 1.4);
    cairo_stroke(cr);
    // Screw base.
    for (int i = 0; i < 3; ++i) {
        rounded_rect(cr, cx - r * 0.58, gy + r * (1.45 + i * 0.3), r * 1.16, r * 0.26, r * 0.1);
        set_rgb(cr, i % 2 ? Rgb::hex(0x8C96A6) : Rgb::hex(0xC9D1DC));
        cairo_fill_preserve(cr);
        set_rgb(cr, Rgb::hex(0x4B5462));
        cairo_set_line_width(cr, s * 0.02);
        cairo_stroke(cr);
    }
    cairo_arc(cr, cx, gy + r * 2.42, r * 0.22, 0, M_PI);
    set_rgb(cr, Rgb::hex(0x4B5462));
    cairo_fill(cr);
    // Gloss.
    cairo_save(cr);
    cairo_translate(cr, cx - r * 0.42, gy - r * 0.35);
    cairo_rotate(cr, -0.7);
    cairo_scale(cr, 1, 0.5);
    cairo_arc(cr, 0, 0, r * 0.3, 0, 2 * M_PI);
    // The path survives the restore with its points already transformed, so the circle stays a
    // tilted ellipse while the matrix goes back to the caller's.
    cairo_restore(cr);
    set_rgb(cr, {1, 1, 1}, 0.85);
    cairo_fill(cr);
}

namespace {
// Draws around the origin of a moved and rotated system, so the shading and pips turn with the
// die. Only 3, 5 and 6 have a pip layout; other counts leave the face blank.
void die(cairo_t* cr, double cx, double cy, double s, double angle, int pips, const Rgb& body) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    rounded_rect(cr, -s / 2, -s / 2, s, s, s * 0.22);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, -s / 2, 0, s / 2);
    add_stop(p, 0, body.lighter(0.4));
    add_stop(p, 1, body);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    set_rgb(cr, body.darker(0.55));
    cairo_set_line_width(cr, s * 0.05);
    cairo_stroke(cr);
    const double q = s * 0.26, pr = s * 0.095;
    std::vector<std::pair<double, double>> at;
    if (pips == 5) at = {{-q, -q}, {q, -q}, {0, 0}, {-q, q}, {q, q}};
    if (pips == 3) at = {{-q, -q}, {0, 0}, {q, q}};
    if (pips == 6) at = {{-q, -q}, {q, -q}, {-q, 0}, {q, 0}, {-q, q}, {q, q}};
    for (auto [x, y] : at) {
        cairo_arc(cr, x, y, pr, 0, 2 * M_PI);
        set_rgb(cr, pips == 5 ? Rgb::hex(0xC62430) : Rgb::hex(0x1B2A55));
        cairo_fill(cr);
    }
    cairo_restore(cr);
}
} // namespace

// The dice overlap, so the order matters: the five is painted last and lies in front.
void paint_dice(cairo_t* cr, double cx, double cy, double s) {
    die(cr, cx - s * 0.2, cy + s * 0.08, s * 0.62, -0.25, 3, Rgb::hex(0xF4F0E6));
    die(cr, cx + s * 0.22, cy - s * 0.1, s * 0.62, 0.3, 5, Rgb::hex(0xFFFFFF));
}

void paint_icon_path(cairo_t* cr, int canvas_w, int canvas_h) {
    cairo_path_t* path = cairo_copy_path(cr);
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    Canvas mask(canvas_w, canvas_h);
    // The copied path is in user coordinates, so the mask needs the caller's matrix for the
    // silhouette to land on the same pixels.
    cairo_set_matrix(mask.cr(), &m);
    cairo_append_path(mask.cr(), path);
    cairo_set_source_rgb(mask.cr(), 0, 0, 0);
    cairo_fill(mask.cr());
    cairo_save(cr);
    // The mask already holds device pixels; without the identity matrix a caller's scale of 2
    // would be applied twice.
    cairo_identity_matrix(cr);
    paint_shadow(cr, mask.surface(), 0, 3, 6, {0, 0, 0}, 0.45);
    cairo_restore(cr);
    cairo_new_path(cr);
    cairo_append_path(cr, path);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    set_rgb(cr, {0, 0, 0}, 0.35);
    cairo_set_line_width(cr, 3);
    // The stroke is centred on the edge and the white fill then covers its inner half, leaving 1.5
    // units of dark outline, and hides lines where sub paths overlap.
    cairo_stroke_preserve(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
    cairo_path_destroy(path);
}

namespace {
// The callback must replace the current path with the button's outline, drawn in by the given
// inset, as nothing here clears the path for it. Top and bottom must be the outline's extent at
// inset 0. Unlike paint_icon_path, this does not copy the caller's matrix to the mask, so
// coordinates are taken as canvas pixels.
void button_body(cairo_t* cr, int canvas_w, int canvas_h, const ButtonColours& c, double top,
                 double bottom, const std::function<void(cairo_t*, double)>& shape) {
    // Shadow under the button.
    Canvas mask(canvas_w, canvas_h);
    shape(mask.cr(), 0);
    cairo_set_source_rgb(mask.cr(), 0, 0, 0);
    cairo_fill(mask.cr());
    paint_shadow(cr, mask.surface(), 0, (bottom - top) * 0.05 + 2, 6, {0, 0, 0}, 0.5);
    // Rim, then the body inset from it, then a gloss on the upper half.
    shape(cr, 0);
    linear_fill(cr, 0, top, 0, bottom, c.rim.lighter(0.25), c.rim.darker(0.35));
    cairo_fill(cr);
    // The fixed part keeps a rim visible on small buttons: a height of 100 gives 7.5, a height of
    // 20 gives 2.7.
    double inset = (bottom - top) * 0.06 + 1.5;
    shape(cr, inset);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, top + inset, 0, bottom - inset);
    add_stop(p, 0, c.body.lighter(0.3));
    add_stop(p, 0.55, c.body);
    add_stop(p, 1, c.body.darker(0.25));
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_save(cr);
    shape(cr, inset);
    // The gloss rectangle spans the whole canvas width, so the clip keeps it on the body; the
    // restore below lifts the clip again.
    cairo_clip(cr);
    double mid = top + (bottom - top) * 0.5;
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, top, canvas_w, mid - top);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, top + inset, 0, mid);
    add_stop(g, 0, c.glow, 0.55);
    add_stop(g, 1, c.glow, 0.05);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
}
} // namespace

void round_button(cairo_t* cr, int canvas_w, int canvas_h, double cx, double cy, double r,
                  const ButtonColours& c) {
    button_body(cr, canvas_w, canvas_h, c, cy - r, cy + r, [&](cairo_t* k, double inset) {
        cairo_new_path(k);
        cairo_arc(k, cx, cy, r - inset, 0, 2 * M_PI);
    });
}

void pill_button(cairo_t* cr, int canvas_w, int canvas_h, double x, double y, double w, double h,
                 const ButtonColours& c) {
    button_body(cr, canvas_w, canvas_h, c, y, y + h, [&](cairo_t* k, double inset) {
        cairo_new_path(k);
        // The radius is taken from the inset height, so the ends stay half circles and the rim
        // keeps an even width. For h = 60 the inset is 5.1 and the body 49.8 high with radius
        // 24.9.
        rounded_rect(k, x + inset, y + inset, w - 2 * inset, h - 2 * inset, (h - 2 * inset) / 2);
    });
}

void button_caption(cairo_t* cr, int canvas_w, int canvas_h, const Font& font, double size,
                    const std::string& text, double cx, double cy, const Rgb& outline) {
    TextStyle st;
    st.top = {1, 1, 1};
    st.bottom = Rgb::hex(0xF2ECDD);
    st.outline = outline;
    // The outline grows with the text but never drops below 2: size 40 gives 3.6, size 20 would
    // give 1.8 and gets 2.
    st.outline_width = std::max(2.0, size * 0.09);
    st.shadow_alpha = 0.4;
    st.shadow_offset = 2;
    st.shadow_blur = 4;
    fancy_text(cr, canvas_w, canvas_h, font, size, text, cx, cy, st);
}

// Alpha scales the whole gradient, from white in the middle to c at the points: 0.5 gives 0.5 at
// the centre and 0.4 at radius r.
void sparkle(cairo_t* cr, double cx, double cy, double r, const Rgb& c, double alpha) {
    cairo_new_path(cr);
    star_path(cr, cx, cy, r, r * 0.22, 4);
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, alpha);
    add_stop(p, 1, c, alpha * 0.8);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

} // namespace artbake
