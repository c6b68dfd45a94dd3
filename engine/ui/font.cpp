/*
 * Turns a metrics text into a Font, and strings into measured or placed glyph quads. measureText
 * and layoutText share one path: decodeUtf8 gives code points, breakLines cuts them into index
 * ranges with widths, and advanceOf supplies the pen step throughout, so alignment relies on the
 * same numbers that move the pen. scaleOf converts font units to pixels. Fonts with the fallback
 * flag take their widths and shapes from stb_easy_font instead of the glyph table.
 */
#include "engine/ui/font.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/number_text.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_easy_font.h>
#pragma GCC diagnostic pop

namespace engine {

namespace {

// The order of the pair matters: (65, 86) and (86, 65) give different keys, so each direction has
// its own kerning.
std::uint64_t pairKey(char32_t a, char32_t b) {
    // The cast comes before the shift because shifting a 32-bit value by 32 is undefined.
    return (static_cast<std::uint64_t>(a) << 32) | static_cast<std::uint64_t>(b);
}

// The built-in font is stb_easy_font: characters made of solid strokes in a grid where capitals
// are 7 units tall and lines 12 apart. One em is taken as 10 units.
constexpr float kBuiltinEm = 10.0f, kBuiltinAscent = 8.0f, kBuiltinCap = 7.0f;

float builtinAdvance(char32_t c) {
    if (c < 32 || c > 126) c = '?';
    char s[2] = {static_cast<char>(c), 0};
    return static_cast<float>(stb_easy_font_width(s)) + 1.0f;
}

// The strokes of one built-in character with its pen at (x, baseline), scaled by s.
void builtinStrokes(char32_t c, float x, float baseline, float s, std::vector<GlyphQuad>& out) {
    if (c < 33 || c > 126) {
        if (c == ' ' || c == '\t') return;
        c = '?';
    }
    char text[2] = {static_cast<char>(c), 0};
    // Mirrors the 16-byte vertex that stb_easy_font_print writes: three floats, then four colour
    // bytes. Changing the layout would make the positions read below wrong.
    struct V {
        float x, y, z;
        unsigned char rgba[4];
    };
    // Room for 64 quads of four vertices, for a single character; the library stops writing when
    // the given size is used up.
    V buf[4 * 64];
    const int quads = stb_easy_font_print(0.0f, 0.0f, text, nullptr, buf, sizeof(buf));
    for (int q = 0; q < quads; ++q) {
        float minx = 1e9f, miny = 1e9f, maxx = -1e9f, maxy = -1e9f;
        for (int k = 0; k < 4; ++k) {
            const V& v = buf[q * 4 + k];
            minx = std::min(minx, v.x), maxx = std::max(maxx, v.x);
            miny = std::min(miny, v.y), maxy = std::max(maxy, v.y);
        }
        // easy_font: y grows down from the top of the cap height.
        GlyphQuad g;
        // Flips y about the cap height: a stroke from 0 to 7 in the library's coordinates ends up
        // from 7 down to 0 above the baseline. maxy therefore gives the lower edge, p0.
        g.p0 = Vec2(x + minx * s, baseline + (kBuiltinCap - maxy) * s);
        g.p1 = Vec2(x + maxx * s, baseline + (kBuiltinCap - miny) * s);
        out.push_back(g);
    }
}

struct Line {
    size_t begin = 0, end = 0; // code point range
    float width = 0.0f;
};

// Pen step in pixels from `c` to the following character. A missing glyph steps like '?', which
// layoutText draws in its place, or by half an em when the font lacks '?' too. `next` is 0 when
// nothing follows, which leaves out kerning.
float advanceOf(const Font& f, char32_t c, char32_t next, float scale, float letterSpacing) {
    float a = 0.0f;
    if (f.fallback) {
        a = builtinAdvance(c) * scale;
    } else if (const Glyph* g = f.glyph(c)) {
        a = g->advance * scale;
    } else if (const Glyph* q = f.glyph('?')) {
        a = q->advance * scale;
    } else {
        a = f.size * 0.5f * scale;
    }
    if (next && !f.fallback) a += f.kerning(c, next) * scale;
    return a + letterSpacing;
}

// Pixels per font unit: 20 pixels with the built-in em of 10 gives 2. The lower bound of 1 keeps a
// tiny or zero atlas size from dividing by zero.
float scaleOf(const Font& f, float pixelSize) {
    return pixelSize / (f.fallback ? kBuiltinEm : std::max(1.0f, f.size));
}

// Breaks the text into lines: at '\n', and (when wrapping) before the word that would pass
// the width; a single word wider than the line breaks between characters.
std::vector<Line> breakLines(const Font& f, const std::u32string& t, const TextLayoutParams& p) {
    const float scale = scaleOf(f, p.pixelSize);
    const float maxW = p.rect.z - p.rect.x;
    std::vector<Line> lines;
    Line cur;
    cur.begin = 0;
    size_t lastSpace = std::u32string::npos;
    float widthAtSpace = 0.0f;
    for (size_t i = 0; i < t.size(); ++i) {
        const char32_t c = t[i];
        if (c == '\n') {
            cur.end = i;
            lines.push_back(cur);
            // The new line starts after the '\n', so a text ending in '\n' yields a last empty
            // line that still counts towards the height.
            cur = Line{i + 1, i + 1, 0.0f};
            lastSpace = std::u32string::npos;
            continue;
        }
        const char32_t next = i + 1 < t.size() ? t[i + 1] : 0;
        const float a = advanceOf(f, c, next, scale, p.letterSpacing);
        // The 0.01 absorbs rounding, so text measured to exactly this width does not wrap. A line
        // keeps at least one character however narrow the rectangle, which ensures progress, and
        // spaces may overhang since they are trimmed at the end.
        if (p.wrap && maxW > 0.0f && cur.width + a > maxW + 0.01f && i > cur.begin && c != ' ') {
            // With characters 10 wide and a limit of 40, "ab cd" overflows at 'd': the line "ab"
            // closes with width 20, and the next starts at 'c' with width 10 before 'd' is added.
            // A space at the very start of a line is no break point, as it would leave an empty
            // line.
            if (lastSpace != std::u32string::npos && lastSpace > cur.begin) {
                // Break at the last space; the space itself is dropped.
                Line done{cur.begin, lastSpace, widthAtSpace};
                lines.push_back(done);
                float w = 0.0f;
                for (size_t k = lastSpace + 1; k < i; ++k)
                    w += advanceOf(f, t[k], t[k + 1], scale, p.letterSpacing);
                cur = Line{lastSpace + 1, lastSpace + 1, w};
            } else {
                cur.end = i;
                lines.push_back(cur);
                cur = Line{i, i, 0.0f};
            }
            // The remembered space belongs to the closed line; keeping it would break the new line
            // at an index before its start.
            lastSpace = std::u32string::npos;
        }
        if (c == ' ') {
            lastSpace = i;
            // Taken before the space's own advance is added, so a line broken here has the width
            // of its words alone.
            widthAtSpace = cur.width;
        }
        cur.width += a;
    }
    // Also runs for empty text, so the result has at least one line.
    cur.end = t.size();
    lines.push_back(cur);
    // Trailing spaces take no room when aligning.
    for (Line& l : lines) {
        while (l.end > l.begin && t[l.end - 1] == ' ') {
            --l.end;
            l.width -= advanceOf(f, ' ', 0, scale, p.letterSpacing);
        }
        l.width = std::max(0.0f, l.width);
    }
    return lines;
}

} // namespace

// The pointer refers into the font's own table: it must not outlive the font or a reparse into it.
const Glyph* Font::glyph(char32_t c) const {
    auto it = glyphs_.find(c);
    return it == glyphs_.end() ? nullptr : &it->second;
}

float Font::kerning(char32_t a, char32_t b) const {
    if (kerning_.empty()) return 0.0f;
    auto it = kerning_.find(pairKey(a, b));
    return it == kerning_.end() ? 0.0f : it->second;
}

namespace {

// The words of one line, read one at a time.
class Words {
  public:
    // Keeps a view, not a copy: the text behind `line` must outlive this object.
    explicit Words(std::string_view line) : rest_(line) {}
    bool word(std::string& out) {
        // '\r' counts as a separator, so files with CRLF line ends read the same.
        const size_t b = rest_.find_first_not_of(" \t\r");
        if (b == std::string_view::npos) return false;
        const size_t e = std::min(rest_.find_first_of(" \t\r", b), rest_.size());
        out.assign(rest_.substr(b, e - b));
        rest_.remove_prefix(e);
        return true;
    }
    // A number, whole: "12x" is no number.
    template <class T> bool number(T& out) {
        std::string w;
        if (!word(w)) return false;
        double v = 0.0;
        if (!engine::parseNumber(w, v)) return false;
        out = static_cast<T>(v);
        return true;
    }

