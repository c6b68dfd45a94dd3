// Selection and pair removal: the pick handler, the highlight and pick effect, the flights of
// removed tiles and the pair score.
#include "game/board/make_cube.h"

#include "engine/core/runtime.h"
#include "engine/physics/physics.h"
#include "game/board/board_query.h"
#include "game/play/play_script.h"

namespace game {

void MakeCube::SeledObject(const std::string& str) {
    engine::Object* hit = runtime().find(str);
    if (!hit) return;
    const engine::Vec3 p = hit->position();
    if (BusyTime > 0.0f || str.empty() || str[0] != 'M') return;
    // A refused tap leaves everything as it was, the decoded cell included.
    int x = 0, y = 0, z = 0;
    if (!DecodeTileName(str, x, y, z)) return;
    if (!CheckOneCanbeSelect(x, y, z)) {
        BoardEvent e = Event(BoardEvent::Kind::Blocked);
        e.tile = str;
        Events.emit(e);
        return;
    }
    if (childCubeObjIdx(x, y, z) <= 0) return;

    // A valid pick makes a shown hint vanish soon.
    if (ShowHintTime > kHintAfterPick) ShowHintTime = kHintAfterPick;

    if (SeledCount == 1) {
        // The picked tile again (by name, or another name of its cell): it stays picked.
        if (str == SeledName0) return;
        if (x == TouchLocX0 && y == TouchLocY0 && z == TouchLocZ0) return;
    } else if (SeledCount != 0) {
        return;
    }
    TouchLocXR = x;
    TouchLocYR = y;
    TouchLocZR = z;

    if (SeledCount == 1) {
        TouchLocX1 = TouchLocXR;
        TouchLocY1 = TouchLocYR;
        TouchLocZ1 = TouchLocZR;
        // The first pick only pairs while its cell still holds a tile (a spreading move in
        // between may have taken it away).
        const int idx0 = childCubeObjIdx(TouchLocX0, TouchLocY0, TouchLocZ0);
        if (idx0 > 0 && childCubeObjType(TouchLocX0, TouchLocY0, TouchLocZ0) ==
                            childCubeObjType(TouchLocX1, TouchLocY1, TouchLocZ1)) {
            BoardEvent e = Event(BoardEvent::Kind::Pair);
            e.other = SeledName0;
            e.tile = str;
            auto standing = [this](int cx, int cy, int cz) {
                BoardCell c{cx, cy, cz};
                c.loc = childCubeObjLoc(cx, cy, cz);
                c.idx = childCubeObjIdx(cx, cy, cz);
                c.face = childCubeObjType(cx, cy, cz);
                return c;
            };
            e.cells = {standing(TouchLocX0, TouchLocY0, TouchLocZ0),
                       standing(TouchLocX1, TouchLocY1, TouchLocZ1)};
            e.scoreBefore = PlayScript::CurrentScore;
            e.chainBefore = {CardSeledRepeatCount, CardSeledRepeatTime};
            CreateExp(p);
            SeledPos1 = p;
            CardAmount -= 2;
            StartupRemovedCube(idx0);
            StartupRemovedCube(childCubeObjIdx(TouchLocX1, TouchLocY1, TouchLocZ1));
            for (auto [cx, cy, cz] : {std::array<int, 3>{TouchLocX0, TouchLocY0, TouchLocZ0},
                                      std::array<int, 3>{TouchLocX1, TouchLocY1, TouchLocZ1}}) {
                childCubeObjIdx(cx, cy, cz) = -1;
                childCubeObjType(cx, cy, cz) = -1;
                childCubeObjLoc(cx, cy, cz) = kCellRemoved;
            }
            RepeatProc();
            if (CardAmount != 0) {
                MaskCanbeSelectTime = kEvaluateDelay; // re-evaluate the board next frame
                HideMaskCube0(0);
                HideMaskCube1(0);
                SeledCount = 0;
            } else {
                enPairAmounmt = 0;
                HideMaskCube0(0);
                HideMaskCube1(0);
                SeledCount = 0;
                BusyTime = kFinalBusy;
                FinalDelayTime = kFinalDelay; // FinalFlag rises when it runs out
            }
            e.chain = CardSeledRepeatCount;
            e.bonus = e.chainBefore.count > kPairsBeforeBonus;
            Events.emit(e);
            return;
        }
        // Another face: the combination is broken and this tile becomes the first pick.
        CardSeledRepeatCount = 0;
        CardSeledRepeatTime = 0.0f;
    }

    BoardEvent e = Event(SeledCount == 1 ? BoardEvent::Kind::Mismatch : BoardEvent::Kind::Pick);
    e.other = SeledCount == 1 ? SeledName0 : std::string();
    e.tile = str;
    CreateExp(p);
    TouchLocX0 = TouchLocXR;
    TouchLocY0 = TouchLocYR;
    TouchLocZ0 = TouchLocZR;
    SeledName0 = str;
    SeledCount = 1;
    ShowMaskCube0(p);
    HideMaskCube1(0);
    Events.emit(e);
}

BoardEvent MakeCube::Event(BoardEvent::Kind kind) const {
    BoardEvent e;
    e.kind = kind;
    e.inPlay = StartAniFinalFlag && !FinalFlag;
    return e;
}

void MakeCube::EmitMove(BoardEvent::Kind kind, std::vector<BoardCell> before) {
    if (!Events.heard() || TakeCells() == before) return;
    BoardEvent e = Event(kind);
    e.before = std::move(before);
    Events.emit(e);
}

// "MJ:" number ":" x ":" y ":" z; the number is not read. Each coordinate has one or two
// digits; a cell outside the grid is no tile name either.
bool MakeCube::GetTouchedIndexXY(const std::string& str) {
    int x = 0, y = 0, z = 0;
    if (!DecodeTileName(str, x, y, z)) return false;
    TouchLocXR = x;
    TouchLocYR = y;
    TouchLocZR = z;
    return true;
}

bool MakeCube::DecodeTileName(const std::string& str, int& x, int& y, int& z) const {
    const std::optional<Cell> c = TileCell(str);
    if (!c) return false;
    x = c->x;
    y = c->y;
    z = c->z;
    return true;
}

void MakeCube::CreateMaskCube() {
    const engine::Vec3 at(CaleLocPointX(0, 0), CaleLocPointY(0), 4.0f * MasterStepZ);
    quatAng = engine::fromEuler(0.0f, 180.0f, 0.0f);
    engine::Object* m0 = runtime().instantiate("MjBox/MjboxMask", at, quatAng);
    engine::Object* m1 = runtime().instantiate("MjBox/MjboxMask", at, quatAng);
    quatAng = engine::kIdentity;
    int i = 0;
    for (engine::Object* m : {m0, m1}) {
        if (!m) continue;
        m->name = i++ == 0 ? "MJMask0" : "MJMask1";
        m->setActive(false);
        m->setParent(Mast());
    }
    childCubeMask0 = m0;
    childCubeMask1 = m1;
}

void MakeCube::ShowMaskCube0(engine::Vec3 pos) {
    if (engine::Object* m = childCubeMask0.get()) {
        m->setPosition(pos);
        m->setActive(true);
    }
}

void MakeCube::HideMaskCube0(int) {
    if (engine::Object* m = childCubeMask0.get()) m->setActive(false);
}

void MakeCube::HideMaskCube1(int) {
    if (engine::Object* m = childCubeMask1.get()) m->setActive(false);
}

void MakeCube::CreateExp(engine::Vec3 pos) {
    if (engine::Object* old = SeledExp.get()) runtime().destroy(old);
    SeledExp =
        runtime().instantiate("Playing/MySelectedWave",
                              engine::Vec3(pos.x, pos.y, pos.z - MasterStepZ), engine::kIdentity);
}

void MakeCube::StartupRemovedCube(int rei) {
    engine::Object* obj = Tile(rei);
    int slot = -1;
    for (int s = 0; s < kFlightSlots; ++s) {
        if (childPreRemovedCubeIdx[static_cast<size_t>(s)] <= 0) {
            slot = s;
            break;
        }
    }
    if (slot < 0) {
        // All ten flights are busy: the tile vanishes without one.
        if (obj) runtime().destroy(obj);
        return;
    }
    const size_t s = static_cast<size_t>(slot);
    childPreRemovedCubeIdx[s] = rei;
    engine::Vec3 p(0.0f);
    if (obj) {
        obj->name = "Deaded" + std::to_string(rei); // can no longer be picked
        // Nor be hit: a tap on the tile it uncovered reaches that tile during the flight.
        if (auto* box = obj->get<engine::BoxCollider>()) box->enabled = false;
        p = obj->position();
    }
    // Towards the viewer.
    const float distance = kFlightLayers * MasterStepZ;
    childPreRemovedCubeObjNewPos[s] = engine::Vec3(p.x, p.y, p.z - distance);
    childPreRemovedCubeObjDistance[s] = distance;
    childPreRemovedCubeTime[s] = kFlightTime + runtime().random().range(0.0f, kFlightTimeSpread);
    MoveSpeedStep = 1.0f;
}

void MakeCube::PreRemovedCubeProc() {
    const float dt = runtime().time().deltaTime;
    const MastSpace m = TakeMastSpace();
    for (size_t s = 0; s < static_cast<size_t>(kFlightSlots); ++s) {
        if (childPreRemovedCubeIdx[s] <= 0 || childPreRemovedCubeTime[s] <= 0.0f) continue;
        childPreRemovedCubeTime[s] -= dt;
        engine::Object* obj = Tile(childPreRemovedCubeIdx[s]);
        if (obj) {
            obj->localScale *= kFlightShrink;
            SetWorldPosition(
                m, obj,
                engine::moveTowards(WorldPosition(m, obj), childPreRemovedCubeObjNewPos[s],
                                    childPreRemovedCubeObjDistance[s] * MoveSpeedStep * dt));
        }
        if (childPreRemovedCubeTime[s] <= 0.0f) {
            if (obj) runtime().destroy(obj);
            childPreRemovedCubeIdx[s] = -1;
        }
    }
}

// The first three pairs of a combination earn 10 each; the n-th (n >= 4) earns 50 * (n - 3),
// or 100 * (n - 3) when more than 0.6 s of the window are left.
void MakeCube::RepeatProc() {
    const int c = CardSeledRepeatCount;
    int b = kPairPoints;
    if (c > kPairsBeforeBonus) {
        b = (CardSeledRepeatTime > kQuickPairLeft ? kQuickBonusPoints : kBonusPoints) *
            (c - kPairsBeforeBonus);
        PlayScript::BonusScoreValueFlag = c;
        PlayScript::BonusScoreOrgPos = engine::Vec3(SeledPos1.x, SeledPos1.y, -0.3f);
    }
    PlayScript::CurrentScore += b;
    CardSeledRepeatTime = kComboWindow;
    CardSeledRepeatCount = c + 1;
}

} // namespace game
