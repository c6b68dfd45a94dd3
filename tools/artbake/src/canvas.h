// Drawing helpers on top of Cairo: an owned image surface with its context, colours, shapes,
// gradients and a blur for soft shadows and glows.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>

namespace artbake {

struct Rgb {
    double r = 0, g = 0, b = 0;
    static Rgb hex(uint32_t v) {
        return {((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0};
    }
    Rgb mix(const Rgb& o, double t) const {
        return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t};
    }
    Rgb scaled(double k) const { return {r * k, g * k, b * k}; }
    Rgb lighter(double t) const { return mix({1, 1, 1}, t); }
    Rgb darker(double t) const { return mix({0, 0, 0}, t); }
};

void set_rgb(cairo_t* cr, const Rgb& c, double alpha = 1.0);
void add_stop(cairo_pattern_t* p, double offset, const Rgb& c, double alpha = 1.0);

// An ARGB32 image with a drawing context; both are released together.
class Canvas {
  public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    Canvas(Canvas&& o) noexcept;
    Canvas& operator=(Canvas&& o) = delete;

    int width() const { return w_; }
    int height() const { return h_; }
    cairo_surface_t* surface() const { return s_; }
    cairo_t* cr() const { return cr_; }

  private:
    int w_, h_;
    cairo_surface_t* s_;
    cairo_t* cr_;
};

void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double r);
// A star with n points centred on (cx, cy).
void star_path(cairo_t* cr, double cx, double cy, double outer, double inner, int points,
               double rotation = 0.0);
void linear_fill(cairo_t* cr, double x0, double y0, double x1, double y1, const Rgb& a,
                 const Rgb& b, double alpha = 1.0);

// Blurs an ARGB32 surface in place (three box passes, close to a Gaussian of the given radius).
void blur(cairo_surface_t* s, int radius);

// Paints `src` blurred, tinted with one colour, offset by (dx, dy): a drop shadow or glow of the
// shape drawn on `src`.
void paint_shadow(cairo_t* cr, cairo_surface_t* src, double dx, double dy, int radius,
                  const Rgb& colour, double alpha);

// Small deterministic noise: hash of integer coordinates and a smooth value noise.
double hash01(int x, int y, uint32_t seed);
double value_noise(double x, double y, uint32_t seed);
double fbm(double x, double y, uint32_t seed, int octaves);

} // namespace artbake
