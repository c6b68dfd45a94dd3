#include "game/play/bonus_layout.h"

#include <cmath>
#include <vector>

namespace game {

std::optional<float> ClearShift(const ScreenBox& box, const ScreenBox& area,
                                std::span<const ScreenBox> blockers, float gap) {
    constexpr float kSlack = 0.01f; // pixels: an edge that just touches is clear
    // Only the blockers in the box's columns can stand in its way: pick them out once, so each
    // place tried is checked against a handful rather than every control.
    thread_local std::vector<ScreenBox> inColumns;
    inColumns.clear();
    for (const ScreenBox& b : blockers)
        if (b.x0 < box.x1 && box.x0 < b.x1) inColumns.push_back(b);
    auto fits = [&](float dy) {
        const float y0 = box.y0 + dy, y1 = box.y1 + dy;
        if (y0 < area.y0 - kSlack || y1 > area.y1 + kSlack) return false;
        for (const ScreenBox& b : inColumns)
            if (y0 < b.y1 + gap - kSlack && b.y0 - gap + kSlack < y1) return false;
        return true;
    };
    std::optional<float> best;
    auto consider = [&](float dy) {
        if ((!best || std::fabs(dy) < std::fabs(*best)) && fits(dy)) best = dy;
    };
    // The nearest free place is where the box stands now, or against an edge: of the area, or
    // of a blocker in its columns (just above it or just below it).
    consider(0.0f);
    if (best) return best;
    consider(area.y0 - box.y0);
    consider(area.y1 - box.y1);
    for (const ScreenBox& b : inColumns) {
        consider(b.y1 + gap - box.y0);
        consider(b.y0 - gap - box.y1);
    }
    return best;
}

} // namespace game
