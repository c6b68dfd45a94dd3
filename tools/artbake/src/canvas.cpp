/*
 * Supplies the drawing tools that the picture code builds on: an owned Cairo image with its
 * context, path and gradient helpers, a pixel blur and repeatable noise. Callers draw through a
 * Canvas's context and hand its surface on. The shadow painter copies such a surface into a Canvas
 * of its own, blurs the copy and uses it as a mask, so the source picture stays unchanged. Noise
 * builds up in layers: fractal sums call the smooth noise, which blends hashed grid corners.
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>
#include <vector>

namespace artbake {

void set_rgb(cairo_t* cr, const Rgb& c, double alpha) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

void add_stop(cairo_pattern_t* p, double offset, const Rgb& c, double alpha) {
    cairo_pattern_add_color_stop_rgba(p, offset, c.r, c.g, c.b, alpha);
}

Canvas::Canvas(int width, int height)
    : w_(width), h_(height), s_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(s_)) {
    // Cairo reports a failed creation through an error surface, not a null pointer, so the status
    // has to be asked for.
    if (cairo_surface_status(s_) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot create a surface");
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_GOOD);
}

// Both handles are taken and left null in the source, so the destructor of the moved-from canvas
// releases nothing.
Canvas::Canvas(Canvas&& o) noexcept
    : w_(o.w_), h_(o.h_), s_(std::exchange(o.s_, nullptr)), cr_(std::exchange(o.cr_, nullptr)) {}

Canvas::~Canvas() {
    if (cr_) cairo_destroy(cr_);
    if (s_) cairo_surface_destroy(s_);
}

void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // The radius is at most half the shorter side: a 10 x 4 box asked for radius 5 gets 2. Larger
    // corner arcs would overlap.
    r = std::min(r, std::min(w, h) / 2);
    // Without a new sub-path, Cairo would join any current point to the first arc with a line. The
    // straight sides come from the lines it adds between arcs.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

void star_path(cairo_t* cr, double cx, double cy, double outer, double inner, int points,
               double rotation) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        // Starts straight up, as y grows downwards, and alternates outer and inner vertices. Five
        // points give ten vertices, 36 degrees apart.
        double a = rotation - M_PI / 2 + i * M_PI / points;
        double r = (i % 2 == 0) ? outer : inner;
        double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

// Only sets the gradient as the source; the caller still has to fill or stroke. The context holds
// its own reference, so the pattern can be released here.
void linear_fill(cairo_t* cr, double x0, double y0, double x1, double y1, const Rgb& a,
                 const Rgb& b, double alpha) {
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
    add_stop(p, 0, a, alpha);
    add_stop(p, 1, b, alpha);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

namespace {

// One box pass over every channel of interleaved RGBA floats, along rows or along columns.
// Pixels beyond the edge count as transparent, so shapes fade out at the borders.
void box_pass(const std::vector<float>& src, std::vector<float>& dst, int w, int h, int r,
              bool rows) {
    const int n = rows ? w : h, lines = rows ? h : w;
    const size_t step = rows ? 4 : static_cast<size_t>(w) * 4;
    const float norm = 1.0f / (2 * r + 1);
    for (int line = 0; line < lines; ++line) {
        const size_t base =
            rows ? static_cast<size_t>(line) * w * 4 : static_cast<size_t>(line) * 4;
        for (int c = 0; c < 4; ++c) {
            const float* in = src.data() + base + c;
            float* out = dst.data() + base + c;
            float sum = 0;
            // A running sum makes the cost per pixel independent of the radius. It is divided by
            // the full window even at the edges: with r = 1, the row 3, 3, 3 becomes 2, 3, 2.
            for (int i = 0; i <= std::min(r, n - 1); ++i) sum += in[i * step];
            for (int i = 0; i < n; ++i) {
                out[i * step] = sum * norm;
                if (i + r + 1 < n) sum += in[(i + r + 1) * step];
                if (i - r >= 0) sum -= in[(i - r) * step];
            }
        }
    }
}

} // namespace

void blur(cairo_surface_t* s, int radius) {
    if (radius <= 0) return;
    // Cairo must finish pending drawing before the bytes are read, and be told at the end that
    // they changed.
    cairo_surface_flush(s);
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    // Only the area around what is drawn needs the work.
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (data[y * stride + x * 4 + 3]) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    if (x1 < 0) return;
    // Three passes of half-width r spread a shape by 3r pixels, so the box grows by that plus one.
    // Radius 8 gives r = 4 and a margin of 13.
    const int r = std::max(1, radius / 2), grow = 3 * r + 1;
    x0 = std::max(0, x0 - grow);
    y0 = std::max(0, y0 - grow);
    x1 = std::min(w - 1, x1 + grow);
    y1 = std::min(h - 1, y1 + grow);
    const int bw = x1 - x0 + 1, bh = y1 - y0 + 1;
    std::vector<float> a(static_cast<size_t>(bw) * bh * 4), b(a.size());
    for (int y = 0; y < bh; ++y)
        for (int x = 0; x < bw; ++x)
            for (int c = 0; c < 4; ++c)
                a[(static_cast<size_t>(y) * bw + x) * 4 + c] =
                    data[(y + y0) * stride + (x + x0) * 4 + c];
    // Each round goes from a to b and back, so the result is in a. Floats keep the fractions that
    // rounding between passes would lose.
    for (int pass = 0; pass < 3; ++pass) {
        box_pass(a, b, bw, bh, r, true);
        box_pass(b, a, bw, bh, r, false);
    }
    for (int y = 0; y < bh; ++y)
        for (int x = 0; x < bw; ++x)
            for (int c = 0; c < 4; ++c) {
                float v = a[(static_cast<size_t>(y) * bw + x) * 4 + c];
                data[(y + y0) * stride + (x + x0) * 4 + c] =
                    static_cast<unsigned char>(std::clamp(std::lround(v), 0L, 255L));
            }
    cairo_surface_mark_dirty(s);
}

void paint_shadow(cairo_t* cr, cairo_surface_t* src, double dx, double dy, int radius,
                  const Rgb& colour, double alpha) {
    int w = cairo_image_surface_get_width(src), h = cairo_image_surface_get_height(src);
    // The mask is as large as src, so a blur reaching past src's borders is cut off there. Only
    // its alpha counts; the colour comes from the arguments.
    Canvas mask(w, h);
    cairo_set_source_surface(mask.cr(), src, 0, 0);
    cairo_paint(mask.cr());
    blur(mask.surface(), radius);
    cairo_save(cr);
    set_rgb(cr, colour, alpha);
    cairo_mask_surface(cr, mask.surface(), dx, dy);
    cairo_restore(cr);
}

// Unsigned arithmetic wraps by definition, so negative coordinates work too. The low 24 bits are
// scaled to 0 to 1, both ends included.
double hash01(int x, int y, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xFFFFFF) / double(0xFFFFFF);
}

double value_noise(double x, double y, uint32_t seed) {
    // Floor, not truncation, keeps the fraction in 0 to 1 below zero: -0.25 lies in cell -1 at
    // 0.75.
    int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
    double fx = x - xi, fy = y - yi;
    // Eases the fractions so the slope is zero at grid lines and no creases show: 0.25 becomes
    // 0.15625.
    double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    double a = hash01(xi, yi, seed), b = hash01(xi + 1, yi, seed);
    double c = hash01(xi, yi + 1, seed), d = hash01(xi + 1, yi + 1, seed);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

// Each octave has half the weight of the one before and its own seed. Dividing by the total
// weight, 0.875 for three octaves, keeps the result in 0 to 1. At least one octave is needed, or
// the division is 0 / 0.
double fbm(double x, double y, uint32_t seed, int octaves) {
    double sum = 0, amp = 0.5, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * value_noise(x, y, seed + i * 101);
        norm += amp;
        x *= 2.03;
        y *= 2.03;
        amp *= 0.5;
    }
    return sum / norm;
}

} // namespace artbake
