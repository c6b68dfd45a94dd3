// The main menu's decorative tile stack: built once from the menu model layout with a random
// face on every tile, while the viewpoint swings slowly back and forth around it.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/math.h"

namespace game {

class MenuAniProc : public engine::Component {
  public:
    static constexpr int kGridX = 30, kGridY = 30, kGridZ = 10;
    static const std::array<std::string, 34> TabDefName;

    engine::ObjectRef target; // centre of the model and of the swing, set by the scene
    engine::Vec3 TarPos{0.0f};
    std::vector<engine::ObjectRef> childCubeObj;
    std::vector<int> childCubeObjLoc; // [column, row, layer]: '#' (35) or '@' (64) where a tile is
    float MasterStepX = 0.27f, MasterStepY = 0.37f, MasterStepZ = 0.2f;
    int DefMaxX = 0, DefMaxY = 0, DefMaxZ = 0;
    int CardDefAmount = 0;
    float CamRotRTime = 0.0f, CamRotLTime = 0.0f;
    engine::Quat quatAng = engine::kIdentity;

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;

    void CreateLevel(int rel);
    void CopyLevelBuffer(int rel);
    // Decodes a layout in the '#'/'@' notation ('+' ends a layer) into the grid and extents.
    void DecodeLayout(std::string_view text);
    void CreateCube();

    int& loc(int x, int y, int z) { return childCubeObjLoc[(z * kGridY + y) * kGridX + x]; }
};

} // namespace game
