#include "content/board_fit.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "game/board/board_query.h"
#include "game/board/make_cube.h"
#include "game/view/camera_proc.h"

namespace content {

using namespace engine;

namespace {

// A tile's corners around its spot: a tile covers two columns, two rows and one layer.
void addCorners(std::vector<Vec3>& out, Vec3 spot, const game::MakeCube& b) {
    for (float dx : {-b.MasterStepX, b.MasterStepX})
        for (float dy : {-b.MasterStepY, b.MasterStepY})
            for (float dz : {-0.5f * b.MasterStepZ, 0.5f * b.MasterStepZ})
                out.push_back(spot + Vec3(dx, dy, dz));
}

// Share of the screen height a control takes from the bottom or top edge to its far side.
float shareFromBottom(Runtime& rt, const char* path, float height) {
    Object* o = rt.find(path);
    auto* ui = o ? o->get<UiRect>() : nullptr;
    return ui ? std::clamp(ui->screenRect().w / height, 0.0f, 0.45f) : 0.0f;
}
float shareFromTop(Runtime& rt, const char* path, float height) {
    Object* o = rt.find(path);
    auto* ui = o ? o->get<UiRect>() : nullptr;
    return ui ? std::clamp(1.0f - ui->screenRect().y / height, 0.0f, 0.45f) : 0.0f;
}

} // namespace

float fitFieldOfView(const std::vector<Vec3>& points, Vec3 eye, const FitView& view,
                     float minDegrees, float maxDegrees) {
    const float top = 1.0f - 2.0f * view.topMargin;
    const float bottom = 1.0f - 2.0f * view.bottomMargin;
    const float side = (1.0f - 2.0f * view.sideMargin) * view.aspect;
    float t = 0.0f; // tan of half the vertical angle
    for (const Vec3& p : points) {
        const float d = p.z - eye.z;
        if (d <= 0.01f) continue;
        const float dy = p.y - eye.y;
        t = std::max(t, std::abs(dy) / (d * (dy > 0.0f ? top : bottom)));
        t = std::max(t, std::abs(p.x - eye.x) / (d * side));
    }
    const float degrees = 2.0f * glm::degrees(std::atan(t));
    return std::clamp(degrees, minDegrees, maxDegrees);
}

void BoardFit::onUpdate() {
    Runtime& rt = runtime();
    if (!scripts_.get())
        if (Object* o = rt.find("Scripts")) scripts_ = o->ref();
    Object* scripts = scripts_.get();
    auto* board = scripts ? scripts->get<game::MakeCube>() : nullptr;
    auto* cam = object().get<Camera>();
    if (!board || !cam) return;
    const int w = rt.screen().width, h = rt.screen().height;
    const bool resized = w != width_ || h != height_;
    if (board != board_) settled_ = false;
    if (settled_ && !resized) return;

    // The tiles standing so far: a level's tiles appear over its first frames, so the view is
    // fitted again as they come until all are there, then only when the screen changes shape.
    std::vector<Vec3> corners;
    const int last = std::min<int>(game::MakeCube::CardDefAmount,
                                   static_cast<int>(board->childCubeObj.size()) - 1);
    int tiles = 0;
    for (int k = 1; k <= last; ++k) {
        const Object* tile = board->childCubeObj[k].get();
        if (!tile || !game::IsTileName(tile->name)) continue;
        if (const std::optional<game::Cell> c = game::TileCell(tile->name)) {
            addCorners(corners, game::CellSpot(*board, *c), *board);
            ++tiles;
        }
    }
    if (tiles == 0 || w <= 0 || h <= 0) return; // not dealt yet
    if (board == board_ && tiles == tiles_ && !resized) return;
    settled_ = resized || tiles == last;
    board_ = board;
    tiles_ = tiles;
    width_ = w;
    height_ = h;

    if (resized) layoutUi(rt); // the panel and buttons where this frame will draw them
    FitView view;
    view.aspect = static_cast<float>(w) / static_cast<float>(h);
    const float hf = static_cast<float>(h);
    view.topMargin = shareFromTop(rt, "ControlPanel/Title", hf) + 0.01f;
    view.bottomMargin = shareFromBottom(rt, "ControlPanel/Pbm_Home", hf) * 0.8f;
    // Never so close that a tile takes more than about an eighth of the shorter side.
    const float d = -eye.z;
    const float tileShare = 0.125f;
    const float minT = std::max(board->MasterStepY / (d * tileShare),
                                board->MasterStepX / (d * tileShare * std::min(view.aspect, 1.0f)));
    const float minDegrees = 2.0f * glm::degrees(std::atan(minT));
    cam->referenceAspect = 0.0f;
    cam->fieldOfView = fitFieldOfView(corners, eye, view, minDegrees, 90.0f);
    // The rig keeps the board in view within its box.
    if (auto* rig = object().get<game::CameraProc>()) {
        rig->BoardMin = corners.front();
        rig->BoardMax = corners.front();
        for (const Vec3& c : corners) {
            rig->BoardMin = glm::min(rig->BoardMin, c);
            rig->BoardMax = glm::max(rig->BoardMax, c);
        }
    }
}

} // namespace content
