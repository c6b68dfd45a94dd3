/*
 * Turns UTF-8 text into Cairo outlines, measures and wraps it, and draws colour emoji from
 * bitmaps. Fonts opens the FreeType faces once; a Font lists faces in order of preference, and
 * layout takes each character from the first that has it. text_path and measure share that layout,
 * so measured and drawn text agree, and centring, wrapping, fitting and the styled text are built
 * on those two. Emoji bypass all this: draw_emoji loads a bitmap and scales it into place. Text
 * functions leave the context's font face, size and options changed.
 */
#include "fonts.h"

#include FT_COLOR_H

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace artbake {

namespace {

// These are fixed system paths. All of them are opened when Fonts is constructed, and a missing
// one throws there.
const char* kDejaVuBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* kSansBold = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc";
const char* kSans = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
const char* kSerifBold = "/usr/share/fonts/opentype/noto/NotoSerifCJK-Bold.ttc";
const char* kEmoji = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";

// Face indices inside the CJK collections.
constexpr int kSimplified = 2;
// The same index is used for the sans and the serif collection, so both have to list their
// languages in the same order.
constexpr int kTraditional = 3;

// Consecutive glyphs from one face, since Cairo draws with a single font face at a time. Positions
// are absolute, so runs can be drawn independently; the face pointer does not own its face.
struct Run {
    const Face* face = nullptr;
    std::vector<cairo_glyph_t> glyphs;
};

// The width is the distance the pen travels, including side bearings and trailing spaces, and not
// the extent of the ink.
struct Layout {
    std::vector<Run> runs;
    double width = 0;
};

// With hinting and metric rounding off, advances grow in proportion to the size; fit_size depends
// on this. The context copies the options, so they can be destroyed at once.
void use_face(cairo_t* cr, const Face* f, double size) {
    cairo_set_font_face(cr, f->cairo);
    cairo_set_font_size(cr, size);
    cairo_font_options_t* o = cairo_font_options_create();
    cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_options(cr, o);
    cairo_font_options_destroy(o);
}

Layout layout(cairo_t* cr, const Font& font, double size, const std::u32string& text, double x,
              double y) {
    Layout out;
    double pen = x;
    const Face* prev_face = nullptr;
    FT_UInt prev_glyph = 0;
    for (char32_t cp : text) {
        if (cp == 0xFE0F) continue; // presentation selector: no glyph of its own
        // If no face has the character, the first one is used with glyph 0, its missing-glyph
        // shape. The list must not be empty.
        const Face* face = font.faces.front();
        FT_UInt g = 0;
        for (const Face* f : font.faces) {
            g = FT_Get_Char_Index(f->ft, cp);
            if (g) {
                face = f;
                break;
            }
        }
        // Kerning makes sense only between two real glyphs of the same face, as glyph numbers mean
        // nothing in another one. Unscaled values are in font units: -100 at size 64 with 2048
        // units per em moves the pen by -3.125.
        if (face == prev_face && FT_HAS_KERNING(face->ft) && prev_glyph && g) {
            FT_Vector k;
            if (FT_Get_Kerning(face->ft, prev_glyph, g, FT_KERNING_UNSCALED, &k) == 0)
                pen += k.x * size / face->ft->units_per_EM;
        }
        if (out.runs.empty() || out.runs.back().face != face) out.runs.push_back({face, {}});
        use_face(cr, face, size);
        cairo_glyph_t glyph{g, pen, y};
        cairo_text_extents_t e;
        cairo_glyph_extents(cr, &glyph, 1, &e);
        out.runs.back().glyphs.push_back(glyph);
        pen += e.x_advance;
        prev_face = face;
        prev_glyph = g;
    }
    out.width = pen - x;
    return out;
}

// Ascent and descent come from the first face alone, so a fallback character does not change the
// line height. FreeType's descender is negative below the baseline, hence the sign change.
TextBox box_of(cairo_t* cr, const Font& font, double size, const Layout& l, double x, double y) {
    TextBox b;
    b.width = l.width;
    const FT_Face f = font.faces.front()->ft;
    b.ascent = f->ascender * size / f->units_per_EM;
    b.descent = -f->descender * size / f->units_per_EM;
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (const Run& r : l.runs) {
        use_face(cr, r.face, size);
        cairo_text_extents_t e;
        cairo_glyph_extents(cr, r.glyphs.data(), static_cast<int>(r.glyphs.size()), &e);
        // A run without ink, such as a lone space, would otherwise stretch the box to its
        // position.
        if (e.width <= 0 && e.height <= 0) continue;
        x0 = std::min(x0, e.x_bearing);
        y0 = std::min(y0, e.y_bearing);
        x1 = std::max(x1, e.x_bearing + e.width);
        y1 = std::max(y1, e.y_bearing + e.height);
    }
    if (x1 > x0) {
        // The extents include the glyphs' own positions, so the start point is subtracted. ink_y
        // is negative for ink above the baseline. With no ink at all this is skipped and the ink
        // fields keep their initial values.
        b.ink_x = x0 - x;
        b.ink_y = y0 - y;
        b.ink_w = x1 - x0;
        b.ink_h = y1 - y0;
    }
    return b;
}

} // namespace

// The lead byte gives the length and the top bits, and each further byte adds six: E4 B8 80
// becomes 0x4E00. Input is expected to be well-formed; a sequence cut off at the end gives a value
// from the bytes present.
std::u32string utf8_to_u32(const std::string& s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
        for (int k = 1; k < n && i + k < s.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += n;
    }
    return out;
}

namespace {
// The inverse of utf8_to_u32. wrap needs it because it cuts text by code point while measure takes
// UTF-8.
std::string u32_to_utf8(const std::u32string& s) {
    std::string out;
    for (char32_t cp : s) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}
} // namespace

Fonts::Fonts() {
    if (FT_Init_FreeType(&lib_)) throw std::runtime_error("FreeType did not start");
    dejavu_bold_ = load(kDejaVuBold, 0);
    dejavu_ = load(kDejaVu, 0);
    cjk_sans_sc_bold_ = load(kSansBold, kSimplified);
    cjk_sans_sc_ = load(kSans, kSimplified);
    cjk_sans_tc_bold_ = load(kSansBold, kTraditional);
    cjk_serif_tc_bold_ = load(kSerifBold, kTraditional);
    if (FT_New_Face(lib_, kEmoji, 0, &emoji_))
        throw std::runtime_error("missing font " + std::string(kEmoji));
    // A size has to be selected before glyphs can be loaded; strike 0 is the one draw_emoji later
    // reads its bitmaps from.
    if (emoji_->num_fixed_sizes < 1 || FT_Select_Size(emoji_, 0))
        throw std::runtime_error("emoji font has no bitmap strike");
}

Fonts::~Fonts() {
    for (Face* f : {&dejavu_bold_, &dejavu_, &cjk_sans_sc_bold_, &cjk_sans_sc_, &cjk_sans_tc_bold_,
                    &cjk_serif_tc_bold_})
        cairo_font_face_destroy(f->cairo); // also releases the FT_Face, see load()
    // No Cairo face wraps the emoji font, so it is closed directly.
    if (emoji_) FT_Done_Face(emoji_);
    // The library stays alive: Cairo may still hold cached faces until exit.
}

// Ties the FreeType face to the Cairo face: the user-data callback closes it when the last Cairo
// reference goes, which may be later than our own. Closing it earlier would leave Cairo with a
// dangling face.
Face Fonts::load(const char* path, int index) {
    Face f;
    if (FT_New_Face(lib_, path, index, &f.ft))
        throw std::runtime_error(std::string("missing font ") + path);
    f.cairo = cairo_ft_font_face_create_for_ft_face(f.ft, FT_LOAD_NO_HINTING);
    // Cairo identifies the entry by the key's address, not its contents, so the key must be
    // static.
    static const cairo_user_data_key_t key{};
    cairo_font_face_set_user_data(f.cairo, &key, f.ft,
                                  [](void* p) { FT_Done_Face(static_cast<FT_Face>(p)); });
    return f;
}

const char* Fonts::dejavu_bold_path() const {
    return kDejaVuBold;
}

const char* Fonts::cjk_bold_path() const {
    return kSansBold;
}

// Goes with cjk_bold_path: that file is a collection, so the path alone does not say which face is
// meant.
int Fonts::cjk_simplified_index() const {
    return kSimplified;
}

// FreeType returns 0 for a character the font lacks. bake_faces asks this first, as draw_emoji
// throws in that case.
bool Fonts::has_emoji(char32_t cp) const {
    return FT_Get_Char_Index(emoji_, cp) != 0;
}

// Centres the visible part of the emoji on (cx, cy) and scales its longer side to `size`. Although
// const, it overwrites the font's single glyph slot, so two threads must not draw emoji from one
// Fonts at the same time.
void Fonts::draw_emoji(cairo_t* cr, char32_t cp, double cx, double cy, double size) const {
    FT_UInt g = FT_Get_Char_Index(emoji_, cp);
    if (!g || FT_Load_Glyph(emoji_, g, FT_LOAD_COLOR))
        throw std::runtime_error("emoji missing from the font: U+" + std::to_string(cp));
    const FT_Bitmap& bm = emoji_->glyph->bitmap;
    if (bm.pixel_mode != FT_PIXEL_MODE_BGRA) throw std::runtime_error("emoji is not in colour");
    int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
    // FreeType's BGRA is premultiplied, the same memory layout as Cairo's ARGB32.
    cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    unsigned char* dst = cairo_image_surface_get_data(img);
    int stride = cairo_image_surface_get_stride(img);
    // An empty box to begin with: x1 stays below x0 if no pixel is visible enough, and then
    // nothing is drawn.
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y) {
        const unsigned char* src = bm.buffer + y * bm.pitch;
        // Copied row by row because FreeType's pitch and Cairo's stride can differ. Byte 3 of a
        // pixel is alpha; values up to 24 are ignored, so a faint fringe does not shift or shrink
        // the picture.
        std::copy(src, src + w * 4, dst + y * stride);
        for (int x = 0; x < w; ++x)
            if (src[x * 4 + 3] > 24) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    }
    // Cairo has to be told that its pixels were changed behind its back.
    cairo_surface_mark_dirty(img);
    if (x1 >= x0) {
        double iw = x1 - x0 + 1, ih = y1 - y0 + 1;
        double k = size / std::max(iw, ih);
        cairo_save(cr);
        // The last transform acts first: the visible centre moves to the origin, is scaled, then
        // lands on (cx, cy). A visible part of 100 × 80 pixels with size 98 gives k = 0.98 and is
        // drawn 98 × 78.4.
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, k, k);
        cairo_translate(cr, -(x0 + iw / 2), -(y0 + ih / 2));
        cairo_set_source_surface(cr, img, 0, 0);
        // The filter belongs to the source pattern, so it can be set only after the source.
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    cairo_surface_destroy(img);
}

