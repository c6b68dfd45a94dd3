/*
 * Walks the object tree under each enabled, active canvas and appends textured quads for images,
 * scrollbars and text to the draw data. The walk carries a tint and a scale-and-shift transform
 * downwards, so a button's disabled or pressed look reaches the controls inside it. Quads are
 * appended parent first and then children in order, and that order is the drawing order. Text
 * takes its metrics from the font cache, which reads a file on first use and remembers failures
 * too, then lays out glyphs in screen pixels.
 */
#include "engine/ui/ui_draw.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/core/resources.h"
#include "engine/core/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"

namespace engine {

namespace {
constexpr size_t kMaxMetricsFile = 4u << 20; // a few thousand glyphs at most
} // namespace

// A null entry in the map means the built-in font was settled on for this atlas, so a failed read
// is neither repeated nor logged again. That also holds for a lookup made while the root is empty:
// it stays built-in until clear(). References to loaded fonts are valid until clear().
const Font& FontCache::get(const Picture& atlas, Log& log) {
    auto it = fonts_.find(atlas.file);
    if (it != fonts_.end()) return it->second ? *it->second : Font::builtin();
    std::unique_ptr<Font> font;
    if (!root_.empty()) {
        std::string metrics = atlas.file;
        // Swaps the picture's extension for the metrics one: "Fonts/ui.png" is cut to "Fonts/ui",
        // then becomes root + "/Fonts/ui.txt".
        const size_t dot = metrics.rfind('.');
        if (dot != std::string::npos) metrics.resize(dot);
        metrics = root_ + "/" + metrics + ".txt";
        // Only a regular file is read: a named pipe in its place would block the frame.
        std::string text, why;
        bool missing = false;
        const bool read = readRegularFile(metrics, kMaxMetricsFile, text, why, &missing);
        // Returns without storing an entry, so the next call tries again. Storing null here would
        // pin the built-in font even after the file had arrived.
        if (!read && missing && filesArriving()) return Font::builtin(); // asked again once there
        if (!read) {
            log.error(missing ? "font: no metrics " + metrics + "; using the built-in font"
                              : "font: cannot read " + metrics + ": " + why +
                                    "; using the built-in font");
        } else {
            auto f = std::make_unique<Font>();
            if (Font::parse(text, *f, &why))
                font = std::move(f);
            else
                log.error("font: " + metrics + ": " + why + "; using the built-in font");
        }
    }
    // Taken before the move: moving the unique_ptr leaves the Font at the same address, so the
    // reference stays good, while `font` itself is null afterwards.
    const Font& out = font ? *font : Font::builtin();
    fonts_[atlas.file] = std::move(font);
    return out;
}

namespace {

// p' = a * p + b: the pressed look's scaling, carried down to a button's children.
struct Affine {
    float a = 1.0f;
    Vec2 b{0.0f};
    Vec2 operator()(Vec2 p) const { return p * a + b; }
    // Applies this transform first and `o` second: o.a * (a * p + b) + o.b.
    Affine then(const Affine& o) const { return Affine{o.a * a, o.a * b + o.b}; }
};

struct Ctx {
    Runtime& rt;
    UiDrawData& out;
    TextureTable& textures;
    FontCache& fonts;
};

int textureOf(TextureTable& t, const Picture* p) {
    return p ? t.id(p->file) : TextureTable::kWhite;
}

// The part of `r` a picture takes under `fit`, and the uv region shown.
void fitPicture(ImageFit fit, const Picture* pic, Vec4& r, Vec4& uv) {
    // A missing picture gets the full 0..1 uv, which suits the white texture. Returning early on
    // zero or negative sizes keeps the divisions below from dividing by zero.
    uv = pic ? pic->uv : Vec4(0, 0, 1, 1);
    if (!pic || fit == ImageFit::Stretch || pic->width <= 0 || pic->height <= 0) return;
    const float w = r.z - r.x, h = r.w - r.y;
    if (w <= 0 || h <= 0) return;
    const float pa = static_cast<float>(pic->width) / static_cast<float>(pic->height);
    const float ra = w / h;
    if (fit == ImageFit::Contain) {
        // The rectangle is wider than the picture, so height decides. A 200x100 picture in a
        // 400x100 rectangle has pa 2 and ra 4, giving nw 200 centred with 100 pixels free on
        // either side.
        if (ra > pa) {
            const float nw = h * pa, cx = (r.x + r.z) * 0.5f;
            r.x = cx - nw * 0.5f, r.z = cx + nw * 0.5f;
        } else {
            const float nh = w / pa, cy = (r.y + r.w) * 0.5f;
            r.y = cy - nh * 0.5f, r.w = cy + nh * 0.5f;
        }
    } else { // Cover: keep the rectangle, crop the uv
        const float du = uv.z - uv.x, dv = uv.w - uv.y;
        if (ra > pa) {
            // The same 200x100 picture covering 400x100 keeps 2/4 = 0.5 of its height, so a
            // quarter of dv is cut at top and bottom. The cut is a share of the picture's own uv
            // span, so it stays inside that region.
            const float keep = pa / ra, cut = dv * (1.0f - keep) * 0.5f;
            uv.y += cut, uv.w -= cut;
        } else {
            const float keep = ra / pa, cut = du * (1.0f - keep) * 0.5f;
            uv.x += cut, uv.z -= cut;
        }
    }
}

void drawRect(Ctx& c, int tex, Vec4 r, Vec4 uv, Vec4 color, const Affine& xf) {
    if (color.a <= 0.0f) return;
    c.out.quad(tex, UiKind::Image, 0.0f, xf(Vec2(r.x, r.y)), xf(Vec2(r.z, r.w)), uv, color);
}

// Whether the font has every character of the text (blanks and line ends need none).
bool fontCovers(const Font& font, std::string_view text) {
    // One uncovered character fails the whole text, since drawText swaps the complete string and
    // never mixes the two.
    for (char32_t ch : decodeUtf8(text)) {
        if (ch == ' ' || ch == '\n') continue;
        // The built-in font draws printable ASCII.
        if (font.fallback ? ch < 33 || ch > 126 : !font.glyph(ch)) return false;
    }
    return true;
}

void drawText(Ctx& c, const Text& t, const UiRect& r, Vec4 color, const Affine& xf) {
    if (t.text.empty() || color.a <= 0.0f) return;
    auto pic = c.rt.resources().loadPicture(t.font);
    const Font& font = pic ? c.fonts.get(*pic, c.rt.log()) : Font::builtin();
    const std::string& text =
        t.fallbackText.empty() || fontCovers(font, t.text) ? t.text : t.fallbackText;
    // The absolute value keeps the font size positive under a mirrored scale. Multiplying by xf.a
    // makes text shrink along with a pressed button.
    const float unit = std::abs(t.object().lossyScale().y) * xf.a; // pixels per canvas unit
    const Vec4 rect = r.screenRect();
    const Vec2 lo = xf(Vec2(rect.x, rect.y)), hi = xf(Vec2(rect.z, rect.w));
    TextLayoutParams p;
    p.rect = Vec4(lo, hi);
    p.pixelSize = t.fontSize * unit;
    p.anchor = t.alignment;
    p.wrap = t.wrap;
    p.lineSpacing = t.lineSpacing;
    p.letterSpacing = t.letterSpacing * unit;
    if (t.bestFit) {
        const float minPx = std::max(1.0f, t.minFontSize * unit);
        // Shrinks by a tenth until the text fits within half a pixel: 40 becomes 36, then 32.4.
        // The cap of 24 steps stops at about 8% of the starting size even if minPx is lower. Width
        // is tested only without wrapping, because wrapped lines already break at the rectangle's
        // width.
        for (int i = 0; i < 24 && p.pixelSize > minPx; ++i) {
            const Vec2 m = measureText(font, text, p);
            const bool wide = !t.wrap && m.x > hi.x - lo.x + 0.5f;
            if (!wide && m.y <= hi.y - lo.y + 0.5f) break;
            p.pixelSize = std::max(minPx, p.pixelSize * 0.9f);
        }
    }
    // Kept between calls to reuse its storage, so it must be cleared before each layout or the
    // previous text's glyphs would be drawn again.
    static thread_local std::vector<GlyphQuad> quads;
    quads.clear();
    layoutText(font, text, p, quads);
    if (font.fallback) {
        for (const GlyphQuad& q : quads)
            c.out.quad(TextureTable::kWhite, UiKind::Image, 0.0f, q.p0, q.p1, Vec4(0, 0, 1, 1),
                       color);
        return;
    }
    const int tex = textureOf(c.textures, pic.get());
    // Converts the spread from atlas pixels to ems, which no longer depends on the atlas size: 4
    // pixels at 32 per em give 0.125. The lower bound of 1 avoids dividing by a zero size.
    const float range = font.range / std::max(1.0f, font.size);
    for (const GlyphQuad& q : quads) c.out.quad(tex, UiKind::Text, range, q.p0, q.p1, q.uv, color);
}

// The track goes in before the handle so that the handle lies on top. Dragging darkens the
// handle's colour by 15% and leaves its alpha alone.
void drawScrollbar(Ctx& c, const Scrollbar& s, const UiRect& r, Vec4 tint, const Affine& xf) {
    Vec4 uv;
    Vec4 track = r.screenRect();
    fitPicture(ImageFit::Stretch, s.trackPicture.get(), track, uv);
    drawRect(c, textureOf(c.textures, s.trackPicture.get()), track, uv, s.trackColor * tint, xf);
    Vec4 handle = s.handleRect();
    fitPicture(ImageFit::Stretch, s.handlePicture.get(), handle, uv);
    Vec4 hc = s.handleColor * tint;
    if (s.dragging()) hc *= Vec4(0.85f, 0.85f, 0.85f, 1.0f);
    drawRect(c, textureOf(c.textures, s.handlePicture.get()), handle, uv, hc, xf);
}

// Tint and transform are passed by value: changes made for a button reach its own controls and its
// children, but not its siblings. An object without a UiRect draws nothing itself, yet its
// children are still visited.
void drawObject(Ctx& c, Object& o, Vec4 tint, Affine xf) {
    // The object's own flag is enough, because the walk starts below an active canvas and stops at
    // the first inactive object, skipping its whole subtree.
    if (!o.activeSelf() || o.destroyPending() || o.get<Canvas>())
        return; // nested: drawn on its own
    const UiRect* r = o.get<UiRect>();
    if (r) {
        if (const Button* b = o.get<Button>()) {
            if (!b->interactable) {
                tint *= b->disabledColor;
            } else if (b->pressed()) {
                tint *= b->pressedColor;
                const Vec4 sr = r->screenRect();
                const Vec2 centre = xf(Vec2((sr.x + sr.z) * 0.5f, (sr.y + sr.w) * 0.5f));
                const float k = b->pressedScale;
                // Scales about the button's centre as it already appears on screen. With the
                // centre at 100 and k 0.9 the shift is 10, so 100 stays at 100 and 150 moves to
                // 145.
                xf = xf.then(Affine{k, centre * (1.0f - k)});
            }
        }
        if (const Image* img = o.get<Image>(); img && img->enabled) {
            Vec4 rect = r->screenRect(), uv;
            fitPicture(img->fit, img->picture.get(), rect, uv);
            drawRect(c, textureOf(c.textures, img->picture.get()), rect, uv, img->color * tint, xf);
        }
        if (const Scrollbar* s = o.get<Scrollbar>(); s && s->enabled)
            drawScrollbar(c, *s, *r, tint, xf);
        if (const Text* t = o.get<Text>(); t && t->enabled)
            drawText(c, *t, *r, t->color * tint, xf);
    }
    for (size_t i = 0; i < o.children().size(); ++i) drawObject(c, *o.children()[i], tint, xf);
}

} // namespace

// Adds to `out` without clearing it. A canvas needs the full hierarchy check, as its ancestors are
// not walked here. Drawing begins at the canvas object's children, so controls on that object
// itself are not drawn.
void buildUiDrawData(Runtime& rt, UiDrawData& out, TextureTable& textures, FontCache& fonts) {
    Ctx c{rt, out, textures, fonts};
    for (Canvas* canvas : Canvas::all(rt)) {
        if (!canvas->enabled || !canvas->object().activeInHierarchy()) continue;
        for (size_t i = 0; i < canvas->object().children().size(); ++i)
            drawObject(c, *canvas->object().children()[i], Vec4(1.0f), Affine{});
    }
}

} // namespace engine
