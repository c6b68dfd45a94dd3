// Backgrounds A to E and the panel pictures of the play screen in each background's colours.
#include "bake.h"
#include "themes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>

namespace artbake {

// Paints the five square backdrops of the play screen from noise and distance formulas, and draws
// the panel, icon and button pictures in each theme's colours. bake_play_sets() walks the themes()
// table, stores each cached backdrop as a JPEG and passes the smaller pictures to Output as PNGs,
// those with words once per language. The theme's letter ties it together: it picks the mood
// function, keys the backdrop cache and names the output folder. The mood functions hold their own
// colour values, so a change to the table recolours the panels and buttons but not the backdrops.
const std::array<Theme, 5>& themes() {
    static const std::array<Theme, 5> t = {{
        {'A',
         "Felt",
         Rgb::hex(0x05301D),
         Rgb::hex(0x1A7A4E),
         Rgb::hex(0x0B3B26),
         {Rgb::hex(0x2E9D5E), Rgb::hex(0xE2B64C), Rgb::hex(0xD8FFE4)},
         Rgb::hex(0xE8B94A),
         Rgb::hex(0x0B4427)},
        {'B',
         "Midnight",
         Rgb::hex(0x070B26),
         Rgb::hex(0x24407F),
         Rgb::hex(0x0E1740),
         {Rgb::hex(0x3C6FD6), Rgb::hex(0xA9C7F2), Rgb::hex(0xE0EEFF)},
         Rgb::hex(0x8FD3FF),
         Rgb::hex(0x10225A)},
        {'C',
         "Wood",
         Rgb::hex(0x3B200D),
         Rgb::hex(0xA8703E),
         Rgb::hex(0x3E2410),
         {Rgb::hex(0xD98A2B), Rgb::hex(0xF6D28A), Rgb::hex(0xFFF1D0)},
         Rgb::hex(0xF6C46A),
         Rgb::hex(0x5A3208)},
        {'D',
         "Plum",
         Rgb::hex(0x1F0A2B),
         Rgb::hex(0x7B3A8E),
         Rgb::hex(0x2D1038),
         {Rgb::hex(0xB553C9), Rgb::hex(0xF5B8E6), Rgb::hex(0xFFE6FA)},
         Rgb::hex(0xFF9FD6),
         Rgb::hex(0x4A1258)},
        {'E',
         "Sea",
         Rgb::hex(0x033A45),
         Rgb::hex(0x1AA3A8),
         Rgb::hex(0x064450),
         {Rgb::hex(0x17A7A3), Rgb::hex(0xFFC27A), Rgb::hex(0xDFFFFA)},
         Rgb::hex(0xFFB36B),
         Rgb::hex(0x064A50)},
    }};
    return t;
}

namespace {

constexpr int N = kBackgroundSize;

// Per-pixel colour functions of the five moods, each in [0, 1] coordinates.
Rgb felt(double x, double y) {
    double d = std::hypot(x - 0.5, y - 0.45);
    // The bottom corners lie 0.74 from this centre, so the weight is capped; it reaches 1 at a
    // distance of 0.67.
    Rgb c = Rgb::hex(0x1A7A4E).mix(Rgb::hex(0x06321E), std::min(1.0, d * 1.5));
    // Soft cloudy weave of the cloth.
    double n = fbm(x * 10, y * 10, 11, 3);
    // A noise value of 0.5 gives a factor of exactly 1 and leaves the brightness alone.
    c = c.scaled(0.93 + 0.14 * n);
    // A faint diamond lattice.
    double u = std::fabs(std::fmod(x * 12 + y * 12, 1.0) - 0.5);
    // std::fmod keeps the sign of its argument and x * 12 - y * 12 goes down to almost -12, so 100
    // is added first. At -0.5 the sum is 99.5, the remainder 0.5 and v is 0, on a line; without
    // the 100, v would be 1 and the line would be lost.
    double v = std::fabs(std::fmod(x * 12 - y * 12 + 100, 1.0) - 0.5);
    double line = std::max(0.0, 1 - std::min(u, v) * 28);
    return c.lighter(0.035 * line);
}

Rgb midnight(double x, double y) {
    Rgb c = Rgb::hex(0x24407F).mix(Rgb::hex(0x070B26), std::pow(y, 0.8));
    double d = std::hypot(x - 0.5, y - 0.3);
    c = c.lighter(0.08 * std::max(0.0, 1 - d * 1.6));
    double n = fbm(x * 2.5 + 5, y * 2.5, 21, 3);
    // Noise from 0.35 to 0.75 is stretched to 0 to 1 and then eased at both ends, so patches of
    // haze have no hard rim. Noise of 0.55 gives 0.5, which the easing leaves at 0.5, for a mix
    // weight of 0.11.
    double haze = std::clamp((n - 0.35) / 0.4, 0.0, 1.0);
    haze = haze * haze * (3 - 2 * haze);
    return c.mix(Rgb::hex(0x4B3A8A), 0.22 * haze);
}

Rgb wood(double x, double y) {
    // Planks running across, each with its own grain and shade.
    const double planks = 6;
    // Needs y below 1, or a seventh plank would begin. With y = 0.4 the product is 2.4: plank 2,
    // and py = 0.4 of the way across it.
    int plank = static_cast<int>(y * planks);
    double py = y * planks - plank;
    // The shift by plank * 7.1 reads another stretch of noise for each plank, so the grain does
    // not run on across a seam.
    double warp = fbm(x * 2.5 + plank * 7.1, py * 1.5, 31, 4);
    double grain = 0.5 + 0.5 * std::sin((py * 9 + warp * 6 + x * 0.8) * 2 * M_PI);
    grain = std::pow(grain, 2);
    double shade = 0.88 + 0.18 * hash01(plank, 3, 41);
    Rgb c = Rgb::hex(0xA56D3B).mix(Rgb::hex(0x7A4622), 0.3 + 0.3 * grain).scaled(shade);
    double fine = fbm(x * 30, y * 3 + plank, 51, 2);
    c = c.scaled(0.96 + 0.06 * fine);
    // Dark seams between planks.
    double seam = std::min(py, 1 - py) * N / planks;
    if (seam < 3) c = c.darker(0.55 * (1 - seam / 3));
    double d = std::hypot(x - 0.5, y - 0.5);
    return c.darker(std::max(0.0, d - 0.3) * 0.9);
}

Rgb plum(double x, double y) {
    double d = std::hypot(x - 0.5, y - 0.4);
    Rgb c = Rgb::hex(0x7B3A8E).mix(Rgb::hex(0x1F0A2B), std::min(1.0, d * 1.45));
    // Seigaiha: rows of overlapping concentric wave arcs.
    const double cell = 1.0 / 9;
    double best = 1e9;
    for (int k = -1; k <= 2; ++k) {
        // Rows of arc centres lie half a cell apart. Rows just above and below the pixel are
        // tried, since an arc reaches 0.6 of a cell and so can span more than one row.
        double row = std::floor(y / (cell * 0.5)) + k;
        double cy = row * cell * 0.5;
        // At the top of the picture row can be -1, whose remainder is -1; as the test is for
        // non-zero, that row still counts as odd and is shifted.
        double off = (static_cast<int>(row) % 2) ? cell / 2 : 0;
        double cx = std::round((x - off) / cell) * cell + off;
        for (int j = -1; j <= 1; ++j) {
            double dist = std::hypot(x - (cx + j * cell), y - cy);
            // Just the half of each disc above its centre counts, which makes the arcs. Where
            // discs overlap, the nearest centre wins.
            if (y <= cy && dist < cell * 0.6) best = std::min(best, dist);
        }
    }
    double line = 0;
    // Some spots between the discs are out of reach of every centre; best then keeps its start
    // value and no line is drawn.
    if (best < 1e8) {
        // Scales the distance so that a ring falls on each whole number up to 4. At 0.15 of a cell
        // rings is 1 and line is full; a ninth of a step to either side it has faded to 0.
        double rings = best / (cell * 0.6) * 4;
        line = std::max(0.0, 1 - std::fabs(rings - std::round(rings)) * 9);
    }
    return c.lighter(0.05 * line);
}

// Distance to the nearest edge between the cells of a jittered grid (Voronoi F2 - F1).
double cell_edge(double x, double y, uint32_t seed) {
    int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
    double f1 = 1e9, f2 = 1e9;
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i) {
            // The point depends on its cell and the seed alone, so pixels in neighbouring cells
            // agree on where it is. The second coordinate uses seed + 1, so a caller's seeds
            // should not be adjacent.
            double px = xi + i + 0.15 + 0.7 * hash01(xi + i, yi + j, seed);
            double py = yi + j + 0.15 + 0.7 * hash01(xi + i, yi + j, seed + 1);
            double d = std::hypot(x - px, y - py);
            // The old nearest distance moves down to second place. Distances 0.9, 0.4 and 0.6 in
            // turn end as f1 = 0.4 and f2 = 0.6, a result of 0.2; on a border the two are equal
            // and the result is 0.
            if (d < f1) {
                f2 = f1;
                f1 = d;
            } else if (d < f2) {
                f2 = d;
            }
        }
    return f2 - f1;
}

Rgb sea(double x, double y) {
    Rgb c = Rgb::hex(0x1AA3A8).mix(Rgb::hex(0x033A45), std::pow(y, 0.9));
    // Caustic light: a wobbly net of bright lines, as on the floor of a shallow sea.
    double wx = x * 4.5 + (fbm(x * 1.5, y * 1.5, 61, 3) - 0.5) * 2.2;
    double wy = y * 4.5 + (fbm(x * 1.5 + 9, y * 1.5, 71, 3) - 0.5) * 2.2;
    double e = cell_edge(wx, wy, 81);
    double strength = 0.4 + 0.6 * fbm(x * 3, y * 3, 101, 2);
    // Brightest on a cell border and quickly gone: the exponential is 1 at e = 0, about 0.55 at
    // 0.1 and 0.09 at 0.2.
    double vein = std::exp(-e * e * 60) * strength;
    double fade = 1 - y * 0.75;
    return c.lighter(0.16 * vein * fade);
}

void soft_lights(cairo_t* cr, const Theme& t) {
    // Bokeh: a few large blurred discs of light, then tiny stars (midnight only).
    if (t.letter != 'B') return;
    // The discs get a canvas of their own so that the blur softens them and not the sky already
    // painted on cr. The stars go straight onto cr afterwards and stay sharp.
    Canvas glow(N, N);
    for (int i = 0; i < 26; ++i) {
        double x = hash01(i, 1, 7) * N, y = hash01(i, 2, 7) * N * 0.8;
        double r = 12 + hash01(i, 3, 7) * 50;
        cairo_arc(glow.cr(), x, y, r, 0, 2 * M_PI);
        set_rgb(glow.cr(), Rgb::hex(0x9CC8FF), 0.05 + 0.08 * hash01(i, 4, 7));
        cairo_fill(glow.cr());
    }
    blur(glow.surface(), 10);
    cairo_set_source_surface(cr, glow.surface(), 0, 0);
    cairo_paint(cr);
    for (int i = 0; i < 140; ++i) {
        double x = hash01(i, 5, 9) * N, y = hash01(i, 6, 9) * N * 0.75;
        double r = 0.6 + hash01(i, 7, 9) * 1.4;
        cairo_arc(cr, x, y, r, 0, 2 * M_PI);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.35 + 0.5 * hash01(i, 8, 9));
        cairo_fill(cr);
    }
}

} // namespace