// Appends the outlines to the current path with the baseline starting at (x, y), leaving fill or
// stroke to the caller, who also clears any older path.
TextBox text_path(cairo_t* cr, const Font& font, double size, const std::string& text, double x,
                  double y) {
    Layout l = layout(cr, font, size, utf8_to_u32(text), x, y);
    for (const Run& r : l.runs) {
        // Has to be set again for each run, because layout leaves the face of the last character
        // selected.
        use_face(cr, r.face, size);
        cairo_glyph_path(cr, r.glyphs.data(), static_cast<int>(r.glyphs.size()));
    }
    return box_of(cr, font, size, l, x, y);
}

TextBox measure(cairo_t* cr, const Font& font, double size, const std::string& text) {
    Layout l = layout(cr, font, size, utf8_to_u32(text), 0, 0);
    return box_of(cr, font, size, l, 0, 0);
}

TextBox text_path_centred(cairo_t* cr, const Font& font, double size, const std::string& text,
                          double x, double cy, Align align, Vertical vertical) {
    TextBox m = measure(cr, font, size, text);
    // The start is moved so that the ink lines up, not the advance. With x = 64, ink_x = 2 and
    // ink_w = 40, centring gives 42, and the ink covers 44 to 84.
    double ox = align == Align::left     ? x - m.ink_x
                : align == Align::centre ? x - m.ink_x - m.ink_w / 2
                                         : x - m.ink_x - m.ink_w;
    double oy = cy - m.ink_y - m.ink_h / 2;
    // Caps mode centres a capital H instead of the text's own ink, so strings with and without
    // descenders share a baseline for the same cy.
    if (vertical == Vertical::caps) oy = cy + measure(cr, font, size, "H").ink_h / 2;
    return text_path(cr, font, size, text, ox, oy);
}