  private:
    std::string_view rest_;
};

} // namespace

bool Font::parse(std::string_view text, Font& out, std::string* error) {
    // Starts from a blank font, so nothing of an earlier parse remains; after a failure `out` may
    // hold the records read so far.
    out = Font();
    bool haveInfo = false;
    int lineNo = 0;
    auto fail = [&](const std::string& why) {
        if (error) *error = "line " + std::to_string(lineNo) + ": " + why;
        return false;
    };
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        ++lineNo;
        const size_t hash = line.find('#');
        if (hash != std::string_view::npos) line = line.substr(0, hash);
        Words ls(line);
        std::string kind;
        if (!ls.word(kind)) continue;
        if (kind == "info") {
            std::string key;
            double v = 0;
            while (ls.word(key) && ls.number(v)) {
                if (key == "size")
                    out.size = static_cast<float>(v);
                else if (key == "lineHeight")
                    out.lineHeight = static_cast<float>(v);
                else if (key == "ascent")
                    out.ascent = static_cast<float>(v);
                else if (key == "range")
                    out.range = static_cast<float>(v);
                else if (key == "width")
                    out.atlasWidth = static_cast<int>(v);
                else if (key == "height")
                    out.atlasHeight = static_cast<int>(v);
            }
            // The atlas width and height start at 0, so info has to give them, while size and
            // range have usable defaults and fail only when set to zero or less.
            if (out.size <= 0 || out.atlasWidth <= 0 || out.atlasHeight <= 0 || out.range <= 0)
                return fail("info needs positive size, range, width and height");
            haveInfo = true;
        } else if (kind == "char") {
            long long cp = 0;
            Glyph g;
            if (!(ls.number(cp) && ls.number(g.x) && ls.number(g.y) && ls.number(g.w) &&
                  ls.number(g.h) && ls.number(g.xoff) && ls.number(g.yoff) && ls.number(g.advance)))
                return fail("char needs 8 numbers");
            // Checked while still a long long, before narrowing to char32_t could hide a negative
            // or oversized value. A repeated code point replaces the earlier glyph.
            if (cp < 0 || cp > 0x10ffff) return fail("bad code point");
            out.glyphs_[static_cast<char32_t>(cp)] = g;
        } else if (kind == "kern") {
            long long a = 0, b = 0;
            float amount = 0;
            if (!(ls.number(a) && ls.number(b) && ls.number(amount)))
                return fail("kern needs 3 numbers");
            out.kerning_[pairKey(static_cast<char32_t>(a), static_cast<char32_t>(b))] = amount;
        } else {
            return fail("unknown record " + kind);
        }
    }
    if (!haveInfo) {
        lineNo = 0;
        return fail("no info record");
    }
    if (out.glyphs_.empty()) return fail("no char records");
    return true;
}

