// Help for taps that miss: the free tile whose face on screen lies nearest to a tapped point,
// so a fingertip landing just off a small tile still picks it.
#pragma once

#include "engine/core/object.h"
#include "engine/math/math.h"

namespace engine {
class Camera;
}

namespace game {

class MakeCube;

// How far off a tile's face a tap may land and still pick it, in shares of the face's width
// on screen.
inline constexpr float kNearTapReach = 1.0f / 3.0f;

// The screen rectangle (x0, y0, x1, y1; y up) of a tile's face as the camera shows it: the
// bounds of the four corners of the side that looks at the viewer.
engine::Vec4 TileFaceOnScreen(const MakeCube& board, const engine::Camera& cam,
                              const engine::Object& tile);

// The free tile whose face on screen is nearest to `point`, when that face is within `reach`
// of its own width; null when there is none.
engine::Object* NearestFreeTile(const MakeCube& board, const engine::Camera& cam,
                                engine::Vec2 point, float reach = kNearTapReach);

} // namespace game
