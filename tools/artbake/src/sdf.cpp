// The interface font: a signed distance field atlas of printable ASCII (DejaVu Sans Bold) and of
// every other character of the game's English texts (Noto Sans CJK SC Bold) with its metrics, so
// that text stays crisp at any size and pixel ratio; and its Chinese version (Fonts/ui_zh), with
// every character of the Chinese texts too.
#include "bake.h"

#include "game/startup/text_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace artbake {

namespace {

// Together with kScale this renders glyphs at 384 pixels per em.
constexpr int kSize = 48;  // pixels per em in the atlas
constexpr int kSpread = 8; // distance range, pixels each way from the edge
constexpr int kScale = 8;  // glyphs are rendered this much larger, then sampled
constexpr int kAtlasW = 512;
constexpr char32_t kFirst = 32, kLast = 126;

// Squared distance transform along one line (Felzenszwalb and Huttenlocher).
void edt_line(const std::vector<double>& f, std::vector<double>& d, int n) {
    // For each q the result is the minimum over p of (q - p)² + f[p], that is, the lowest of a set
    // of parabolas. v lists the positions of those that are lowest somewhere, and z[k] to z[k + 1]
    // is the stretch where the one at v[k] wins.
    std::vector<int> v(n);
    std::vector<double> z(n + 1);
    int k = 0;
    v[0] = 0;
    z[0] = -1e20;
    z[1] = 1e20;
    for (int q = 1; q < n; ++q) {
        double s;
        for (;;) {
            // The point where the parabolas at q and v[k] cross. With equal heights at 0 and 2 it
            // is 4 / 4 = 1, the middle.
            s = ((f[q] + double(q) * q) - (f[v[k]] + double(v[k]) * v[k])) / (2.0 * q - 2.0 * v[k]);
            // A crossing left of where the last parabola begins means that one is lowest nowhere,
            // so it is dropped and the one before it is tried.
            if (s <= z[k] && k > 0)
                --k;
            else
                break;
        }
        if (s <= z[k]) {
            // k == 0 and the new parabola is lower everywhere to the left.
            v[0] = q;
            z[0] = -1e20;
            z[1] = 1e20;
            continue;
        }
        ++k;
        v[k] = q;
        z[k] = s;
        z[k + 1] = 1e20;
    }
    // q only rises, so k never has to go back and the pass stays linear.
    k = 0;
    for (int q = 0; q < n; ++q) {
        while (z[k + 1] < q) ++k;
        d[q] = (q - v[k]) * double(q - v[k]) + f[v[k]];
    }
}

// Squared distance from every pixel to the nearest pixel where `target` is set.
std::vector<double> edt(const std::vector<unsigned char>& target, int w, int h) {
    // A large finite number, since subtracting one real infinity from another in edt_line() would
    // give NaN.
    const double inf = 1e20;
    std::vector<double> g(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < g.size(); ++i) g[i] = target[i] ? 0 : inf;
    int n = std::max(w, h);
    std::vector<double> f(n), d(n);
    // Squared distances can be built one axis at a time: columns first, then rows on top of their
    // results. A pixel 4 down and 3 across gets 16 from the first pass and 16 + 9 = 25 from the
    // second.
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) f[y] = g[static_cast<size_t>(y) * w + x];
        edt_line(f, d, h);
        for (int y = 0; y < h; ++y) g[static_cast<size_t>(y) * w + x] = d[y];
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) f[x] = g[static_cast<size_t>(y) * w + x];
        edt_line(f, d, w);
        for (int x = 0; x < w; ++x) g[static_cast<size_t>(y) * w + x] = d[x];
    }
    return g;
}

// A glyph with w = 0, such as the space, has no field and no place in the atlas, only an advance.
struct Glyph {
    char32_t cp;
    int w = 0, h = 0;       // cell size in the atlas
    int xoff = 0, yoff = 0; // pen to left edge; baseline up to top edge
    double advance = 0;
    std::vector<unsigned char> field;
    int x = 0, y = 0; // place in the atlas
};

