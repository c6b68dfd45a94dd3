// Shared pieces of the interface pictures: icons drawn as paths, and button bodies.
#pragma once

#include "canvas.h"
#include "fonts.h"

namespace artbake {

// Icons add their outline to the current path, centred on (cx, cy), about `s` pixels tall.
void icon_house(cairo_t* cr, double cx, double cy, double s);
void icon_play(cairo_t* cr, double cx, double cy, double s);
void icon_chevron(cairo_t* cr, double cx, double cy, double s, bool right, bool twice);
void icon_again(cairo_t* cr, double cx, double cy, double s);
void icon_crown(cairo_t* cr, double cx, double cy, double s);

// Coloured icons are painted directly.
void paint_bulb(cairo_t* cr, double cx, double cy, double s);
void paint_dice(cairo_t* cr, double cx, double cy, double s);

// Fills the current path in white with a soft dark outline and shadow, the look of every icon
// and caption on the buttons.
void paint_icon_path(cairo_t* cr, int canvas_w, int canvas_h);

struct ButtonColours {
    Rgb body; // main colour
    Rgb rim;  // border ring
    Rgb glow; // top highlight tint
};

// Round and pill-shaped glossy button bodies, with a soft shadow under them.
void round_button(cairo_t* cr, int canvas_w, int canvas_h, double cx, double cy, double r,
                  const ButtonColours& c);
void pill_button(cairo_t* cr, int canvas_w, int canvas_h, double x, double y, double w, double h,
                 const ButtonColours& c);

// A white caption with a dark outline, as on the buttons.
void button_caption(cairo_t* cr, int canvas_w, int canvas_h, const Font& font, double size,
                    const std::string& text, double cx, double cy, const Rgb& outline);

// Small four-pointed sparkles, for festive pictures.
void sparkle(cairo_t* cr, double cx, double cy, double r, const Rgb& c, double alpha = 1.0);

} // namespace artbake
