#include "game/play/tap_assist.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/runtime.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "game/board/board_query.h"
#include "game/board/make_cube.h"
#include "game/play/play_script.h"

namespace game {

using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

namespace {

// How finely a face is sampled to find the part of it the view shows.
constexpr int kFaceSamples = 6;

// Distance from a point to a rectangle (x0, y0, x1, y1); 0 inside.
float distanceTo(Vec4 r, Vec2 p) {
    const float dx = std::max({r.x - p.x, 0.0f, p.x - r.z});
    const float dy = std::max({r.y - p.y, 0.0f, p.y - r.w});
    return std::hypot(dx, dy);
}

bool reaches(engine::Runtime& rt, const engine::Camera& cam, Vec2 p, const engine::Object* tile) {
    engine::RaycastHit hit;
    return engine::raycast(rt, cam.screenPointToRay(p), PlayScript::kPickDistance, hit) &&
           hit.object == tile;
}

bool isFree(const MakeCube& board, const engine::Object& o) {
    for (const BoardTile& t : FreeTiles(board))
        if (t.object == &o) return true;
    return false;
}

} // namespace

float TapReach(engine::Runtime& rt) {
    return kTapReachCss * std::max(rt.screen().pixelRatio, 1.0f);
}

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

engine::Object* NearestFreeTile(engine::Runtime& rt, const MakeCube& board,
                                const engine::Camera& cam, Vec2 point, float reach) {
    engine::Object* best = nullptr;
    float bestDistance = reach;
    for (const BoardTile& t : FreeTiles(board)) {
        if (!t.object || cam.worldToScreenPoint(t.object->position()).z <= 0.0f) continue;
        const Vec4 r = TileFaceOnScreen(board, cam, *t.object);
        if (distanceTo(r, point) > bestDistance) continue;
        // The face in a grid of cells; a cell counts where the ray through its middle reaches
        // the tile (another tile may cover part of the face).
        const Vec2 cell((r.z - r.x) / kFaceSamples, (r.w - r.y) / kFaceSamples);
        for (int i = 0; i < kFaceSamples; ++i)
            for (int j = 0; j < kFaceSamples; ++j) {
                const Vec4 c(r.x + i * cell.x, r.y + j * cell.y, r.x + (i + 1) * cell.x,
                             r.y + (j + 1) * cell.y);
                const float d = distanceTo(c, point);
                if (d > bestDistance || (d == bestDistance && best)) continue;
                if (!reaches(rt, cam, 0.5f * Vec2(c.x + c.z, c.y + c.w), t.object)) continue;
                best = t.object;
                bestDistance = d;
            }
    }
    return best;
}

engine::Object* TileForTap(engine::Runtime& rt, const engine::Camera& cam, const MakeCube* board,
                           Vec2 point) {
    engine::RaycastHit hit;
    const bool hits =
        engine::raycast(rt, cam.screenPointToRay(point), PlayScript::kPickDistance, hit);
    if (!board) return hits ? hit.object : nullptr;
    if (hits && isFree(*board, *hit.object)) return hit.object;
    // A blocked tile or the background: the free tile the finger was nearest to, if any.
    if (engine::Object* near = NearestFreeTile(rt, *board, cam, point, TapReach(rt))) return near;
    return hits ? hit.object : nullptr;
}

} // namespace game