// Draws a backdrop on first use and keeps it until the program ends. The returned reference stays
// valid as more are added, because std::map does not move its elements. The letter alone is the
// key, so two themes must not share one.
const Canvas& background(const Theme& t) {
    static std::map<char, Canvas> cache;
    auto it = cache.find(t.letter);
    if (it == cache.end()) it = cache.emplace(t.letter, draw_background(t)).first;
    return it->second;
}

Canvas draw_background(const Theme& t) {
    Canvas c(N, N);
    // Cairo wants a flush before its pixels are written directly and a mark_dirty after, here
    // before soft_lights() draws on the same surface.
    cairo_surface_flush(c.surface());
    unsigned char* d = cairo_image_surface_get_data(c.surface());
    int stride = cairo_image_surface_get_stride(c.surface());
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            // Samples pixel centres, so u and v stay strictly between 0 and 1, as wood() needs for
            // its plank index.
            double u = (x + 0.5) / N, v = (y + 0.5) / N;
            // Any letter other than A to D gets the sea, so a new theme needs its own branch here.
            Rgb k = t.letter == 'A'   ? felt(u, v)
                    : t.letter == 'B' ? midnight(u, v)
                    : t.letter == 'C' ? wood(u, v)
                    : t.letter == 'D' ? plum(u, v)
                                      : sea(u, v);
            // A little ordered dither keeps the gradients free of bands.
            double dither = (hash01(x, y, 3) - 0.5) / 255.0;
            unsigned char* p = d + y * stride + x * 4;
            // One dither value serves all three channels, so it shifts brightness and not hue. A
            // level of 100.3 becomes 100 in about 70 % of pixels and 101 in the rest. The clamp
            // stops values pushed past either end from wrapping in the cast.
            auto ch = [&](double val) {
                return static_cast<unsigned char>(
                    std::clamp(std::lround((val + dither) * 255), 0L, 255L));
            };
            p[0] = ch(k.b);
            p[1] = ch(k.g);
            p[2] = ch(k.r);
            p[3] = 255;
        }
    cairo_surface_mark_dirty(c.surface());
    soft_lights(c.cr(), t);
    return c;
}

