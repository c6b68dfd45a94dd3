// The board model: statics, face tables, creation, placement and the layout step.
#include "game/board/make_cube.h"

#include "engine/core/runtime.h"
#include "game/board/board_query.h"
#include "game/levels/layout_decoder.h"
#include "game/levels/level_tables.h"
#include "game/play/play_script.h"

namespace game {

bool MakeCube::StartAniFinalFlag = false;
int MakeCube::DefMaxX = 0;
int MakeCube::DefMaxY = 0;
int MakeCube::DefMaxZ = 0;
float MakeCube::RepTime = 0.0f;
float MakeCube::BusyTime = 0.0f;
int MakeCube::enPairAmounmt = 0;
bool MakeCube::FinalFlag = false;
int MakeCube::SeledCount = 0;
float MakeCube::ShowHintTime = 0.0f;
int MakeCube::CardDefAmount = 0;
int MakeCube::CardAmount = 0;
// The animal style's names, and two more that no face uses.
std::array<std::string, 36> MakeCube::TabDefMaterialsAnimalName = [] {
    std::array<std::string, 36> names;
    for (size_t i = 0; i < 34; ++i) names[i] = kTileStyles[1].faces[i];
    names[34] = "qapng_35";
    names[35] = "qapng_36";
    return names;
}();

MakeCube::MakeCube() {
    // The face numbers and a final 0 that is never dealt.
    for (size_t i = 0; i < 34; ++i) {
        TabDefInit[i] = kFaceNumbers[i];
        TabDefMaterialsMahjongName[i] = kTileStyles[0].faces[i];
        TabDefMaterialsSummerName[i] = kTileStyles[2].faces[i];
    }
    // The array has no initializer of its own, so this last element must be set here.
    TabDefInit[34] = 0;
    onInt("StartRandom0", [this](int rel) { StartRandom0(rel); });
    onString("SeledObject", [this](const std::string& s) { SeledObject(s); });
    onInt("SetHint", [this](int rei) { SetHint(rei); });
    onInt("SetReshuffle", [this](int rei) { SetReshuffle(rei); });
}

void MakeCube::onCreate() {
    // Indexed directly by tile number. Element 0 stays unused, because 0 in childCubeObjIdx means
    // an empty cell.
    childCubeObj.assign(500, engine::ObjectRef());
    childCubeObjLoc.fill(0);
    childCubeObjIdx.fill(0);
    childCubeObjType.fill(0);
    childCubeObjOrgPos.fill(engine::Vec3(0.0f));
    childCubeObjNewPos.fill(engine::Vec3(0.0f));
    childCubeObjDistance.fill(0.0f);
    childCubeObjEnChk.fill(0);
    childCubeObjTempB.fill(0);
    childPreRemovedCubeIdx.fill(0);
    childPreRemovedCubeTime.fill(0.0f);
    childPreRemovedCubeObjDistance.fill(0.0f);
    childPreRemovedCubeObjNewPos.fill(engine::Vec3(0.0f));
    MjMastObj = runtime().find("MjMast");
    FinalDelayTime = -1.0f;
    // The statics outlive a board, so without this reset a new board would start with the cleared
    // flag and the pick count of the one before.
    FinalFlag = false;
    SeledCount = 0;
    // While this is false, the next reshuffle run counts as the level's first and may use the very
    // short move time.
    RandomRunedFlag = false;
}

// Column centre: MasterStepX * (x - DefMaxX / 2), written with integer halves.
float MakeCube::CaleLocPointX(int rex, int) const {
    // Integer division drops the half of an odd width, and h makes up for it: width 7 gives x - 1
    // - 3 + 0.5 = x - 3.5, width 8 gives x - 1 - 4 + 1 = x - 4.
    const float h = (DefMaxX % 2 != 0) ? 0.5f : 1.0f;
    return MasterStepX * (static_cast<float>(rex - 1 - DefMaxX / 2) + h);
}

float MakeCube::CaleLocPointY(int rey) const {
    // Here the half is taken in floats, so odd and even heights need no separate case. With
    // DefMaxY 10, row 5 lies at -2.2 row steps.
    return MasterStepY * (static_cast<float>(rey - 3) - static_cast<float>(DefMaxY) / 2.0f + 0.8f);
}

engine::Vec3 MakeCube::Spot(int x, int y, int z) const {
    return CellSpot(*this, {x, y, z});
}

engine::Vec3 MakeCube::CellTarget(int x, int y, int z) const {
    // Adds only the position of "MjMast", not its rotation or scale. The move routines form the
    // same sum from MastSpace::origin, so both must change together.
    return Spot(x, y, z) + MastPosition();
}

// The result is a snapshot: it holds only while "MjMast" stays where it is, so take it anew for
// each routine. Without a mast the pointer stays null, and the two helpers below fall back to the
// object's own position calls.
MakeCube::MastSpace MakeCube::TakeMastSpace() const {
    MastSpace m;
    if (const engine::Object* mast = Mast()) {
        m.mast = mast;
        m.toWorld = mast->localToWorld();
        m.toLocal = glm::inverse(m.toWorld);
        m.origin = mast->position();
    }
    return m;
}

engine::Vec3 MakeCube::WorldPosition(const MastSpace& m, const engine::Object* obj) {
    // The matrices fit direct children of the mast only; an object under another parent has a
    // localPosition in a different space. `obj` must not be null.
    if (m.mast && obj->parent() == m.mast)
        return engine::Vec3(m.toWorld * engine::Vec4(obj->localPosition, 1.0f));
    return obj->position();
}

void MakeCube::SetWorldPosition(const MastSpace& m, engine::Object* obj, engine::Vec3 p) {
    if (m.mast && obj->parent() == m.mast)
        obj->localPosition = engine::Vec3(m.toLocal * engine::Vec4(p, 1.0f));
    else
        obj->setPosition(p);
}

engine::Vec3 MakeCube::MastPosition() const {
    const engine::Object* m = Mast();
    return m ? m->position() : engine::Vec3(0.0f);
}

engine::Object* MakeCube::Tile(int number) const {
    // Takes the grid's empty markers 0 and -1 as they are and answers null, so callers can pass a
    // cell's value unchecked and test the result.
    if (number < 1 || number >= static_cast<int>(childCubeObj.size())) return nullptr;
    return childCubeObj[static_cast<size_t>(number)].get();
}

void MakeCube::NameTile(engine::Object* obj, int number, int x, int y, int z) {
    if (obj) WriteTileName(obj->name, number, {x, y, z});
}

void MakeCube::CopyLevelBuffer0(int rel) {
    CopyLevelLayout(LevelLayout(rel));
}

void MakeCube::CopyLevelLayout(std::string_view layout) {
    // Decoding writes the cell codes straight into the board's grid. The extents copied below must
    // be set before any tile is placed, since the column and row formulas and the scans depend on
    // them.
    const DecodedLayout d = DecodeLayout(layout, childCubeObjLoc);
    CardDefAmount = d.CardDefAmount;
    DefMaxX = d.DefMaxX;
    DefMaxY = d.DefMaxY;
    DefMaxZ = d.DefMaxZ;
    // An odd amount cannot be cleared in pairs. It is only reported; the layout stays loaded.
    if (CardDefAmount % 2 != 0)
        PlayScript::DebugMessageString = "Error Count = " + std::to_string(CardDefAmount);
}

} // namespace game
