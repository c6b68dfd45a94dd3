// One preview slot of the level list: a camera that, on request, builds a small model of a
// level out of faceless tiles, points itself at it, and writes the level's number and best score
// into its slot panel. It decodes the layout itself, into a grid of its own. The camera's view
// is fitted to the model and the slot's shape, so every level shows whole with a margin.
#pragma once

#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/math.h"

namespace game {

class QuickShowProc : public engine::Component {
  public:
    static constexpr int kGridX = 64, kGridY = 28, kGridZ = 12;

    QuickShowProc();

    engine::ObjectRef target; // the point the camera looks at; the model is centred on it
    engine::Vec3 TarPos{0.0f};
    std::vector<engine::ObjectRef> childCubeObj;
    std::vector<int> childCubeObjLoc; // [column, row, layer]: 120 where a tile stands
    float MasterStepX = 0.13f, MasterStepY = 0.18f, MasterStepZ = 0.17f;
    int DefMaxX = 0, DefMaxY = 0, DefMaxZ = 0;
    int CardDefAmount = 0;
    engine::Quat quatAng = engine::kIdentity;
    engine::ObjectRef MjMast;
    engine::ObjectRef MyCamera;
    engine::ObjectRef MyLevelTextObj, MyLevelValObj; // objects of the Name and Value texts
    engine::ObjectRef MyLevelHead1Obj;
    int Level1 = 0;
    int RecordScore = 0, RecordCount = 0;

    void onCreate() override;
    void onStart() override;
    // Fits the view when the model or the viewport's shape has changed since the last frame.
    void onGui() override;

    void InitObject();
    void CreateLevelRandom0(int val);
    void RemoveCube(int val);
    void CopyLevelBufferRandom0(int rel);
    // The decoder itself, on any text.
    void DecodeLayout(std::string_view text);
    void CreateCube();

    int& loc(int x, int y, int z) { return childCubeObjLoc[(z * kGridY + y) * kGridX + x]; }

    // Share of the viewport kept free on each side around the model.
    static constexpr float kFitMargin = 0.05f;
    // The camera's angles so that the model shows whole: its designed view when the model fits
    // in that, else the vertical angle that fits it with the margin.
    void FitView();

  private:
    std::vector<engine::Vec3> corners_; // the built tiles' corners, for the fit
    float baseFieldOfView_ = 0.0f, baseReferenceAspect_ = 0.0f;
    float fittedAspect_ = -1.0f; // viewport shape of the last fit; -1: fit again
    char slot() const;
    void setText(const engine::ObjectRef& obj, const std::string& text);
};

} // namespace game
