/*
 * Turns a level number into a small model in front of the slot's own camera. CreateLevelRandom0
 * decodes the layout into the grid, CreateCube places the tiles and records their corners, and the
 * next onGui call fits the view to those corners. RemoveCube has to run before the next level is
 * decoded, since both share the tile count and the list of tile references. Setting fittedAspect_
 * to -1 is how the other methods ask for a new fit.
 */
#include "game/levelselect/quick_show_proc.h"

#include <algorithm>
#include <cmath>

#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "engine/ui/controls.h"
#include "game/levels/level_tables.h"
#include "game/levelselect/level_rand_script.h"

namespace game {

using engine::Vec3;

QuickShowProc::QuickShowProc() {
    onInt("CreateLevelRandom0", [this](int v) { CreateLevelRandom0(v); });
    onInt("RemoveCube", [this](int v) { RemoveCube(v); });
}

void QuickShowProc::onCreate() {
    childCubeObj.assign(500, engine::ObjectRef());
    childCubeObjLoc.assign(kGridX * kGridY * kGridZ, 0);
    TarPos = target ? target->position() : Vec3(0.0f);
    object().setPosition(TarPos + Vec3(0.0f, -2.75f, -2.75f));
    object().lookAt(TarPos);
}

void QuickShowProc::onStart() {
    MyCamera = object().ref();
    // The designed values are saved before any fit overwrites them; until then the base angle is 0
    // and FitView does nothing.
    if (const auto* cam = object().get<engine::Camera>()) {
        baseFieldOfView_ = cam->fieldOfView;
        baseReferenceAspect_ = cam->referenceAspect;
    }
    InitObject();
}

void QuickShowProc::onGui() {
    const auto* cam = object().get<engine::Camera>();
    // FitView stores the very value compared here, so an unchanged shape is equal exactly, while
    // -1 matches no real aspect.
    if (cam && cam->aspect() != fittedAspect_) FitView();
}

void QuickShowProc::FitView() {
    auto* cam = object().get<engine::Camera>();
    if (!cam || baseFieldOfView_ <= 0.0f) return;
    // The designed view: a vertical angle that widens on viewports narrower than its aspect.
    cam->fieldOfView = baseFieldOfView_;
    cam->referenceAspect = baseReferenceAspect_;
    // Both designed values must be back in the camera before this call, since the last fit left
    // its own angle and a reference aspect of 0 there.
    const float designed = cam->effectiveFieldOfView();
    const float aspect = cam->aspect();
    fittedAspect_ = aspect;
    const engine::Mat4 view = cam->view();
    float t = 0.0f; // tan of half the vertical angle that holds every corner
    for (const Vec3& p : corners_) {
        const engine::Vec4 v = view * engine::Vec4(p, 1.0f);
        if (v.z <= 0.01f) continue;
        // Dividing x by the aspect turns a sideways extent into the vertical one that needs the
        // same angle: at aspect 0.5, an x / z of 0.2 counts as 0.4.
        t = std::max({t, std::abs(v.y) / v.z, std::abs(v.x) / (v.z * aspect)});
    }
    // The margin leaves 0.9 of the view for the model: t = 0.45 becomes 0.5, an angle of about 53
    // degrees. Without corners t stays 0 and the designed angle wins.
    const float fitted = 2.0f * glm::degrees(std::atan(t / (1.0f - 2.0f * kFitMargin)));
    cam->fieldOfView = std::min(170.0f, std::max(designed, fitted));
    cam->referenceAspect = 0.0f;
}

char QuickShowProc::slot() const {
    const std::string& n = object().name;
    // The second character of the name, so "L3 Camera" gives '3', which leads to
    // ControlPanel/View3 and MjMast3. This works for single digits only.
    return n.size() > 1 ? n[1] : '?';
}

void QuickShowProc::setText(const engine::ObjectRef& obj, const std::string& text) {
    if (engine::Object* o = obj.get())
        if (auto* t = o->get<engine::Text>()) t->text = text;
}

void QuickShowProc::InitObject() {
    const char c = slot();
    runtime().log().write("InitObject " + object().name);
    const std::string panel = std::string("ControlPanel/View") + c;
    MyLevelTextObj = runtime().find(panel + "/Name");
    MyLevelValObj = runtime().find(panel + "/Value");
    setText(MyLevelTextObj, "");
    setText(MyLevelValObj, "");
    MyLevelHead1Obj = runtime().find(panel + "/Head1");
    if (engine::Object* h = MyLevelHead1Obj.get()) h->setActive(false);
}

void QuickShowProc::CreateLevelRandom0(int val) {
    if (val < 0) {
        Level1 = -1;
        return;
    }
    Level1 = val + 1;
    CopyLevelBufferRandom0(val);
    object().setPosition(TarPos + Vec3(0.0f, -3.45f, -3.45f));
    object().lookAt(TarPos);
    MjMast = runtime().find(std::string("MjMast") + slot());
    CreateCube();
    fittedAspect_ = -1.0f;
    const bool known = val < static_cast<int>(LevelRandScript::RecordScore.size());
    RecordScore = known ? LevelRandScript::RecordScore[val] : 0;
    RecordCount = known ? LevelRandScript::RecordCount[val] : 0;
    setText(MyLevelTextObj, std::to_string(Level1));
    // A score of 4 or less leaves the value blank and hides Head1.
    const bool best = RecordScore > 4;
    setText(MyLevelValObj, best ? std::to_string(RecordScore) : "");
    if (engine::Object* h = MyLevelHead1Obj.get()) h->setActive(best);
}

void QuickShowProc::RemoveCube(int) {
    // The decoder may count more tiles than there are slots, so the count is capped.
    const int n = std::min<int>(CardDefAmount, static_cast<int>(childCubeObj.size()));
    for (int i = 0; i < n; ++i)
        if (engine::Object* o = childCubeObj[i].get()) runtime().destroy(o);
    corners_.clear();
    fittedAspect_ = -1.0f;
}

void QuickShowProc::CopyLevelBufferRandom0(int rel) {
    DecodeLayout(LevelLayout(rel));
}

void QuickShowProc::DecodeLayout(std::string_view text) {
    std::fill(childCubeObjLoc.begin(), childCubeObjLoc.end(), 0);
    int column = 1, row = 2, layer = 0, count = 0, width = 0, height = 0;
    bool ended = false;
    // Reading stops at 'z', after 13000 characters, or at the end of the text (which counts as
    // no 'z'). Tiles outside the grid are counted but not stored.
    for (size_t i = 0; i < 13000 && i < text.size(); ++i) {
        const char c = text[i];
        if (c == '-') {
            ++row;
            // The width comes from the last row closed by '-', so the rows are expected to be
            // equally long. For "x.-.x/z" the tiles land at column 1, row 2 and column 2, row 3,
            // and the extents become 3, 4 and 1.
            width = column - 1;
            column = 1;
        } else if (c == '/') {
            ++layer;
            height = row;
            row = 2;
            column = 1;
        } else if (c == 'x') {
            if (column < kGridX && row < kGridY && layer < kGridZ) loc(column, row, layer) = 120;
            ++count;
            ++column;
        } else if (c == 'z') {
            ended = true;
            break;
        } else {
            ++column;
        }
    }
    CardDefAmount = count;
    // Without a 'z' there are no layers, and CreateCube then builds nothing.
    DefMaxZ = ended ? std::min(layer, kGridZ) : 0;
    DefMaxX = std::min(width + 1, kGridX);
    DefMaxY = std::min(height + 1, kGridY);
}

void QuickShowProc::CreateCube() {
    if (DefMaxZ <= 0) return;
    engine::Object* parent = MjMast.get();
    corners_.clear();
    const float h = DefMaxX % 2 == 1 ? 0.5f : 1.0f;
    int i = 0;
    for (int m = 0; m < DefMaxZ; ++m) {
        for (int k = 1; k < DefMaxY; ++k) {
            for (int l = 1; l < DefMaxX; ++l) {
                if (loc(l, DefMaxY - k, m) != 120) continue;
                // A model holds at most as many tiles as it has slots; more are not built, so
                // every built tile is removed again with the next page.
                if (i >= static_cast<int>(childCubeObj.size())) return;
                // Together with h this centres the columns on the target: a DefMaxX of 3 puts
                // columns 1 and 2 at -0.065 and 0.065, and 4 puts columns 1 to 3 at -0.13, 0 and
                // 0.13.
                const float x = MasterStepX * (h + l - DefMaxX / 2 - 1);
                const float y = MasterStepY * (k - 1 - DefMaxY / 2 + 0.7f);
                // Higher layers get a smaller z, which brings them nearer to the camera.
                const float z = MasterStepZ * (1 - m);
                engine::Object* tile = runtime().instantiate("SimpleBox/MjBoxC_Simple",
                                                             Vec3(x, y, z) + TarPos, quatAng);
                if (tile && parent) tile->setParent(parent, true);
                // A tile covers two columns, two rows and one layer.
                for (int c = 0; c < 8; ++c)
                    corners_.push_back(Vec3(x, y, z) + TarPos +
                                       Vec3((c & 1) ? MasterStepX : -MasterStepX,
                                            (c & 2) ? MasterStepY : -MasterStepY,
                                            (c & 4) ? 0.5f * MasterStepZ : -0.5f * MasterStepZ));
                childCubeObj[i] = tile;
                // Once the counted tiles are built, the rest of the grid need not be searched.
                if (++i >= CardDefAmount) return;
            }
        }
    }
}

} // namespace game
