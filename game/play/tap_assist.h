// Aim for taps on small tiles: a tap whose ray reaches a free tile picks it; one that reaches a
// blocked tile or nothing picks the free tile whose visible face lies nearest to the finger,
// within a fingertip's reach, so a tap just off a small tile still picks it.
#pragma once

#include "engine/core/object.h"
#include "engine/math/math.h"

namespace engine {
class Camera;
class Runtime;
} // namespace engine

namespace game {

class MakeCube;

// How far off a free tile's visible face a tap may land and still pick it: CSS pixels (points
// on the desktop), a fingertip's half width.
inline constexpr float kTapReachCss = 24.0f;
// The same in the screen's pixels.
float TapReach(engine::Runtime& rt);

// The screen rectangle (x0, y0, x1, y1; y up) of a tile's face as the camera shows it: the
// bounds of the four corners of the side that looks at the viewer.
engine::Vec4 TileFaceOnScreen(const MakeCube& board, const engine::Camera& cam,
                              const engine::Object& tile);

// The free tile whose visible face (the part of its face whose rays reach it) is nearest to
// `point`, when it is within `reach` pixels; null when there is none.
engine::Object* NearestFreeTile(engine::Runtime& rt, const MakeCube& board,
                                const engine::Camera& cam, engine::Vec2 point, float reach);

// The object a tap at `point` (pixels, y up) gives the board: a free tile its ray reaches, else
// the nearest free tile within TapReach, else whatever its ray reaches (a blocked tile, which
// the board shakes); null when there is none. The play screen's picking and the aim
// measurement both ask this.
engine::Object* TileForTap(engine::Runtime& rt, const engine::Camera& cam, const MakeCube* board,
                           engine::Vec2 point);

} // namespace game