// The face must already be set to kSize * kScale pixels, because all measures here are divided by
// kScale to get atlas pixels.
Glyph render(FT_Face face, char32_t cp) {
    if (FT_Load_Char(face, cp, FT_LOAD_RENDER | FT_LOAD_NO_HINTING))
        throw std::runtime_error("cannot render a glyph of the interface font");
    const FT_GlyphSlot slot = face->glyph;
    Glyph g;
    g.cp = cp;
    // FreeType gives this advance in 16.16 fixed point, hence the 65536.
    g.advance = slot->linearHoriAdvance / 65536.0 / kScale;
    const FT_Bitmap& bm = slot->bitmap;
    if (bm.width == 0 || bm.rows == 0) return g;
    const int bw = static_cast<int>(bm.width), bh = static_cast<int>(bm.rows);
    const int left = slot->bitmap_left, top = slot->bitmap_top; // hi-res pixels
    // Rounding outwards keeps the whole bitmap inside the cell, and kSpread adds room for the
    // falloff. With left = 13 and bw = 200, x0 is 1 - 8 = -7 and x1 is 27 + 8 = 35, a cell 42
    // wide.
    const int x0 = static_cast<int>(std::floor(left / double(kScale))) - kSpread;
    const int x1 = static_cast<int>(std::ceil((left + bw) / double(kScale))) + kSpread;
    // FreeType counts bitmap_top upwards from the baseline, so the top edge is rounded up and the
    // bottom edge down.
    const int y_top = static_cast<int>(std::ceil(top / double(kScale))) + kSpread;
    const int y_bottom = static_cast<int>(std::floor((top - bh) / double(kScale))) - kSpread;
    g.w = x1 - x0;
    g.h = y_top - y_bottom;
    g.xoff = x0;
    g.yoff = y_top;
    const int hw = g.w * kScale, hh = g.h * kScale;
    std::vector<unsigned char> inside(static_cast<size_t>(hw) * hh, 0);
    // Where the bitmap starts within the enlarged cell. In the example above ox is 13 + 56 = 69.
    const int ox = left - x0 * kScale, oy = y_top * kScale - top;
    for (int y = 0; y < bh; ++y)
        for (int x = 0; x < bw; ++x)
            if (bm.buffer[y * bm.pitch + x] >= 128)
                inside[static_cast<size_t>(y + oy) * hw + (x + ox)] = 1;
    std::vector<unsigned char> outside(inside.size());
    for (size_t i = 0; i < inside.size(); ++i) outside[i] = !inside[i];
    // One transform gives distances only outside the shape and the other only inside, so a signed
    // field needs both.
    std::vector<double> to_inside = edt(inside, hw, hh), to_outside = edt(outside, hw, hh);
    g.field.resize(static_cast<size_t>(g.w) * g.h);
    for (int j = 0; j < g.h; ++j)
        for (int i = 0; i < g.w; ++i) {
            // The hi-res pixel nearest the centre of the atlas pixel.
            size_t k =
                static_cast<size_t>(j * kScale + kScale / 2) * hw + (i * kScale + kScale / 2);
            // Distances run between pixel centres, but the outline lies half a pixel before the
            // nearest pixel of the other kind, so a pixel touching the edge gets 0.5 rather than
            // 1. Inside is positive.
            double d =
                inside[k] ? std::sqrt(to_outside[k]) - 0.5 : -(std::sqrt(to_inside[k]) - 0.5);
            d /= kScale;
            // The outline maps to the middle of the byte range, 8 pixels inside to 255 and 8
            // outside to 0; 4 pixels inside gives 191.
            long v = std::lround((0.5 + 0.5 * d / kSpread) * 255);
            g.field[static_cast<size_t>(j) * g.w + i] =
                static_cast<unsigned char>(std::clamp(v, 0L, 255L));
        }
    return g;
}

// The characters beyond printable ASCII in the English column of the text table, or in both
// columns, in code point order; line ends need no glyph.
std::set<char32_t> characters(bool chinese) {
    std::set<char32_t> out;
    for (const game::TextEntry& e : game::kTextTable)
        for (const char* text : {e.english ? e.english : e.key, chinese ? e.chinese : ""})
            for (char32_t cp : utf8_to_u32(text))
                if ((cp < kFirst || cp > kLast) && cp != U'\n') out.insert(cp);
    return out;
}

std::string fmt(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

} // namespace

