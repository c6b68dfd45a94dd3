// What the board shows of the player's taps beyond its own looks: the picked tile stands
// raised towards the viewer and tinted gold, a tap on a blocked tile shakes that tile, and a
// second pick of another face flashes both tiles red. It sits beside the board on "Scripts",
// hears its taps as they happen, and only moves and tints tiles while no move of the board's
// own runs.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/math.h"

namespace game {

class MakeCube;
struct BoardEvent;

class BoardFeedback : public engine::Component {
  public:
    // The picked tile: half a layer nearer the viewer, bodies and face times this colour.
    static constexpr float kLift = 0.5f;
    static constexpr engine::Vec4 kPickedTint{1.0f, 0.82f, 0.35f, 1.0f};
    // A blocked tap: 0.5 s of shaking across, three times, dying away from 0.65 of a column
    // (a tile is two columns wide: its first swing is 0.3 of the tile's width, about 6 pixels
    // on a tile 21 pixels wide).
    static constexpr float kShakeTime = 0.5f, kShakeWidth = 0.65f, kShakeCycles = 3.0f;
    // A mismatch: both tiles stand red for 0.8 s, the new pick too (its gold comes back as the
    // red fades over the last 0.2 s).
    static constexpr float kFlashTime = 0.8f, kFlashFade = 0.2f;
    static constexpr engine::Vec4 kFlashTint{1.0f, 0.3f, 0.25f, 1.0f};

    void onStart() override;
    void onUpdate() override;

    // What the feedback shows now, for the tests: the raised tile, the shaking one, the
    // flashing ones ("" when none) and the time left of the shake and the flash.
    std::string Picked, Shaking, Flashing0, Flashing1;
    float ShakeLeft = 0.0f, FlashLeft = 0.0f;

  private:
    // Puts a tile at its spot plus `offset` with `tint`; the tile, or null when it is not on
    // the board.
    engine::Object* Pose(MakeCube& board, engine::Object* tile, engine::Vec3 offset,
                         engine::Vec4 tint);
    engine::Object* Tile(const std::string& name);
    void Heard(const BoardEvent& e);
    // The tiles moved or tinted in the last frame, put back when they no longer are (by
    // object: a reshuffle renames them).
    engine::ObjectRef shown_[4];
};

} // namespace game
