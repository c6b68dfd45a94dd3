#include "game/play/bonus_layout.h"

#include <cmath>
#include <vector>

namespace game {

std::optional<float> ClearShift(const ScreenBox& box, const ScreenBox& area,
                                std::span<const ScreenBox> blockers, float gap) {
    // The nearest free place is where the box stands now, or against an edge: of the area, or
    // of a blocker in its columns (just above it or just below it).
    std::vector<float> moves = {0.0f, area.y0 - box.y0, area.y1 - box.y1};
    for (const ScreenBox& b : blockers)
        if (b.x0 < box.x1 && box.x0 < b.x1) {
            moves.push_back(b.y1 + gap - box.y0);
            moves.push_back(b.y0 - gap - box.y1);
        }
    constexpr float kSlack = 0.01f; // pixels: an edge that just touches is clear
    auto fits = [&](float dy) {
        const float y0 = box.y0 + dy, y1 = box.y1 + dy;
        if (y0 < area.y0 - kSlack || y1 > area.y1 + kSlack) return false;
        for (const ScreenBox& b : blockers)
            if (b.x0 < box.x1 && box.x0 < b.x1 && y0 < b.y1 + gap - kSlack &&
                b.y0 - gap + kSlack < y1)
                return false;
        return true;
    };
    std::optional<float> best;
    for (float dy : moves)
        if ((!best || std::fabs(dy) < std::fabs(*best)) && fits(dy)) best = dy;
    return best;
}

} // namespace game