namespace {

void play_top(Output& out, const Theme& t, const std::string& dir) {
    const int W = 1024, H = 96;
    Canvas c(W, H);
    cairo_t* cr = c.cr();
    // Starts 40 pixels above the picture so that the upper rounded corners are cut off and the bar
    // meets the top edge squarely. Its lower edge is at 92.
    rounded_rect(cr, 0, -40, W, H + 40 - 4, 30);
    linear_fill(cr, 0, 0, 0, H, t.panel.lighter(0.12), t.panel.darker(0.15), 0.82);
    cairo_fill(cr);
    // Accent line along the lower edge, and a faint highlight just inside it.
    cairo_set_line_width(cr, 3);
    // A stroke lies half on each side of its path: centred on 90.5 and 3 wide, it ends at 92,
    // flush with the panel.
    rounded_rect(cr, 1.5, -40, W - 3, H + 40 - 5.5, 29);
    set_rgb(cr, t.accent, 0.9);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 1.5);
    rounded_rect(cr, 6, -40, W - 12, H + 40 - 11, 25);
    set_rgb(cr, t.accent.lighter(0.5), 0.25);
    cairo_stroke(cr);
    // Dots at both ends as ornament.
    for (double x : {22.0, W - 22.0}) {
        cairo_arc(cr, x, H / 2.0 - 4, 5, 0, 2 * M_PI);
        set_rgb(cr, t.accent, 0.8);
        cairo_fill(cr);
    }
    out.png(dir + "/play_top", c.surface());
}

