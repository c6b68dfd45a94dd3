// Level list pictures: page arrows, random and home buttons, the Play button of each slot,
// the frame behind each preview and the best-score badge.
#include "bake.h"
#include "themes.h"
#include "widgets.h"

#include <string>

namespace artbake {

namespace {

// Draws each level list picture on a canvas of its own, which Output::png then writes and records.
// bake_level_list runs the helpers with a word on them once per entry of kLanguages, and the
// language gives the caption, font and file name; the others run once. Arrows, home button and
// slot frame take their colours from the first theme through look(), while the random and Play
// buttons and the badge use fixed colours.
const Theme& look() {
    return themes()[0];
}

// The button's centre lies 3 above the middle of the canvas. A single chevron is moved 3 pixels
// the way it points, to x 63 or 57, while a double one stays at 60.
void arrow_button(Output& out, const std::string& name, bool right, bool twice) {
    const int S = 120;
    Canvas c(S, S);
    round_button(c.cr(), S, S, S / 2.0, S / 2.0 - 3, S / 2.0 - 8, look().button);
    cairo_new_path(c.cr());
    icon_chevron(c.cr(), S / 2.0 + (twice ? 0 : (right ? 3 : -3)), S / 2.0 - 3, 46, right, twice);
    paint_icon_path(c.cr(), S, S);
    out.png(name, c.surface());
}

void home_button(Output& out) {
    const int S = 120;
    Canvas c(S, S);
    round_button(c.cr(), S, S, S / 2.0, S / 2.0 - 3, S / 2.0 - 8, look().button);
    cairo_new_path(c.cr());
    icon_house(c.cr(), S / 2.0, S / 2.0 - 4, 52);
    paint_icon_path(c.cr(), S, S);
    out.png("LevelList/pb_home", c.surface());
}

void random_button(Output& out, const Fonts& fonts, const Language& lang) {
    const int W = 260, H = 100;
    Canvas c(W, H);
    ButtonColours purple{Rgb::hex(0x8E4FD8), Rgb::hex(0xE7C8FF), Rgb::hex(0xF4E8FF)};
    // The pill covers y 6 to 88 of 100, leaving more room below than above; cy is its own middle,
    // 47, and not that of the canvas.
    pill_button(c.cr(), W, H, 6, 6, W - 12, H - 18, purple);
    const double cy = 6 + (H - 18) / 2.0;
    paint_dice(c.cr(), 56, cy, 56);
    Font f = lang.bold(fonts);
    const char* word = lang.pick("Random", "随机");
    // fit_size lowers 34 only if the word is wider than 136, so around x 172 it stays within 104
    // to 240.
    button_caption(c.cr(), W, H, f, fit_size(c.cr(), f, 34, word, 136), word, 172, cy,
                   Rgb::hex(0x3A1466));
    out.png(lang.name("LevelList/pb_random"), c.surface());
}

void view_button(Output& out, const Fonts& fonts, const Language& lang) {
    const int W = 180, H = 72;
    Canvas c(W, H);
    ButtonColours gold{Rgb::hex(0xF2A922), Rgb::hex(0xFFF0B0), Rgb::hex(0xFFF6D6)};
    pill_button(c.cr(), W, H, 5, 5, W - 10, H - 14, gold);
    const double cy = 5 + (H - 14) / 2.0;
    cairo_new_path(c.cr());
    icon_play(c.cr(), 46, cy, 28);
    paint_icon_path(c.cr(), W, H);
    Font f = lang.bold(fonts);
    const char* word = lang.pick("Play", "开始");
    button_caption(c.cr(), W, H, f, fit_size(c.cr(), f, 30, word, 100), word, 108, cy,
                   Rgb::hex(0x7A3E00));
    out.png(lang.name("LevelList/pb_view"), c.surface());
}

void slot_frame(Output& out) {
    const int W = 300, H = 260;
    Canvas c(W, H);
    cairo_t* cr = c.cr();
    const Theme& t = look();
    // A faint tint inside so the preview reads as a card, with a glassy top edge.
    rounded_rect(cr, 8, 8, W - 16, H - 16, 26);
    linear_fill(cr, 0, 8, 0, H - 8, t.panel.lighter(0.15), t.panel.darker(0.3), 0.35);
    cairo_fill(cr);
    // The frame's stroke is drawn alone on a second canvas so that its shadow follows the ring; a
    // shadow made from the main canvas would include the tinted middle.
    Canvas ring(W, H);
    rounded_rect(ring.cr(), 8, 8, W - 16, H - 16, 26);
    cairo_set_line_width(ring.cr(), 7);
    cairo_set_source_rgb(ring.cr(), 0, 0, 0);
    cairo_stroke(ring.cr());
    paint_shadow(cr, ring.surface(), 0, 3, 5, {0, 0, 0}, 0.45);
    rounded_rect(cr, 8, 8, W - 16, H - 16, 26);
    cairo_set_line_width(cr, 7);
    linear_fill(cr, 0, 0, 0, H, t.accent.lighter(0.35), t.accent.darker(0.25));
    cairo_stroke(cr);
    // The 7 wide frame reaches in to 11.5, so this line at 13 lies just inside it. The radius
    // drops by the same 5 as the inset, from 26 to 21, to keep the corners parallel.
    rounded_rect(cr, 13, 13, W - 26, H - 26, 21);
    cairo_set_line_width(cr, 1.5);
    set_rgb(cr, {1, 1, 1}, 0.35);
    cairo_stroke(cr);
    // Tab for the level number at the top left and a strip for the best score at the bottom.
    rounded_rect(cr, 20, 18, 86, 40, 14);
    linear_fill(cr, 0, 18, 0, 58, t.button.body.lighter(0.15), t.button.body.darker(0.3), 0.95);
    cairo_fill_preserve(cr);
    set_rgb(cr, t.accent);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    rounded_rect(cr, 20, H - 58, W - 40, 38, 14);
    set_rgb(cr, {0, 0, 0}, 0.35);
    cairo_fill(cr);
    out.png("LevelList/slot_frame", c.surface());
}

void best_badge(Output& out, const Fonts& fonts, const Language& lang) {
    const int W = 120, H = 64;
    Canvas c(W, H);
    cairo_t* cr = c.cr();
    Canvas shape(W, H);
    cairo_new_path(shape.cr());
    // The crown is built twice with the same numbers, here as a black shape for the shadow and
    // then in colour on top. Change both together or the shadow no longer matches.
    icon_crown(shape.cr(), 26, H / 2.0 - 2, 34);
    cairo_set_source_rgb(shape.cr(), 0, 0, 0);
    cairo_fill(shape.cr());
    paint_shadow(cr, shape.surface(), 0, 2, 4, {0, 0, 0}, 0.55);
    cairo_new_path(cr);
    icon_crown(cr, 26, H / 2.0 - 2, 34);
    linear_fill(cr, 0, 14, 0, 50, Rgb::hex(0xFFF1A6), Rgb::hex(0xE6A115));
    cairo_fill_preserve(cr);
    set_rgb(cr, Rgb::hex(0x7A4A00));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    TextStyle st;
    st.top = Rgb::hex(0xFFF6C8);
    st.bottom = Rgb::hex(0xFFC53D);
    st.outline = Rgb::hex(0x5A3000);
    st.outline_width = 3.5;
    st.shadow_alpha = 0.5;
    st.shadow_offset = 2;
    st.shadow_blur = 3;
    Font f = lang.bold(fonts);
    const char* word = lang.pick("Best", "最佳");
    fancy_text(cr, W, H, f, fit_size(cr, f, 28, word, 66), word, 84, H / 2.0, st);
    out.png(lang.name("LevelList/head1"), c.surface());
}

} // namespace

void bake_level_list(Output& out, const Fonts& fonts) {
    // The two flags are right and twice, so pb_ff is the double chevron to the left and pb_fw the
    // one to the right.
    arrow_button(out, "LevelList/pb_ff", false, true);
    arrow_button(out, "LevelList/pb_left", false, false);
    arrow_button(out, "LevelList/pb_right", true, false);
    arrow_button(out, "LevelList/pb_fw", true, true);
    for (const Language& lang : kLanguages) random_button(out, fonts, lang);
    home_button(out);
    for (const Language& lang : kLanguages) view_button(out, fonts, lang);
    slot_frame(out);
    for (const Language& lang : kLanguages) best_badge(out, fonts, lang);
}

} // namespace artbake
