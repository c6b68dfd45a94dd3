// The 34 tile faces of each style, drawn as printed on an ivory tile face.
#pragma once

#include "fonts.h"
#include "output.h"

#include <functional>
#include <string>
#include <vector>

namespace artbake {

enum class Style { mahjong, animal, summer };

constexpr int kFaceW = 128, kFaceH = 148, kFaceCount = 34;

// Draws face `index` (0 to 33) of `style` into the box (0, 0, 128, 148) of the current
// user space.
void draw_face(cairo_t* cr, const Fonts& fonts, Style style, int index);

// The plain ivory face with its printed border, in the same box.
void draw_blank_face(cairo_t* cr);

// A whole tile seen from the front: the face at (x, y), `w` wide, with the ivory and green
// body showing below and to the right. `face` draws into the 128 × 148 face box. `shade` below
// 1 darkens it like a blocked tile.
void draw_tile(cairo_t* cr, double x, double y, double w, const std::function<void(cairo_t*)>& face,
               double shade = 1.0);
void draw_tile(cairo_t* cr, const Fonts& fonts, double x, double y, double w, Style style,
               int index, double shade = 1.0);

// The emoji of the animal and summer faces, by face index.
const std::vector<char32_t>& face_emoji(Style style);

void bake_faces(Output& out, const Fonts& fonts);

} // namespace artbake