void round_icon_button(Output& out, const Theme& t, const std::string& name, int kind) {
    const int S = 128;
    Canvas c(S, S);
    round_button(c.cr(), S, S, S / 2.0, S / 2.0 - 3, S / 2.0 - 8, t.button);
    if (kind == 0) {
        paint_bulb(c.cr(), S / 2.0, S / 2.0 + 1, 74);
    } else {
        icon_house(c.cr(), S / 2.0, S / 2.0 - 3, 56);
        paint_icon_path(c.cr(), S, S);
    }
    out.png(name, c.surface());
}

void done_clear(Output& out, const Fonts& fonts, const Theme& t, const std::string& dir,
                const Language& lang) {
    const int W = 600, H = 200;
    const double px = 64, py = 30, pw = W - 128, ph = 124;
    Canvas c(W, H);
    cairo_t* cr = c.cr();
    // Ribbon tails folded behind the plaque.
    Rgb ribbon = t.button.body.darker(0.15);
    // Draws the left tail, then the right one mirrored. The inner ends, at x = 90 and 510, lie
    // under the plaque (64 to 536), which is painted later.
    for (int side = -1; side <= 1; side += 2) {
        double x0 = W / 2.0 + side * 210, x1 = W / 2.0 + side * 294;
        cairo_new_path(cr);
        cairo_move_to(cr, x0, 84);
        cairo_line_to(cr, x1, 84);
        cairo_line_to(cr, x1 - side * 24, 126);
        cairo_line_to(cr, x1, 168);
        cairo_line_to(cr, x0, 168);
        cairo_close_path(cr);
        set_rgb(cr, ribbon.darker(0.2));
        cairo_fill(cr);
        // The dark triangle is the fold of the ribbon; what shows of it is the part below the
        // plaque's lower edge at 154.
        cairo_new_path(cr);
        cairo_move_to(cr, x0, 168);
        cairo_line_to(cr, x0 - side * 26, 150);
        cairo_line_to(cr, x0 - side * 26, 170);
        cairo_close_path(cr);
        set_rgb(cr, ribbon.darker(0.55));
        cairo_fill(cr);
    }
    // The shadow is made from the plaque's shape alone, and painted first so that the plaque
    // covers its middle.
    Canvas mask(W, H);
    rounded_rect(mask.cr(), px, py, pw, ph, 30);
    cairo_fill(mask.cr());
    paint_shadow(cr, mask.surface(), 0, 6, 10, {0, 0, 0}, 0.5);
    rounded_rect(cr, px, py, pw, ph, 30);
    linear_fill(cr, 0, py, 0, py + ph, t.button.body.lighter(0.25), t.button.body.darker(0.2));
    cairo_fill(cr);
    cairo_set_line_width(cr, 5);
    rounded_rect(cr, px + 4, py + 4, pw - 8, ph - 8, 26);
    set_rgb(cr, t.accent);
    cairo_stroke(cr);
    TextStyle st;
    st.top = Rgb::hex(0xFFF6C8);
    st.bottom = Rgb::hex(0xFFC53D);
    st.outline = t.outline.darker(0.3);
    st.outline_width = 7;
    st.rim = {1, 1, 1};
    st.rim_width = 3;
    st.shadow_alpha = 0.5;
    st.shadow_offset = 4;
    st.shadow_blur = 6;
    const Font f = lang.bold(fonts);
    const char* word = lang.pick("Clear!", "过关！");
    fancy_text(cr, W, H, f, fit_size(cr, f, 104, word, pw - 40), word, W / 2.0, py + ph / 2, st);
    // Each entry is a centre and a size. They come last so that they lie on top of the plaque and
    // the ribbon.
    for (auto [x, y, r] : {std::array<double, 3>{84, 26, 18},
                           {526, 22, 22},
                           {560, 176, 13},
                           {40, 170, 12},
                           {170, 186, 8},
                           {440, 190, 9}})
        sparkle(cr, x, y, r, t.accent.lighter(0.4));
    out.png(lang.name(dir + "/done_clear"), c.surface());
}