namespace {

// One atlas: printable ASCII and `extra` (from the Chinese font), as `name`.png and .txt.
void bake_atlas(Output& out, const Fonts& fonts, const std::string& name,
                const std::set<char32_t>& extra) {
    FT_Face face;
    if (FT_New_Face(fonts.library(), fonts.dejavu_bold_path(), 0, &face))
        throw std::runtime_error("missing the interface font");
    FT_Set_Pixel_Sizes(face, 0, kSize * kScale);
    std::vector<Glyph> glyphs;
    for (char32_t cp = kFirst; cp <= kLast; ++cp) glyphs.push_back(render(face, cp));
    FT_Face cjk;
    if (FT_New_Face(fonts.library(), fonts.cjk_bold_path(), fonts.cjk_simplified_index(), &cjk))
        throw std::runtime_error("missing the Chinese interface font");
    FT_Set_Pixel_Sizes(cjk, 0, kSize * kScale);
    for (char32_t cp : extra) {
        if (!FT_Get_Char_Index(cjk, cp))
            throw std::runtime_error("the Chinese interface font lacks U+" +
                                     std::to_string(static_cast<unsigned long>(cp)));
        glyphs.push_back(render(cjk, cp));
    }
    FT_Done_Face(cjk);

    // Shelf packing, tallest first, one pixel apart.
    std::vector<Glyph*> order;
    for (Glyph& g : glyphs) order.push_back(&g);
    std::stable_sort(order.begin(), order.end(),
                     [](const Glyph* a, const Glyph* b) { return a->h > b->h; });
    int x = 1, y = 1, shelf = 0;
    for (Glyph* g : order) {
        if (g->w == 0) continue;
        if (x + g->w + 1 > kAtlasW) {
            x = 1;
            y += shelf + 1;
            shelf = 0;
        }
        g->x = x;
        g->y = y;
        x += g->w + 1;
        shelf = std::max(shelf, g->h);
    }
    const int atlas_h = (y + shelf + 1 + 15) / 16 * 16;

    Canvas atlas(kAtlasW, atlas_h);
    cairo_surface_flush(atlas.surface());
    unsigned char* d = cairo_image_surface_get_data(atlas.surface());
    const int stride = cairo_image_surface_get_stride(atlas.surface());
    for (const Glyph& g : glyphs)
        for (int j = 0; j < g.h; ++j)
            for (int i = 0; i < g.w; ++i) {
                unsigned char v = g.field[static_cast<size_t>(j) * g.w + i];
                unsigned char* p = d + (g.y + j) * stride + (g.x + i) * 4;
                p[0] = p[1] = p[2] = p[3] = v; // white, premultiplied
            }
    cairo_surface_mark_dirty(atlas.surface());
    // At most 256 levels of white: the palette form is exact (or within a level at 128).
    out.png(name, atlas.surface(), {}, Colours::field);

    const double em = kSize / double(face->units_per_EM);
    std::string txt;
    txt +=
        "# Interface font, DejaVu Sans Bold and, for the Chinese texts, Noto Sans CJK SC Bold:\n";
    txt += "# a signed distance field atlas, " + name + ".png\n";
    txt += "# (white; the field is in alpha: 0.5 on the outline, 0.5 more over `range` pixels,\n";
    txt += "# inside up, outside down). Numbers in atlas pixels.\n";
    txt += "# info size <px per em> lineHeight <baseline to baseline> ascent <line top to "
           "baseline>\n";
    txt += "#      range <distance spread> width <atlas width> height <atlas height> descent "
           "<below baseline>\n";
    txt += "# char <codepoint> <x> <y> <w> <h> <xoffset> <yoffset> <advance>: box in the atlas\n";
    txt +=
        "#      (x, y its top left corner, y down); its left edge xoffset right of the pen, its\n";
    txt += "#      top edge yoffset above the baseline; then the pen moves on by advance\n";
    txt += "# kern <first> <second> <amount>: the pen moves by amount more between the two\n";
    txt += "info size " + std::to_string(kSize) + " lineHeight " + fmt(face->height * em) +
           " ascent " + fmt(face->ascender * em) + " range " + std::to_string(kSpread) + " width " +
           std::to_string(kAtlasW) + " height " + std::to_string(atlas_h) + " descent " +
           fmt(-face->descender * em) + "\n";
    for (const Glyph& g : glyphs)
        txt += "char " + std::to_string(g.cp) + " " + std::to_string(g.x) + " " +
               std::to_string(g.y) + " " + std::to_string(g.w) + " " + std::to_string(g.h) + " " +
               std::to_string(g.xoff) + " " + std::to_string(g.yoff) + " " + fmt(g.advance) + "\n";
    if (FT_HAS_KERNING(face))
        for (char32_t a = kFirst; a <= kLast; ++a)
            for (char32_t b = kFirst; b <= kLast; ++b) {
                FT_Vector k;
                FT_UInt ga = FT_Get_Char_Index(face, a), gb = FT_Get_Char_Index(face, b);
                if (FT_Get_Kerning(face, ga, gb, FT_KERNING_UNSCALED, &k) == 0 && k.x != 0)
                    txt += "kern " + std::to_string(a) + " " + std::to_string(b) + " " +
                           fmt(k.x * em) + "\n";
            }
    out.text(name + ".txt", txt);
    FT_Done_Face(face);
}

} // namespace

void bake_font_atlas(Output& out, const Fonts& fonts) {
    // The English interface needs no Chinese glyphs: its atlas is a fifth of the size. The
    // Chinese one is the "_zh" version, which the game shows when it speaks Chinese.
    bake_atlas(out, fonts, "Fonts/ui", characters(false));
    bake_atlas(out, fonts, "Fonts/ui_zh", characters(true));
}

} // namespace artbake