std::vector<std::string> wrap(cairo_t* cr, const Font& font, double size, const std::string& text,
                              double width) {
    std::u32string s = utf8_to_u32(text);
    auto is_cjk = [](char32_t c) { return c >= 0x2E80 && c < 0xFFEF; };
    auto no_break_before = [](char32_t c) {
        return std::u32string_view(U"，。、；：！？）」』,.;:!?)").find(c) !=
               std::u32string_view::npos;
    };
    // Units that stay together: a Latin word with its trailing space, or one CJK character.
    std::vector<std::u32string> units;
    // Each pass takes at least one character, so the loop ends. "go 一二，三" gives "go ", "一", "二，"
    // and "三": closing punctuation joins the unit before it and cannot start a line. A newline is
    // not a break here.
    for (size_t i = 0; i < s.size();) {
        std::u32string u;
        if (is_cjk(s[i])) {
            u.push_back(s[i++]);
        } else {
            while (i < s.size() && !is_cjk(s[i]) && s[i] != U' ') u.push_back(s[i++]);
            while (i < s.size() && s[i] == U' ') u.push_back(s[i++]);
        }
        while (i < s.size() && no_break_before(s[i])) u.push_back(s[i++]);
        units.push_back(u);
    }
    std::vector<std::string> lines;
    std::u32string line;
    auto trimmed = [](std::u32string t) {
        while (!t.empty() && t.back() == U' ') t.pop_back();
        return t;
    };
    for (const std::u32string& u : units) {
        std::u32string candidate = line + u;
        // Lines fill greedily, and trailing spaces are left out of the measured width. The empty
        // check lets a unit wider than `width` have a line of its own, uncut, without an empty
        // line before it.
        if (!line.empty() &&
            measure(cr, font, size, u32_to_utf8(trimmed(candidate))).width > width) {
            lines.push_back(u32_to_utf8(trimmed(line)));
            line = u;
        } else {
            line = candidate;
        }
    }
    // Empty text gives no lines, while text of spaces alone gives one empty line.
    if (!line.empty()) lines.push_back(u32_to_utf8(trimmed(line)));
    return lines;
}

