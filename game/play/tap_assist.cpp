/*
 * Finds a tile for a tap that hit none by measuring, in screen space, how far the point lies from
 * the face of each free tile. NearestFreeTile asks TileFaceOnScreen for each candidate's bounding
 * rectangle and keeps the closest one within reach. Nothing is cached, so the result follows the
 * board and camera as they stand.
 */
#include "game/play/tap_assist.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/render/camera.h"
#include "game/board/board_query.h"
#include "game/board/make_cube.h"

namespace game {

using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

Vec4 TileFaceOnScreen(const MakeCube& board, const engine::Camera& cam,
                      const engine::Object& tile) {
    // The face looks at the viewer: the tile's side towards -z.
    const Vec3 c = tile.position() - Vec3(0.0f, 0.0f, 0.5f * board.MasterStepZ);
    // Starts inside out, so the first corner sets all four bounds.
    Vec4 r(std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
           -std::numeric_limits<float>::max(), -std::numeric_limits<float>::max());
    for (float dx : {-board.MasterStepX, board.MasterStepX})
        for (float dy : {-board.MasterStepY, board.MasterStepY}) {
            const Vec3 s = cam.worldToScreenPoint(c + Vec3(dx, dy, 0.0f));
            r = Vec4(std::min(r.x, s.x), std::min(r.y, s.y), std::max(r.z, s.x),
                     std::max(r.w, s.y));
        }
    return r;
}

engine::Object* NearestFreeTile(const MakeCube& board, const engine::Camera& cam, Vec2 point,
                                float reach) {
    engine::Object* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (const BoardTile& t : FreeTiles(board)) {
        if (!t.object || cam.worldToScreenPoint(t.object->position()).z <= 0.0f) continue;
        const Vec4 r = TileFaceOnScreen(board, cam, *t.object);
        // Zero while the point is between the edges: with edges at 100 and 160, a point at 175
        // gives 15.
        const float dx = std::max({r.x - point.x, 0.0f, point.x - r.z});
        const float dy = std::max({r.y - point.y, 0.0f, point.y - r.w});
        const float d = std::hypot(dx, dy);
        // The reach grows with the face: at 1/3, a face 60 wide accepts up to 20. On a tie the
        // earlier tile stays.
        if (d <= reach * (r.z - r.x) && d < bestDistance) {
            best = t.object;
            bestDistance = d;
        }
    }
    return best;
}

} // namespace game
