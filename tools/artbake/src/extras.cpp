// Bonus pictures, the game-over caption, particles and the app icons.
#include "bake.h"
#include "faces.h"
#include "widgets.h"

#include <array>
#include <cmath>
#include <string>

namespace artbake {

namespace {

// Draws one caption with two-colour lettering, tilted about the picture's centre, with five
// upright sparkles around it, and writes it under the language's file name.
void bonus(Output& out, const Fonts& fonts, const std::string& name, const std::string& text,
           const Rgb& top, const Rgb& bottom, const Rgb& outline, const Rgb& spark,
           const Language& lang) {
    const int W = 400, H = 120;
    Canvas c(W, H);
    cairo_t* cr = c.cr();
    Font f = lang.bold(fonts);
    // The text is fitted to 340 of the 400 pixels, which leaves room at the sides for the outline,
    // shadow and tilt.
    double size = fit_size(cr, f, 74, text, W - 60);
    TextStyle st;
    st.top = top;
    st.bottom = bottom;
    st.outline = outline;
    st.outline_width = 6;
    st.rim = {1, 1, 1};
    st.rim_width = 2.5;
    st.shadow_alpha = 0.55;
    st.shadow_offset = 4;
    st.shadow_blur = 6;
    // A slight upward tilt makes it lively.
    cairo_translate(cr, W / 2.0, H / 2.0);
    // Rotation acts about the origin, hence the moves to the centre and back. With y down, -0.06
    // radians turns anticlockwise: a point 170 pixels right of the centre rises by about 10.
    cairo_rotate(cr, -0.06);
    cairo_translate(cr, -W / 2.0, -H / 2.0);
    fancy_text(cr, W, H, f, size, text, W / 2.0, H / 2.0 + 2, st);
    // Drops the tilt, so the sparkle positions below are plain picture pixels.
    cairo_identity_matrix(cr);
    // Each entry is x, y and size. At least one must name std::array, because the loop deduces its
    // element type from it.
    for (auto [x, y, r] : {std::array<double, 3>{22, 30, 15},
                           {380, 22, 13},
                           {372, 98, 10},
                           {34, 100, 9},
                           {200, 10, 7}})
        sparkle(cr, x, y, r, spark);
    out.png(lang.name(name), c.surface());
}

// Works like the bonus captions but without tilt or sparkles. The word and the font both come from
// lang, so Chinese words are drawn with the Chinese font.
void game_over(Output& out, const Fonts& fonts, const Language& lang) {
    const int W = 600, H = 150;
    Canvas c(W, H);
    TextStyle st;
    st.top = Rgb::hex(0xF2F5FA);
    st.bottom = Rgb::hex(0x9AA7BD);
    st.outline = Rgb::hex(0x2A1A3A);
    st.outline_width = 7;
    st.rim = Rgb::hex(0xE0463C);
    st.rim_width = 3;
    st.shadow_alpha = 0.6;
    st.shadow_offset = 5;
    st.shadow_blur = 8;
    Font f = lang.bold(fonts);
    const char* word = lang.pick("Game Over", "游戏结束");
    double size = fit_size(c.cr(), f, 100, word, W - 50);
    fancy_text(c.cr(), W, H, f, size, word, W / 2.0, H / 2.0, st);
    out.png(lang.name("Text/text_gameover"), c.surface());
}

// Draws two white shapes on transparent 64-pixel squares: a round spot and a glowing star. Neither
// has words, so they need no language.
void particles(Output& out) {
    const int S = 64;
    {
        Canvas c(S, S);
        cairo_pattern_t* p =
            cairo_pattern_create_radial(S / 2.0, S / 2.0, 0, S / 2.0, S / 2.0, S / 2.0);
        // A Gaussian-like falloff that reaches zero at the edge.
        for (int i = 0; i <= 8; ++i) {
            double t = i / 8.0;
            // The factor (1 - t) brings the last stop to exactly zero; the exponential alone would
            // leave about 0.011. The square's corners lie outside the circle and take that last
            // stop, so a remainder would show as a faint box. Halfway out, alpha is about 0.16.
            double a = std::exp(-t * t * 4.5) * (1 - t);
            cairo_pattern_add_color_stop_rgba(p, t, 1, 1, 1, a);
        }
        cairo_set_source(c.cr(), p);
        cairo_paint(c.cr());
        cairo_pattern_destroy(p);
        out.png("Effects/spark", c.surface(), {}, Colours::full);
    }
    {
        Canvas c(S, S);
        Canvas shape(S, S);
        // The centre is one pixel low because a five-pointed star reaches 26 up but only about 21
        // down. This star is slightly larger than the crisp one drawn later, so the glow extends
        // past its outline.
        star_path(shape.cr(), S / 2.0, S / 2.0 + 1, 26, 11, 5);
        cairo_set_source_rgb(shape.cr(), 1, 1, 1);
        cairo_fill(shape.cr());
        // Glow, then the crisp star on top.
        Canvas glow(S, S);
        cairo_set_source_surface(glow.cr(), shape.surface(), 0, 0);
        cairo_paint(glow.cr());
        blur(glow.surface(), 8);
        cairo_set_source_surface(c.cr(), glow.surface(), 0, 0);
        cairo_paint_with_alpha(c.cr(), 0.8);
        star_path(c.cr(), S / 2.0, S / 2.0 + 1, 24, 10, 5);
        cairo_set_source_rgb(c.cr(), 1, 1, 1);
        cairo_fill(c.cr());
        out.png("Effects/star", c.surface(), {}, Colours::full);
    }
}

// A small stack of tiles: three, two and one, with faces that read at icon size.
void tile_stack(cairo_t* cr, const Fonts& fonts, double cx, double cy, double size) {
    // Tile width is 0.3 of size and the height keeps the face's proportions. The bottom row spans
    // 3.16 tile widths, so a size of 390 gives tiles 117 wide and a row of about 370.
    const double w = size * 0.3, h = w * kFaceH / kFaceW;
    struct T {
        // Offset of the tile's centre from (cx, cy), in tile widths for x and tile heights for y.
        double x, y;
        int face;
    };
    // Bottom row, middle row, top tile, drawn back to front.
    const T tiles[] = {{-1.08, 0.5, 13},  {0, 0.5, 18},      {1.08, 0.5, 32},
                       {-0.56, -0.06, 9}, {0.56, -0.06, 27}, {0, -0.62, 31}};
    // Array order is drawing order, so later tiles cover earlier ones. Rows are 0.56 of a tile
    // height apart and therefore overlap; reordering the entries would change which tile lies on
    // top.
    for (const T& t : tiles) {
        double x = cx + t.x * w - w / 2 - w * 0.07, y = cy + t.y * h - h / 2 - w * 0.07;
        draw_tile(cr, fonts, x, y, w, Style::mahjong, t.face);
    }
}

// Paints a green background, then the tile stack with one shared shadow. A maskable icon fills the
// whole square, since the platform cuts it to its own shape; the other kind has rounded corners, a
// transparent margin and a gold frame.
void app_icon(Output& out, const Fonts& fonts, const std::string& name, int size, bool maskable) {
    const double L = 512; // drawn at 512 and scaled
    Canvas c(size, size);
    cairo_t* cr = c.cr();
    cairo_scale(cr, size / L, size / L);
    if (maskable)
        cairo_rectangle(cr, 0, 0, L, L);
    else
        rounded_rect(cr, 16, 16, L - 32, L - 32, 100);
    cairo_pattern_t* p =
        cairo_pattern_create_radial(L * 0.5, L * 0.38, 10, L * 0.5, L * 0.5, L * 0.75);
    add_stop(p, 0, Rgb::hex(0x2FA86A));
    add_stop(p, 1, Rgb::hex(0x0A4A2C));
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    if (!maskable) {
        // The frame lies 8 units inside the background's edge and its radius is 8 smaller, so the
        // two curves run parallel.
        rounded_rect(cr, 24, 24, L - 48, L - 48, 92);
        set_rgb(cr, Rgb::hex(0xE8B94A), 0.9);
        cairo_set_line_width(cr, 6);
        cairo_stroke(cr);
    }
    // A maskable icon keeps its content inside the central safe circle (80 % of the size).
    double stack = maskable ? 320 : 390;
    // The stack gets its own canvas so that it casts a single shadow as one shape, instead of each
    // tile shading its neighbours.
    Canvas shade(size, size);
    cairo_scale(shade.cr(), size / L, size / L);
    tile_stack(shade.cr(), fonts, L / 2, L / 2 + 4, stack);
    cairo_save(cr);
    // The stack is already at final pixel size. Under the 512-unit scale, a 192-pixel icon would
    // shrink it again, to 72 pixels.
    cairo_identity_matrix(cr);
    // Offset and blur are in final pixels and grow with the icon: about 4 and 4 at 192, about 10
    // and 12 at 512. The minimum of 2 takes effect below 80.
    paint_shadow(cr, shade.surface(), 0, size * 0.02, std::max(2, size / 40), {0, 0, 0}, 0.5);
    cairo_set_source_surface(cr, shade.surface(), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    out.png(name, c.surface());
}

} // namespace

// Writes each caption once per language. The four colours passed are the top and bottom of the
// lettering, the outline and the sparkles.
void bake_bonus(Output& out, const Fonts& fonts) {
    const Rgb gold_top = Rgb::hex(0xFFF4B8), gold = Rgb::hex(0xFFB21E);
    for (const Language& l : kLanguages) {
        bonus(out, fonts, "Bonus/pb_combox3", l.pick("Combo x3", "连击 ×3"), gold_top, gold,
              Rgb::hex(0x8A2A00), Rgb::hex(0xFFE07A), l);
        bonus(out, fonts, "Bonus/pb_combox4", l.pick("Combo x4", "连击 ×4"), Rgb::hex(0xFFE2B0),
              Rgb::hex(0xFF7A1A), Rgb::hex(0x7A1800), Rgb::hex(0xFFB070), l);
        bonus(out, fonts, "Bonus/pb_combox5", l.pick("Combo x5", "连击 ×5"), Rgb::hex(0xFFD0C8),
              Rgb::hex(0xFF3A3A), Rgb::hex(0x66000E), Rgb::hex(0xFF9090), l);
        bonus(out, fonts, "Bonus/pb_perfect", l.pick("Perfect!", "完美！"), Rgb::hex(0xFFE0F6),
              Rgb::hex(0xE83CC0), Rgb::hex(0x4A0844), Rgb::hex(0xFFA0E6), l);
        bonus(out, fonts, "Bonus/pb_excellent", l.pick("Excellent!", "太棒了！"),
              Rgb::hex(0xD8FBFF), Rgb::hex(0x2AA8FF), Rgb::hex(0x08225A), Rgb::hex(0xA0E8FF), l);
    }
}

void bake_effects(Output& out, const Fonts& fonts) {
    // Only the caption depends on the language; the particles are written once, after the loop.
    for (const Language& lang : kLanguages) game_over(out, fonts, lang);
    particles(out);
}

void bake_icons(Output& out, const Fonts& fonts) {
    app_icon(out, fonts, "Icons/icon-192", 192, false);
    app_icon(out, fonts, "Icons/icon-512", 512, false);
    app_icon(out, fonts, "Icons/maskable-512", 512, true);
}

} // namespace artbake
