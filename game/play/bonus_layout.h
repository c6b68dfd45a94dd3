// Where a bonus picture stands on the screen: moved up or down as little as it takes to keep it
// inside the view and clear of what is already there (the panel along the top, the controls,
// the pictures shown before it).
#pragma once

#include <optional>
#include <span>

namespace game {

// A rectangle on the screen in pixels, y up.
struct ScreenBox {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// The least vertical move of `box` that puts it inside `area` from top to bottom and at least
// `gap` pixels away from every blocker it shares columns with; none when no such place exists.
std::optional<float> ClearShift(const ScreenBox& box, const ScreenBox& area,
                                std::span<const ScreenBox> blockers, float gap);

} // namespace game
