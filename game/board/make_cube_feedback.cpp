/*
 * Shows player feedback on the board's tiles: the picked tile is lifted, a blocked one shakes and
 * a mismatched pair flashes. Board events only record tile names and start timers; the per-frame
 * update turns these into positions and colours. It remembers the tiles it posed, so that those
 * dropping out of the effects can be restored.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/runtime.h"
#include "engine/render/renderers.h"
#include "game/board/board_feedback.h"
#include "game/board/board_query.h"
#include "game/board/make_cube.h"

namespace game {

using engine::Vec3;
using engine::Vec4;

engine::Object* BoardFeedback::Tile(const std::string& name) {
    return IsTileName(name) ? runtime().find(name) : nullptr;
}

// The position is computed afresh from the cell, not added to the current one, so offsets never
// build up over frames.
engine::Object* BoardFeedback::Pose(MakeCube& board, engine::Object* tile, Vec3 offset, Vec4 tint) {
    if (!tile) return nullptr;
    if (auto* mr = tile->get<engine::MeshRenderer>()) mr->color = tint;
    // A removed tile in flight is no longer named after a cell: it keeps its way.
    if (const std::optional<Cell> c = TileCell(tile->name); c && IsTileName(tile->name))
        tile->setPosition(board.CellTarget(c->x, c->y, c->z) + offset);
    return tile;
}

void BoardFeedback::onStart() {
    if (auto* board = object().get<MakeCube>())
        board->Events.listen(object(), [this](const BoardEvent& e) { Heard(e); });
}

void BoardFeedback::Heard(const BoardEvent& e) {
    if (e.kind == BoardEvent::Kind::Blocked) {
        Shaking = e.tile;
        ShakeLeft = kShakeTime;
    } else if (e.kind == BoardEvent::Kind::Mismatch) {
        // The earlier pick and the tile that replaced it; the latter is normally also the picked
        // tile, so its flash blends into the picked tint.
        Flashing0 = e.other;
        Flashing1 = e.tile;
        FlashLeft = kFlashTime;
    }
}

void BoardFeedback::onUpdate() {
    auto* board = object().get<MakeCube>();
    if (!board) return;
    const float dt = runtime().time().deltaTime;
    ShakeLeft = std::max(0.0f, ShakeLeft - dt);
    FlashLeft = std::max(0.0f, FlashLeft - dt);
    if (ShakeLeft <= 0.0f) Shaking.clear();
    if (FlashLeft <= 0.0f) Flashing0.clear(), Flashing1.clear();
    Picked = MakeCube::SeledCount == 1 ? board->SeledName0 : std::string();

    // The board's own moves place the tiles; the feedback waits for them to end.
    if (!MakeCube::StartAniFinalFlag || board->MoveTime > 0.0f) return;
    engine::Object* now[4] = {};
    const Vec4 plain(1.0f);
    // Full strength until kFlashFade remains, then a linear fade: half of kFlashFade left gives
    // 0.5.
    const float flash = std::clamp(FlashLeft / kFlashFade, 0.0f, 1.0f);
    auto flashTint = [&](Vec4 base) { return glm::mix(base, kFlashTint, flash); };
    now[0] = Pose(*board, Tile(Picked), Vec3(0.0f, 0.0f, -kLift * board->MasterStepZ),
                  Flashing1 == Picked && FlashLeft > 0.0f ? flashTint(kPickedTint) : kPickedTint);
    // The lift wins when the picked tile is also the shaking one.
    if (Shaking != Picked) {
        // k runs from 0 to 1, and the swing shrinks with it: at k = 0.5 its limit is half the full
        // width.
        const float k = 1.0f - ShakeLeft / kShakeTime;
        const float dx = kShakeWidth * board->MasterStepX * (1.0f - k) *
                         std::sin(2.0f * std::numbers::pi_v<float> * kShakeCycles * k);
        now[1] = Pose(*board, Tile(Shaking), Vec3(dx, 0.0f, 0.0f), plain);
    }
    for (int i = 0; i < 2; ++i) {
        const std::string& f = i ? Flashing1 : Flashing0;
        // Posing it again here would overwrite the lift or shake set above.
        if (f == Picked || f == Shaking) continue;
        now[2 + i] = Pose(*board, Tile(f), Vec3(0.0f), flashTint(plain));
    }
    // Tiles no longer picked, shaking or flashing go back to their spot and colour.
    for (engine::ObjectRef& old : shown_)
        if (engine::Object* o = old.get();
            o && std::find(std::begin(now), std::end(now), o) == std::end(now))
            Pose(*board, o, Vec3(0.0f), plain);
    for (int i = 0; i < 4; ++i) shown_[i] = now[i] ? now[i]->ref() : engine::ObjectRef();
}

} // namespace game