void done_button(Output& out, const Fonts& fonts, const Theme& t, const std::string& name,
                 const char* word, int icon, const Language& lang) {
    const int W = 200, H = 90;
    Canvas c(W, H);
    cairo_t* cr = c.cr();
    pill_button(cr, W, H, 6, 6, W - 12, H - 18, t.button);
    // The middle of the pill, 42, not of the picture, which leaves more room below the pill than
    // above.
    const double cy = 6 + (H - 18) / 2.0;
    // Drops any path left over, so that paint_icon_path() paints the icon alone. An icon value
    // other than 0, 1 or 2 leaves the path empty.
    cairo_new_path(cr);
    if (icon == 0) icon_house(cr, 46, cy, 34);
    if (icon == 1) icon_again(cr, 46, cy, 40);
    if (icon == 2) icon_play(cr, 44, cy, 30);
    paint_icon_path(cr, W, H);
    Font f = lang.bold(fonts);
    // A caption 112 wide centred on 128 spans 72 to 184, clear of the icon on the left and inside
    // the pill's end at 194.
    double size = fit_size(cr, f, 30, word, 112);
    button_caption(cr, W, H, f, size, word, 128, cy, t.outline);
    out.png(lang.name(name), c.surface());
}

} // namespace

// Has to run before write_manifest() and write_catalogue(), which list what has been added to out
// by then. The order of the pictures does not matter, as both sort by path.
void bake_play_sets(Output& out, const Fonts& fonts) {
    for (const Theme& t : themes()) {
        std::string dir = std::string("PlayMenu/") + t.letter;
        // Quality 75: side by side with 82 at twice the size no difference shows in these soft,
        // blurred-looking backdrops, and the five are a quarter smaller.
        out.jpeg(dir + "/play_back", background(t).surface(), 75);
        play_top(out, t, dir);
        round_icon_button(out, t, dir + "/pbp_hint", 0);
        round_icon_button(out, t, dir + "/pbp_home", 1);
        // Only pictures with words are drawn per language; the backdrop, top bar and round buttons
        // are shared.
        for (const Language& lang : kLanguages) {
            done_clear(out, fonts, t, dir, lang);
            done_button(out, fonts, t, dir + "/done_home", lang.pick("Home", "主页"), 0, lang);
            done_button(out, fonts, t, dir + "/done_again", lang.pick("Again", "重玩"), 1, lang);
            done_button(out, fonts, t, dir + "/done_next", lang.pick("Next", "下一关"), 2, lang);
        }
    }
}

} // namespace artbake
