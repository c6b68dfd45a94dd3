// The play camera's field of view fitted to the level on the table: small levels fill the
// screen as well as large ones, in landscape and in portrait, between the panel along the top
// and the buttons at the bottom.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/math/math.h"

namespace content {

struct FitView {
    float aspect = 1.0f;    // viewport width / height
    float topMargin = 0.0f; // share of the height kept free at the top (the panel)
    float bottomMargin = 0.0f;
    float sideMargin = 0.02f;
};

// The vertical field of view (degrees) of a camera at `eye` looking along +z in which every
// point lies inside the view less its margins; never narrower than `minDegrees` nor wider
// than `maxDegrees`.
float fitFieldOfView(const std::vector<engine::Vec3>& points, engine::Vec3 eye, const FitView& view,
                     float minDegrees, float maxDegrees);

// The camera position, looking with `rotation` through the vertical angle `fovDegrees`, nearest to
// the points with every point inside the view less its margins, and its depth to the points'
// middle at least `minDepth` (and to the nearest point the rig's near gap).
engine::Vec3 fitPosition(const std::vector<engine::Vec3>& points, engine::Quat rotation,
                         float fovDegrees, const FitView& view, float minDepth);

// On the play camera: fits its view to the tiles of the level when the level is dealt, whenever
// the box around the tiles left changes (after a pair, a reshuffle, an undo; never while a tile
// is picked or a finger is down) and whenever the screen changes shape. The rig eases to the
// new fit while the player has not zoomed or panned. Turning, tilting and zooming act on top.
class BoardFit : public engine::Component {
  public:
    engine::Vec3 eye{0.0f, -0.25f, -9.0f}; // the rig's pose at level start

    void onUpdate() override;

  private:
    engine::ObjectRef scripts_, manager_;
    engine::Vec3 boxMin_{0.0f}, boxMax_{0.0f};
    const void* board_ = nullptr;
    int tiles_ = -1;
    bool settled_ = false;
    int width_ = 0, height_ = 0;
};

// The play screen's view control and the view's gestures (view_controls.cpp): a button
// "Pbm_View" on the control panel and the gestures component on the camera.
void buildViewControls(engine::Runtime& r, engine::Object& controlPanel, engine::Object& camera);

} // namespace content