// One shared instance, built on first call. Its glyph table is empty, so code must test `fallback`
// before looking up glyphs.
const Font& Font::builtin() {
    static const Font f = [] {
        Font b;
        b.fallback = true;
        b.size = kBuiltinEm;
        b.lineHeight = 12.0f;
        b.ascent = kBuiltinAscent;
        b.range = 1.0f;
        return b;
    }();
    return f;
}

std::u32string decodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits tell how many continuation bytes follow; -1 marks a byte that
        // cannot start a sequence.
        const int extra = c < 0x80         ? 0
                          : (c >> 5) == 6  ? 1
                          : (c >> 4) == 14 ? 2
                          : (c >> 3) == 30 ? 3
                                           : -1;
        // A sequence cut off by the end of the string is caught here, before the loop below would
        // read past it.
        if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
            out.push_back(extra == 0 ? c : 0xfffd);
            ++i;
            continue;
        }
        // Masks off the length bits, then each continuation byte adds six: C3 A9 gives 3, then 3 *
        // 64 + 41 = 233.
        char32_t cp = extra == 0 ? c : (c & (0x7f >> (extra + 1)));
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const unsigned char cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((cc & 0xc0) != 0x80) ok = false;
            cp = (cp << 6) | (cc & 0x3f);
        }
        if (!ok) {
            out.push_back(0xfffd);
            // Skips only the lead byte, so decoding resumes at the next one: E2 82 41 becomes two
            // U+FFFD and then 'A', which is not swallowed.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

Vec2 measureText(const Font& font, std::string_view text, const TextLayoutParams& p) {
    const std::u32string t = decodeUtf8(text);
    const auto lines = breakLines(font, t, p);
    float w = 0.0f;
    for (const Line& l : lines) w = std::max(w, l.width);
    const float scale = scaleOf(font, p.pixelSize);
    const float lh = font.lineHeight * scale * p.lineSpacing;
    return Vec2(w, lh * static_cast<float>(lines.size()));
}

// Appends to `out` without clearing it, so several texts can share one list. Nothing is clipped:
// text too large for the rectangle runs past its edges.
void layoutText(const Font& font, std::string_view text, const TextLayoutParams& p,
                std::vector<GlyphQuad>& out) {
    const std::u32string t = decodeUtf8(text);
    if (t.empty()) return;
    const auto lines = breakLines(font, t, p);
    const float scale = scaleOf(font, p.pixelSize);
    const float lh = font.lineHeight * scale * p.lineSpacing;
    const float blockH = lh * static_cast<float>(lines.size());
    const int a = static_cast<int>(p.anchor);
    // Relies on TextAnchor listing left, centre, right within upper, middle, lower: MiddleRight is
    // 5, giving column 2 and row 1.
    const int col = a % 3, row = a / 3; // row 0 upper, 1 middle, 2 lower
    const float x0 = p.rect.x, y0 = p.rect.y, x1 = p.rect.z, y1 = p.rect.w;
    float top = row == 0 ? y1 : row == 1 ? (y0 + y1) * 0.5f + blockH * 0.5f : y0 + blockH;
    // Centre the glyphs' visible height within each line (ascent above, the rest below).
    const float ascentPx = font.ascent * scale;
    const float descentPx = (font.lineHeight - font.ascent) * scale;
    // Half of what line spacing adds: a line height of 40 at scale 1 and spacing 1.5 gives lines
    // of 60 and a pad of 10. Spacing below 1 makes it negative.
    const float pad = (lh - (ascentPx + descentPx)) * 0.5f;
    const float iw = font.atlasWidth > 0 ? 1.0f / static_cast<float>(font.atlasWidth) : 0.0f;
    const float ih = font.atlasHeight > 0 ? 1.0f / static_cast<float>(font.atlasHeight) : 0.0f;
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& l = lines[li];
        // Whole-pixel baselines, each computed from `top` so that rounding does not add up from
        // line to line.
        const float baseline = std::round(top - pad - ascentPx - lh * static_cast<float>(li));
        float x = col == 0 ? x0 : col == 1 ? (x0 + x1) * 0.5f - l.width * 0.5f : x1 - l.width;
        x = std::round(x);
        for (size_t i = l.begin; i < l.end; ++i) {
            const char32_t c = t[i];
            const char32_t next = i + 1 < l.end ? t[i + 1] : 0;
            if (font.fallback) {
                builtinStrokes(c, x, baseline, scale, out);
            } else {
                const Glyph* g = font.glyph(c);
                if (!g) g = font.glyph('?');
                // Glyphs with an empty box, such as a space, give no quad but still move the pen
                // below.
                if (g && g->w > 0 && g->h > 0) {
                    // For a box at y 0 of height 32 in an atlas 256 high, v runs from 0.875 to 1.
                    GlyphQuad q;
                    q.p0 = Vec2(x + g->xoff * scale, baseline + (g->yoff - g->h) * scale);
                    q.p1 = Vec2(x + (g->xoff + g->w) * scale, baseline + g->yoff * scale);
                    // The atlas is uploaded bottom row first: v runs up.
                    q.uv = Vec4(g->x * iw, 1.0f - (g->y + g->h) * ih, (g->x + g->w) * iw,
                                1.0f - g->y * ih);
                    out.push_back(q);
                }
            }
            x += advanceOf(font, c, next, scale, p.letterSpacing);
        }
    }
}

} // namespace engine
