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
std::array<std::string, 36> MakeCube::TabDefMaterialsAnimalName = {
    "qapng_01", "qapng_02", "qapng_03", "qapng_04", "qapng_05", "qapng_06", "qapng_07", "qapng_08",
    "qapng_09", "qapng_10", "qapng_11", "qapng_12", "qapng_13", "qapng_14", "qapng_15", "qapng_16",
    "qapng_17", "qapng_18", "qapng_19", "qapng_20", "qapng_21", "qapng_22", "qapng_23", "qapng_24",
    "qapng_25", "qapng_26", "qapng_27", "qapng_28", "qapng_29", "qapng_30", "qapng_31", "qapng_32",
    "qapng_33", "qapng_34", "qapng_35", "qapng_36"};

const std::array<const char*, 34> MakeCube::kMahjongNames = {
    "mjpng_w1", "mjpng_w2", "mjpng_w3", "mjpng_w4", "mjpng_w5", "mjpng_w6", "mjpng_w7",
    "mjpng_w8", "mjpng_w9", "mjpng_c1", "mjpng_c2", "mjpng_c3", "mjpng_c4", "mjpng_c5",
    "mjpng_c6", "mjpng_c7", "mjpng_c8", "mjpng_c9", "mjpng_t1", "mjpng_t2", "mjpng_t3",
    "mjpng_t4", "mjpng_t5", "mjpng_t6", "mjpng_t7", "mjpng_t8", "mjpng_t9", "mjpng_ee",
    "mjpng_ss", "mjpng_ww", "mjpng_nn", "mjpng_cc", "mjpng_ff", "mjpng_bb"};

// The summer names skip 14 and 20.
const std::array<const char*, 34> MakeCube::kSummerNames = {
    "Summer_01", "Summer_02", "Summer_03", "Summer_04", "Summer_05", "Summer_06", "Summer_07",
    "Summer_08", "Summer_09", "Summer_10", "Summer_11", "Summer_12", "Summer_13", "Summer_15",
    "Summer_16", "Summer_17", "Summer_18", "Summer_19", "Summer_21", "Summer_22", "Summer_23",
    "Summer_24", "Summer_25", "Summer_26", "Summer_27", "Summer_28", "Summer_29", "Summer_30",
    "Summer_31", "Summer_32", "Summer_33", "Summer_34", "Summer_35", "Summer_36"};

MakeCube::MakeCube() {
    // The face numbers and a final 0 that is never dealt.
    for (size_t i = 0; i < 34; ++i) {
        TabDefInit[i] = kFaceNumbers[i];
        TabDefMaterialsMahjongName[i] = kMahjongNames[i];
        TabDefMaterialsSummerName[i] = kSummerNames[i];
    }
    TabDefInit[34] = 0;
    onInt("StartRandom0", [this](int rel) { StartRandom0(rel); });
    onString("SeledObject", [this](const std::string& s) { SeledObject(s); });
    onInt("SetHint", [this](int rei) { SetHint(rei); });
    onInt("SetReshuffle", [this](int rei) { SetReshuffle(rei); });
}

void MakeCube::onCreate() {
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
    FinalFlag = false;
    SeledCount = 0;
    RandomRunedFlag = false;
}

// Column centre: MasterStepX * (x - DefMaxX / 2), written with integer halves.
float MakeCube::CaleLocPointX(int rex, int) const {
    const float h = (DefMaxX % 2 != 0) ? 0.5f : 1.0f;
    return MasterStepX * (static_cast<float>(rex - 1 - DefMaxX / 2) + h);
}

float MakeCube::CaleLocPointY(int rey) const {
    return MasterStepY * (static_cast<float>(rey - 3) - static_cast<float>(DefMaxY) / 2.0f + 0.8f);
}

engine::Vec3 MakeCube::Spot(int x, int y, int z) const {
    return CellSpot(*this, {x, y, z});
}

engine::Vec3 MakeCube::CellTarget(int x, int y, int z) const {
    return Spot(x, y, z) + MastPosition();
}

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
    const DecodedLayout d = DecodeLayout(layout, childCubeObjLoc);
    CardDefAmount = d.CardDefAmount;
    DefMaxX = d.DefMaxX;
    DefMaxY = d.DefMaxY;
    DefMaxZ = d.DefMaxZ;
    if (CardDefAmount % 2 != 0)
        PlayScript::DebugMessageString = "Error Count = " + std::to_string(CardDefAmount);
}

} // namespace game
