#include "content/board_fit.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "game/board/board_query.h"
#include "game/board/make_cube.h"
#include "game/play/play_script.h"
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

Vec3 fitPosition(const std::vector<Vec3>& points, Quat rotation, float fovDegrees,
                 const FitView& view, float minDepth) {
    // In the camera's frame (x right, y up, z forward) a point q is inside the view less its
    // margins when, with the eye at e and d = q.z - e.z:
    //   q.y - e.y <= top * d,  e.y - q.y <= bottom * d,  |q.x - e.x| <= side * d.
    // For an eye depth c each pair bounds e.y (and e.x) from both sides; the nearest c that
    // leaves room is where the bounds meet, and the eye takes the middle of its room.
    const float t = std::tan(glm::radians(0.5f * fovDegrees));
    const float top = (1.0f - 2.0f * view.topMargin) * t;
    const float bottom = (1.0f - 2.0f * view.bottomMargin) * t;
    const float side = (1.0f - 2.0f * view.sideMargin) * t * view.aspect;
    const Quat toCamera = glm::inverse(rotation);
    float hiY = -1e9f, loY = 1e9f, hiX = -1e9f, loX = 1e9f, centreZ = 0.0f, nearZ = 1e9f;
    for (const Vec3& p : points) {
        const Vec3 q = toCamera * p;
        hiY = std::max(hiY, q.y - top * q.z);
        loY = std::min(loY, q.y + bottom * q.z);
        hiX = std::max(hiX, q.x - side * q.z);
        loX = std::min(loX, q.x + side * q.z);
        centreZ += q.z / static_cast<float>(points.size());
        nearZ = std::min(nearZ, q.z);
    }
    // Nor nearer than the rig lets the camera come to the nearest tile.
    const float c = std::min({(loY - hiY) / (top + bottom), (loX - hiX) / (2.0f * side),
                              centreZ - minDepth, nearZ - game::CameraProc::kNearGap});
    const Vec3 eye(0.5f * ((hiX + side * c) + (loX - side * c)),
                   0.5f * ((hiY + top * c) + (loY - bottom * c)), c);
    return rotation * eye;
}

namespace {

bool fingerDown(Runtime& rt) {
    for (const Touch& t : rt.input().touches())
        if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) return true;
    return false;
}

} // namespace

void BoardFit::onUpdate() {
    Runtime& rt = runtime();
    if (!scripts_.get())
        if (Object* o = rt.find("Scripts")) scripts_ = o->ref();
    if (!manager_.get())
        if (Object* o = rt.find("GameManager")) manager_ = o->ref();
    Object* scripts = scripts_.get();
    auto* board = scripts ? scripts->get<game::MakeCube>() : nullptr;
    auto* cam = object().get<Camera>();
    auto* rig = object().get<game::CameraProc>();
    if (!board || !cam) return;
    const Object* manager = manager_.get();
    const auto* play = manager ? manager->get<game::PlayScript>() : nullptr;
    const bool playing = play && play->EnableTouchFlag;
    const int w = rt.screen().width, h = rt.screen().height;
    const bool resized = w != width_ || h != height_;
    if (board != board_) settled_ = false;
    if (!playing && settled_ && !resized) return;

    // The tiles standing (by their cells, wherever they fly): a level's tiles appear over its
    // first frames, so the view is fitted again as they come until all are there; in play,
    // whenever the box around the tiles left changes, and always when the screen changes shape.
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
    if (tiles == 0 || w <= 0 || h <= 0) return; // not dealt yet, or cleared
    Vec3 lo = corners.front(), hi = corners.front();
    for (const Vec3& c : corners) {
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
    }
    if (playing) {
        if (!resized && lo == boxMin_ && hi == boxMax_) return;
        // Never while a tile is picked, the board moves tiles or a finger is down.
        const bool calm = game::MakeCube::SeledCount == 0 && game::MakeCube::BusyTime <= 0.0f &&
                          game::MakeCube::RepTime <= 0.0f && board->MoveTime <= 0.0f &&
                          !fingerDown(rt);
        if (!resized && !calm) return;
    } else if (board == board_ && tiles == tiles_ && !resized) {
        return;
    }
    settled_ = resized || tiles == last;
    board_ = board;
    tiles_ = tiles;
    width_ = w;
    height_ = h;
    boxMin_ = lo;
    boxMax_ = hi;

    if (resized) layoutUi(rt); // the panel and buttons where this frame will draw them
    FitView view;
    view.aspect = static_cast<float>(w) / static_cast<float>(h);
    const float hf = static_cast<float>(h);
    view.topMargin = shareFromTop(rt, "ControlPanel/Title", hf) + 0.01f;
    view.bottomMargin = shareFromBottom(rt, "ControlPanel/Pbm_Home", hf) * 0.8f;
    // Never so close that a tile takes more than about an eighth of the shorter side: a tile
    // at distance d in a view whose half angle has the tangent t takes (step / d) / t of half
    // the screen, so d * t must stay above `atLeast`.
    const float tileShare = 0.125f;
    const float atLeast = std::max(board->MasterStepY / tileShare,
                                   board->MasterStepX / (tileShare * std::min(view.aspect, 1.0f)));
    if (!playing || resized) {
        // The angle of view as seen from the rig's place at level start; the fit below then
        // brings the camera as near as the tiles allow.
        const float d = -eye.z;
        const float minDegrees = 2.0f * glm::degrees(std::atan(atLeast / d));
        cam->referenceAspect = 0.0f;
        cam->fieldOfView = fitFieldOfView(corners, eye, view, minDegrees, 90.0f);
    }
    if (!rig) return;
    // The rig keeps the board in view within its box.
    rig->BoardMin = lo;
    rig->BoardMax = hi;
    const Quat turn = playing && rig->HasFit ? rig->FitRotation : object().rotation();
    const float tanHalf = std::tan(glm::radians(0.5f * cam->fieldOfView));
    const Vec3 at = fitPosition(corners, turn, cam->fieldOfView, view, atLeast / tanHalf);
    if (!playing) {
        // Dealing: the camera takes the fit at once (the tiles are only now appearing).
        object().setPosition(at);
        rig->FitPosition = at;
        rig->FitRotation = turn;
        rig->HasFit = true;
        return;
    }
    if (resized && rig->FollowFit) object().setPosition(at); // a turned screen: at once
    rig->SetFit(at, turn);
}

} // namespace content
