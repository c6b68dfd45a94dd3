// Main menu pictures: titles, help dialogs, style and background buttons, the choice marker,
// and the Play and Help buttons.
#include "bake.h"
#include "faces.h"
#include "themes.h"
#include "widgets.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace artbake {

namespace {

// Inks for the title characters. tile_title takes them in turn by index modulo three, so the
// fourth character is red again.
const Rgb kInkRed = Rgb::hex(0xC62430), kInkGreen = Rgb::hex(0x17814A),
          kInkBlue = Rgb::hex(0x1F4EA0);

// A title spelled on tiles, one character per tile, gently waving.
void tile_title(Output& out, const Fonts& fonts, const std::string& name,
                const std::vector<std::string>& chars, const Font& font, double glyph_size,
                double tile_w, double step) {
    const int W = 900, H = 220;
    Canvas c(W, H);
    Canvas art(W, H);
    cairo_t* cr = art.cr();
    // The order here is the order along the title; the index below wraps at 3, so a change in the
    // number of inks must change that modulo too.
    const Rgb inks[] = {kInkRed, kInkGreen, kInkBlue};
    // Keeps the 128 to 148 proportions of the face box: a tile 84 wide is about 97 high.
    const double tile_h = tile_w * kFaceH / kFaceW;
    // The last tile counts with 1.14 times its width because its body shows to the right of the
    // face. The English title gives 94 * 8 + 84 * 1.14, about 848 of the 900 pixels, so a tenth
    // character at that step would not fit.
    const double total = step * (chars.size() - 1) + tile_w * 1.14;
    for (size_t i = 0; i < chars.size(); ++i) {
        double x = (W - total) / 2 + step * i;
        // Centres the tile height with its body, then lets the sine move each tile up or down by
        // at most 8 pixels.
        double y = (H - tile_h * 1.14) / 2 + 8 * std::sin(i * 1.1);
        // Tilts neighbours in opposite directions by 0.05 radians, just under 3 degrees.
        double angle = (i % 2 ? 1 : -1) * 0.05;
        cairo_save(cr);
        // Cairo applies these three calls to the drawing in reverse: the face centre goes to the
        // origin, is turned there, and then goes to its place. Without the last shift the tile
        // would swing around its top-left corner.
        cairo_translate(cr, x + tile_w / 2, y + tile_h / 2);
        cairo_rotate(cr, angle);
        cairo_translate(cr, -tile_w / 2, -tile_h / 2);
        const Rgb ink = inks[i % 3];
        const std::string ch = chars[i];
        // The callback draws in the 128 by 148 face box, not in canvas pixels, so glyph_size is
        // scaled along with the tile: 108 on a tile 84 wide comes out at about 71 pixels.
        draw_tile(cr, 0, 0, tile_w, [&](cairo_t* k) {
            draw_blank_face(k);
            // text_path_centred adds to the current path, so anything the blank face left there
            // would be filled with the ink as well.
            cairo_new_path(k);
            text_path_centred(k, font, glyph_size, ch, kFaceW / 2.0, kFaceH / 2.0 + 2);
            set_rgb(k, ink);
            cairo_fill(k);
        });
        (void)fonts;
        cairo_restore(cr);
    }
    // The shadow is cast by the finished row as one shape, which is why the tiles are drawn on a
    // canvas of their own. It must be painted before the row to lie behind it, and tiles throw no
    // shadow on each other.
    paint_shadow(c.cr(), art.surface(), 0, 8, 10, {0, 0, 0}, 0.5);
    cairo_set_source_surface(c.cr(), art.surface(), 0, 0);
    cairo_paint(c.cr());
    out.png(name, c.surface());
}

// One row of the help dialog. The text is a plain paragraph; help_dialog finds the line breaks
// once it knows the text size.
struct HelpItem {
    int icon; // 0 pair, 1 free tile, 2 finger, 3 bulb, 4 shuffle, 5 combo
    std::string text;
};

// Draws the icon of one row around (cx, cy). The cases follow the numbers listed in HelpItem, and
// any other number falls to the combo icon.
void help_icon(cairo_t* cr, const Fonts& fonts, int icon, double cx, double cy) {
    switch (icon) {
    case 0:
        draw_tile(cr, fonts, cx - 40, cy - 30, 36, Style::mahjong, 31);
        draw_tile(cr, fonts, cx + 2, cy - 30, 36, Style::mahjong, 31);
        break;
    case 1:
        // A free tile on the left; the tile under another one is darker.
        draw_tile(cr, fonts, cx - 44, cy - 18, 32, Style::mahjong, 10);
        // Drawn before the tile that lies on it: this one spans cx - 8 to cx + 24 and the next
        // starts at cx + 10 and 18 pixels higher, so the order makes the overlap read as a stack.
        draw_tile(cr, fonts, cx - 8, cy - 18, 32, Style::mahjong, 28, 0.55);
        draw_tile(cr, fonts, cx + 10, cy - 36, 32, Style::mahjong, 20);
        break;
    case 2:
        fonts.draw_emoji(cr, 0x1F446, cx, cy, 56);
        break;
    case 3:
        paint_bulb(cr, cx, cy + 2, 68);
        break;
    case 4:
        fonts.draw_emoji(cr, 0x1F500, cx, cy, 52);
        break;
    default:
        fonts.draw_emoji(cr, 0x26A1, cx, cy, 56);
        break;
    }
}

// Draws one help dialog from the back to the front: shadow, card, header, frames, title, rows,
// footer. `line_factor` is the line height as a multiple of the text size.
void help_dialog(Output& out, const Fonts& fonts, const std::string& name, const std::string& title,
                 const std::vector<HelpItem>& items, const std::string& footer, const Font& body,
                 const Font& bold, double line_factor) {
    const int W = 900, H = 1000;
    Canvas c(W, H);
    cairo_t* cr = c.cr();
    const Theme& t = themes()[0];
    // Card with its shadow.
    Canvas mask(W, H);
    // Only the shape of this mask matters, since paint_shadow gives it its own colour. It must
    // match the card drawn next, or the shadow would not line up with the edge.
    rounded_rect(mask.cr(), 24, 24, W - 48, H - 48, 44);
    cairo_fill(mask.cr());
    paint_shadow(cr, mask.surface(), 0, 10, 16, {0, 0, 0}, 0.55);
    rounded_rect(cr, 24, 24, W - 48, H - 48, 44);
    linear_fill(cr, 0, 24, 0, H - 24, Rgb::hex(0xFCF7EA), Rgb::hex(0xEFE2C2));
    cairo_fill(cr);
    // Green header band.
    cairo_save(cr);
    // The band is a plain rectangle, so it is clipped to the card to keep the rounded top corners.
    // The restore below lifts the clip before the frames are stroked.
    rounded_rect(cr, 24, 24, W - 48, H - 48, 44);
    cairo_clip(cr);
    cairo_rectangle(cr, 24, 24, W - 48, 132);
    linear_fill(cr, 0, 24, 0, 156, t.button.body.lighter(0.1), t.button.body.darker(0.35));
    cairo_fill(cr);
    cairo_rectangle(cr, 24, 156, W - 48, 5);
    set_rgb(cr, t.accent);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_set_line_width(cr, 6);
    // A stroke lies half on each side of its path: inset 27 with width 6 covers 24 to 30, flush
    // with the card's edge, and the radius shrinks by the same 3 pixels from 44 to 41.
    rounded_rect(cr, 27, 27, W - 54, H - 54, 41);
    set_rgb(cr, t.accent.darker(0.1));
    cairo_stroke(cr);
    cairo_set_line_width(cr, 2);
    rounded_rect(cr, 38, 38, W - 76, H - 76, 32);
    set_rgb(cr, t.accent.lighter(0.4), 0.7);
    cairo_stroke(cr);
    draw_tile(cr, fonts, 64, 46, 60, Style::mahjong, 31);
    // Mirrors the left tile: 68 is about 60 * 1.14, the tile with its body, so both stand 64
    // pixels from the edge.
    draw_tile(cr, fonts, W - 64 - 68, 46, 60, Style::mahjong, 32);
    TextStyle ts;
    ts.top = Rgb::hex(0xFFFBEA);
    ts.bottom = Rgb::hex(0xFFD979);
    ts.outline = Rgb::hex(0x0B3A22);
    ts.outline_width = 5;
    ts.shadow_alpha = 0.45;
    ts.shadow_offset = 3;
    ts.shadow_blur = 5;
    // The width limit of 570 keeps the centred title between x 165 and 735, clear of the two
    // corner tiles.
    fancy_text(cr, W, H, bold, fit_size(cr, bold, 64, title, W - 330), title, W / 2.0, 92, ts);

    // Body: shrink the text until every item fits between the header and the footer.
    const double left = 170, right = W - 70, top = 196, bottom = H - 130, gap = 22;
    double size = 34;
    std::vector<std::vector<std::string>> lines;
    double line_h = 0;
    // Tries 34, 33 and so on. `size`, `lines` and `line_h` outlive the loop and hold the values of
    // the accepted pass, which the drawing below relies on.
    for (;; size -= 1) {
        line_h = size * line_factor;
        lines.clear();
        double total = 0;
        for (const HelpItem& it : items) {
            lines.push_back(wrap(cr, body, size, it.text, right - left));
            // A row is never lower than 72 pixels, to leave room for its icon. At size 34 and
            // factor 1.3 one line is 44.2 high and gets 72, while two lines take 88.4.
            total += std::max(72.0, lines.back().size() * line_h) + gap;
        }
        // The last row has no gap after it, so one is taken off before comparing with the 674
        // pixels available. At size 20 the loop ends even if the text is still too tall, and the
        // rows then run past `bottom`.
        if (total - gap <= bottom - top || size <= 20) break;
    }
    double y = top;
    const Rgb ink = Rgb::hex(0x3B2A17);
    for (size_t i = 0; i < items.size(); ++i) {
        // Must be the same formula as in the fitting loop, or the rows would no longer fill the
        // height measured there.
        double block = std::max(72.0, lines[i].size() * line_h);
        // Separator dots between items.
        if (i > 0) {
            cairo_set_line_width(cr, 1.5);
            set_rgb(cr, Rgb::hex(0xC9B78E), 0.8);
            cairo_move_to(cr, 70, y - gap / 2);
            cairo_line_to(cr, W - 70, y - gap / 2);
            cairo_stroke(cr);
        }
        help_icon(cr, fonts, items[i].icon, 110, y + block / 2);
        // Centres the lines in the row: a single line of 44.2 in a row of 72 starts 13.9 below its
        // top.
        double ty = y + (block - lines[i].size() * line_h) / 2;
        for (const std::string& l : lines[i]) {
            // Metrics come from the first face of the chain, also for characters drawn with a
            // fallback face, so the baselines stay evenly spaced. The chain must not be empty.
            const FT_Face f = body.faces.front()->ft;
            double ascent = f->ascender * size / f->units_per_EM;
            // FreeType gives the descender as a negative number in font units; the sign is turned
            // to get a height.
            double descent = -f->descender * size / f->units_per_EM;
            double base = ty + (line_h - (ascent + descent)) / 2 + ascent;
            cairo_new_path(cr);
            text_path(cr, body, size, l, left, base);
            set_rgb(cr, ink);
            cairo_fill(cr);
            ty += line_h;
        }
        y += block + gap;
    }
    // Footer button-like hint.
    pill_button(cr, W, H, W / 2.0 - 230, H - 120, 460, 66, t.button);
    // The pill is 66 high, so its middle is 33 below its top, and the limit of 400 leaves 30
    // pixels free at each end of its 460.
    button_caption(cr, W, H, bold, fit_size(cr, bold, 32, footer, 400), footer, W / 2.0,
                   H - 120 + 33, t.outline);
    out.png(name, c.surface());
}

// Draws a style's button: a panel, a sample tile of that style and a caption. `face` is a face
// index as draw_face takes it, 0 to 33.
void style_button(Output& out, const Fonts& fonts, const std::string& name, Style style, int face,
                  const char* label, const Language& lang) {
    const int S = 220;
    Canvas c(S, S);
    cairo_t* cr = c.cr();
    const Theme& t = themes()[0];
    Canvas mask(S, S);
    rounded_rect(mask.cr(), 14, 14, S - 28, S - 28, 30);
    cairo_fill(mask.cr());
    paint_shadow(cr, mask.surface(), 0, 4, 8, {0, 0, 0}, 0.5);
    rounded_rect(cr, 14, 14, S - 28, S - 28, 30);
    linear_fill(cr, 0, 14, 0, S - 14, t.panel.lighter(0.2), t.panel.darker(0.2), 0.92);
    cairo_fill(cr);
    rounded_rect(cr, 16, 16, S - 32, S - 32, 28);
    set_rgb(cr, t.accent, 0.8);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // The tile gets its own canvas so that its shadow follows the outline of the whole tile, body
    // included.
    Canvas tile(S, S);
    // Centring the 96 wide face alone would start it at 62; it starts at 58 to allow for the body
    // on the right.
    draw_tile(tile.cr(), fonts, S / 2.0 - 52, 28, 96, style, face);
    paint_shadow(cr, tile.surface(), 0, 4, 6, {0, 0, 0}, 0.5);
    cairo_set_source_surface(cr, tile.surface(), 0, 0);
    cairo_paint(cr);
    Font f = lang.bold(fonts);
    // Chinese characters read smaller than Latin capitals at the same size.
    const double size = lang.chinese ? 34 : 28;
    button_caption(cr, S, S, f, fit_size(cr, f, size, label, S - 50), label, S / 2.0, S - 40,
                   t.outline);
    out.png(name, c.surface());
}

// Draws the frame that marks a choice. Its middle is left transparent, so what lies under it stays
// visible.
void select_marker(Output& out) {
    const int S = 240;
    Canvas c(S, S);
    Canvas ring(S, S);
    rounded_rect(ring.cr(), 12, 12, S - 24, S - 24, 36);
    cairo_set_line_width(ring.cr(), 10);
    set_rgb(ring.cr(), Rgb::hex(0xFFD45A));
    cairo_stroke(ring.cr());
    // Wide soft glow, then the bright ring with a white core.
    Canvas glow(S, S);
    // blur works in place, so it gets a copy and the ring itself stays sharp for the last layer.
    cairo_set_source_surface(glow.cr(), ring.surface(), 0, 0);
    cairo_paint(glow.cr());
    blur(glow.surface(), 12);
    cairo_set_source_surface(c.cr(), glow.surface(), 0, 0);
    cairo_paint(c.cr());
    // The second pass strengthens the glow: where one layer covers half, two cover three quarters.
    cairo_set_source_surface(c.cr(), glow.surface(), 0, 0);
    cairo_paint(c.cr());
    cairo_set_source_surface(c.cr(), ring.surface(), 0, 0);
    cairo_paint(c.cr());
    rounded_rect(c.cr(), 12, 12, S - 24, S - 24, 36);
    cairo_set_line_width(c.cr(), 3);
    set_rgb(c.cr(), Rgb::hex(0xFFF8D8));
    cairo_stroke(c.cr());
    for (auto [x, y] :
         {std::array<double, 2>{12, 12}, {S - 12.0, 12}, {12, S - 12.0}, {S - 12.0, S - 12.0}})
        sparkle(c.cr(), x + (x < S / 2 ? 14 : -14), y + (y < S / 2 ? 14 : -14), 14,
                Rgb::hex(0xFFE68A));
    out.png("Menu/PBS_SelectImg", c.surface());
}

void background_button(Output& out, const Theme& t) {
    const int S = 160;
    const Canvas& bg = background(t);
    Canvas c(S, S);
    cairo_t* cr = c.cr();
    Canvas mask(S, S);
    rounded_rect(mask.cr(), 10, 10, S - 20, S - 20, 24);
    cairo_fill(mask.cr());
    paint_shadow(cr, mask.surface(), 0, 4, 6, {0, 0, 0}, 0.55);
    cairo_save(cr);
    rounded_rect(cr, 10, 10, S - 20, S - 20, 24);
    cairo_clip(cr);
    // Shows the middle of the background at about a third of its size.
    double k = 0.32;
    // Read from the last call up: the middle of the background goes to the origin, is scaled
    // there, and lands on the middle of the button. At 0.32 the 160 pixels show 500 pixels of the
    // background.
    cairo_translate(cr, S / 2.0, S / 2.0);
    cairo_scale(cr, k, k);
    cairo_translate(cr, -kBackgroundSize / 2.0, -kBackgroundSize / 2.0);
    cairo_set_source_surface(cr, bg.surface(), 0, 0);
    // The filter belongs to the current source pattern, so it has to be set after the source;
    // setting another source would lose it.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
    cairo_paint(cr);
    cairo_restore(cr);
    // Glassy top light and a frame in the background's accent colour.
    cairo_save(cr);
    rounded_rect(cr, 10, 10, S - 20, S - 20, 24);
    cairo_clip(cr);
    linear_fill(cr, 0, 10, 0, S / 2.0, {1, 1, 1}, {1, 1, 1}, 0.0);
    // The light fades out at y 88. Past its last stop a Cairo gradient keeps that stop's colour,
    // here fully transparent, so painting the whole clip leaves the lower part unchanged.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 10, 0, S * 0.55);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.28);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    // The context holds its own reference to the pattern; this releases only the one from its
    // creation.
    cairo_pattern_destroy(g);
    cairo_restore(cr);
    // The stroke covers 9.5 to 13.5 from the edge and so hides the clipped rim of the picture at
    // 10.
    rounded_rect(cr, 11.5, 11.5, S - 23, S - 23, 23);
    cairo_set_line_width(cr, 4);
    set_rgb(cr, t.accent);
    cairo_stroke(cr);
    // The letter is the only part of the name that differs, so it must be unique among the themes.
    out.png(std::string("Menu/PBB_Bg") + t.letter, c.surface());
}

void play_button(Output& out, const Fonts& fonts, const Language& lang) {
    const int W = 360, H = 130;
    Canvas c(W, H);
    const Theme& t = themes()[0];
    ButtonColours gold{Rgb::hex(0xF2A922), Rgb::hex(0xFFF0B0), Rgb::hex(0xFFF6D6)};
    pill_button(c.cr(), W, H, 8, 8, W - 16, H - 24, gold);
    // The middle of the pill, 61, not of the picture, 65: the pill leaves 8 pixels above it and 16
    // below. Icon and word share this line.
    const double cy = 8 + (H - 24) / 2.0;
    cairo_new_path(c.cr());
    icon_play(c.cr(), 92, cy, 50);
    paint_icon_path(c.cr(), W, H);
    Font f = lang.bold(fonts);
    const char* word = lang.pick("Play", "开始");
    // At most 180 wide around x 212, the word stays between 122 and 302, to the right of the icon.
    button_caption(c.cr(), W, H, f, fit_size(c.cr(), f, 56, word, 180), word, 212, cy,
                   Rgb::hex(0x7A3E00));
    (void)t;
    out.png(lang.name("Menu/pb_play"), c.surface());
}

void help_button(Output& out, const Fonts& fonts) {
    const int S = 120;
    Canvas c(S, S);
    round_button(c.cr(), S, S, S / 2.0, S / 2.0 - 3, S / 2.0 - 8, themes()[0].button);
    button_caption(c.cr(), S, S, fonts.latin_bold(), 62, "?", S / 2.0, S / 2.0 - 3,
                   themes()[0].outline);
    out.png("Menu/pb_help", c.surface());
}

} // namespace

