// The five background moods A to E, with the colours their panels and buttons take.
#pragma once

#include "canvas.h"
#include "widgets.h"

#include <array>

namespace artbake {

struct Theme {
    char letter;
    const char* name;
    Rgb deep, light; // darkest and lightest tones of the background
    Rgb panel;       // bar and panel fill
    ButtonColours button;
    Rgb accent;  // lines, ribbons, highlights
    Rgb outline; // outline of captions on the buttons
};

const std::array<Theme, 5>& themes();

constexpr int kBackgroundSize = 1024;

// The background picture of a theme, kBackgroundSize square; background() draws each once.
Canvas draw_background(const Theme& t);
const Canvas& background(const Theme& t);

} // namespace artbake