// Layers go from back to front: shadow, outline, rim, then the gradient fill. All use the same
// path, so they stay aligned.
void fancy_text(cairo_t* cr, int canvas_w, int canvas_h, const Font& font, double size,
                const std::string& text, double cx, double cy, const TextStyle& st) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    auto path = [&](cairo_t* c) {
        cairo_new_path(c);
        return text_path_centred(c, font, size, text, cx, cy, Align::centre, Vertical::caps);
    };
    if (st.shadow_alpha > 0) {
        Canvas mask(canvas_w, canvas_h);
        // The mask uses the caller's transform, so the text lands on the same pixels as on the
        // canvas. That is why the shadow is painted below under the identity matrix; otherwise the
        // transform would apply twice.
        cairo_set_matrix(mask.cr(), &m);
        path(mask.cr());
        cairo_set_source_rgb(mask.cr(), 0, 0, 0);
        // The outline is part of the silhouette, so the shadow matches the full thickness of the
        // letters.
        if (st.outline_width > 0) {
            cairo_set_line_width(mask.cr(), st.outline_width * 2);
            cairo_set_line_join(mask.cr(), CAIRO_LINE_JOIN_ROUND);
            cairo_stroke_preserve(mask.cr());
        }
        cairo_fill(mask.cr());
        cairo_save(cr);
        cairo_identity_matrix(cr);
        paint_shadow(cr, mask.surface(), 0, st.shadow_offset, st.shadow_blur, {0, 0, 0},
                     st.shadow_alpha);
        cairo_restore(cr);
    }
    TextBox b = path(cr);
    // Repeats the baseline rule of Vertical::caps in text_path_centred and must stay in step with
    // it. A baseline of 100 with ink_y = -40 and ink_h = 50 makes the gradient run from 60 to 110.
    double baseline = cy + measure(cr, font, size, "H").ink_h / 2;
    double top = baseline + b.ink_y, bottom = top + b.ink_h;
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (st.outline_width > 0) {
        set_rgb(cr, st.outline);
        // A stroke is centred on the path and its inner half gets covered by the fill, so the
        // width is doubled to show outline_width outside. The rim is painted over it and must be
        // narrower for the outline to remain visible.
        cairo_set_line_width(cr, st.outline_width * 2);
        cairo_stroke_preserve(cr);
    }
    if (st.rim_width > 0) {
        set_rgb(cr, st.rim);
        cairo_set_line_width(cr, st.rim_width * 2);
        cairo_stroke_preserve(cr);
    }
    linear_fill(cr, 0, top, 0, bottom, st.top, st.bottom);
    cairo_fill(cr);
}

// Only shrinks, never enlarges. Ink width grows in proportion to size, so one step is enough: 120
// wide at size 48 with a limit of 100 gives size 40.
double fit_size(cairo_t* cr, const Font& font, double size, const std::string& text,
                double max_width) {
    double w = measure(cr, font, size, text).ink_w;
    return w > max_width ? size * max_width / w : size;
}

} // namespace artbake