// Writes the menu pictures. The titles and help dialogs carry "_en" or "_zh" in their names, while
// the buttons with words use Language::name, which leaves the English name bare.
void bake_menu(Output& out, const Fonts& fonts) {
    tile_title(out, fonts, "Menu/title_en", {"T", "i", "l", "e", "s", "t", "a", "c", "k"},
               fonts.latin_bold(), 108, 84, 94);
    tile_title(out, fonts, "Menu/title_zh", {"叠", "叠", "麻", "将"}, fonts.cjk_bold(), 104, 138,
               176);

    // The rows appear in the order of this list; the number only picks the icon.
    std::vector<HelpItem> en = {
        {0, "Tap two free tiles with the same face to remove them. Clear every tile to win."},
        {1, "A tile is free when nothing lies on it and its left or right side is open. "
            "Blocked tiles look darker."},
        {2, "Drag one finger to turn and tilt the stack. Pinch to zoom, move two fingers "
            "together to pan, and double tap the background to see the whole stack again."},
        {3, "You have five hints per game: the bulb shows you a free pair."},
        {4, "No pair left? The tiles reshuffle by themselves."},
        {5, "Be quick! Fast runs of pairs earn combo bonuses."},
    };
    help_dialog(out, fonts, "Menu/HelpDialog_en", "How to Play", en, "Tap anywhere to close",
                fonts.latin(), fonts.latin_bold(), 1.3);
    std::vector<HelpItem> zh = {
        {0, "点击两张图案相同的自由牌即可消除。消除全部牌即可过关。"},
        {1, "自由牌：上面没有压着其他牌，并且左侧或右侧至少有一边空出。被挡住的牌颜色较暗。"},
        {2, "单指拖动可旋转和倾斜牌堆；双指捏合可以缩放，双指一起移动可以平移；双击背景可看到整个牌"
            "堆。"},
        {3, "每局有五次提示：点击灯泡，显示一对可以消除的牌。"},
        {4, "没有可消除的牌对时，牌会自动重新洗牌。"},
        {5, "动作要快！快速连续消除可获得连击奖励。"},
    };
    // Same layout as the English dialog, but with the Chinese font chain first and looser lines,
    // 1.45 against 1.3.
    help_dialog(out, fonts, "Menu/HelpDialog_zh", "游戏说明", zh, "点击任意处关闭", fonts.cjk(),
                fonts.cjk_bold(), 1.45);

    for (const Language& lang : kLanguages) {
        style_button(out, fonts, lang.name("Menu/PBS_Mahjong"), Style::mahjong, 31,
                     lang.pick("Mahjong", "麻将"), lang);
        style_button(out, fonts, lang.name("Menu/PBS_Animal"), Style::animal, 7,
                     lang.pick("Animal", "动物"), lang);
        style_button(out, fonts, lang.name("Menu/PBS_Summer"), Style::summer, 0,
                     lang.pick("Summer", "夏日"), lang);
    }
    // The marker, the background buttons and the help button carry no translated words, so they
    // are drawn once, outside the language loops.
    select_marker(out);
    for (const Theme& t : themes()) background_button(out, t);
    for (const Language& lang : kLanguages) play_button(out, fonts, lang);
    help_button(out, fonts);
}

} // namespace artbake
