// Pair availability (a greedy matching of free tiles in scan order), the hint and the
// player's reshuffle request.
#include "game/board/make_cube.h"

#include "engine/core/runtime.h"
#include "game/play/play_script.h"

namespace game {

// Must follow MaskCanbeSelect, whose free flags it reads and whose clearing of the paired
// flags it relies on. The partner search of CheckGropEnPair only ever accepts cells with a
// tile and a free flag, so it runs here over the list of those cells, in the same scan order:
// the same pairs are found, without scanning the whole board once per free tile.
int MakeCube::CheckAllEnPair() {
    enPairHitX1 = enPairHitY1 = enPairHitZ1 = -1;
    enPairHitX2 = enPairHitY2 = enPairHitZ2 = -1;
    struct Cell {
        int x, y, z;
    };
    std::array<Cell, 500> free;
    size_t n = 0;
    ForEachTile(
        [&](int x, int y, int z, int) {
            if (n < free.size() && childCubeObjEnChk(x, y, z) != 0) free[n++] = {x, y, z};
        },
        1);
    int sum = 0;
    for (size_t i = 0; i < n; ++i) {
        const Cell a = free[i];
        if (childCubeObjTempB(a.x, a.y, a.z) == 1) continue;
        const int face = childCubeObjType(a.x, a.y, a.z);
        for (size_t j = 0; j < n; ++j) {
            const Cell b = free[j];
            if (j == i || childCubeObjTempB(b.x, b.y, b.z) == 1 ||
                childCubeObjType(b.x, b.y, b.z) != face)
                continue;
            childCubeObjTempB(b.x, b.y, b.z) = 1;
            childCubeObjTempB(a.x, a.y, a.z) = 1;
            enPairHitX1 = b.x;
            enPairHitY1 = b.y;
            enPairHitZ1 = b.z;
            enPairHitX2 = a.x;
            enPairHitY2 = a.y;
            enPairHitZ2 = a.z;
            ++sum;
            break;
        }
    }
    enPairAmounmt = sum;
    return sum;
}

bool MakeCube::CheckGropEnPair(int selx, int sely, int selz) {
    const int face = childCubeObjType(selx, sely, selz);
    for (int z = 0; z < DefMaxZ; ++z)
        for (int y = 1; y < DefMaxY; ++y)
            for (int x = 1; x < DefMaxX; ++x) {
                if (x == selx && y == sely && z == selz) continue;
                if (childCubeObjTempB(x, y, z) == 1 || childCubeObjEnChk(x, y, z) == 0 ||
                    childCubeObjIdx(x, y, z) <= 0 || childCubeObjType(x, y, z) != face)
                    continue;
                childCubeObjTempB(x, y, z) = 1;
                childCubeObjTempB(selx, sely, selz) = 1;
                enPairHitX1 = x;
                enPairHitY1 = y;
                enPairHitZ1 = z;
                enPairHitX2 = selx;
                enPairHitY2 = sely;
                enPairHitZ2 = selz;
                return true;
            }
    return false;
}

// Marks the last pair found for 10.5 s.
void MakeCube::SetHint(int) {
    if (enPairHitX1 < 0) return;
    const std::array<int, 3> cells[2] = {{enPairHitX1, enPairHitY1, enPairHitZ1},
                                         {enPairHitX2, enPairHitY2, enPairHitZ2}};
    engine::ObjectRef* markers[2] = {&childCubeHint0, &childCubeHint1};
    for (int i = 0; i < 2; ++i) {
        if (engine::Object* old = markers[i]->get()) runtime().destroy(old);
        const auto [x, y, z] = cells[i];
        quatAng = engine::fromEuler(0.0f, 180.0f, 0.0f);
        engine::Object* m = runtime().instantiate("MjBox/MjboxHint", CellTarget(x, y, z), quatAng);
        quatAng = engine::kIdentity;
        if (m) m->setParent(Mast());
        *markers[i] = m;
    }
    HideMaskCube0(0);
    HideMaskCube1(0);
    SeledCount = 0; // a pending first pick is dropped
    ShowHintTime = kHintTime;
    BusyTime = kHintBusy;
    Events.emit(Event(BoardEvent::Kind::Hint));
}

// Spends one of the player's reshuffles on a reshuffle run 0.5 s later.
void MakeCube::SetReshuffle(int) {
    if (BusyTime > 0.0f) return;
    if (PlayScript::ReshuffleCount <= 0) return;
    --PlayScript::ReshuffleCount;
    RepTime = kRequestDelay;
    BusyTime = kRequestBusy;
    HideMaskCube0(0);
    HideMaskCube1(0);
    SeledCount = 0;
    DestroyHints();
}

void MakeCube::DestroyHints() {
    for (engine::ObjectRef* m : {&childCubeHint0, &childCubeHint1}) {
        if (engine::Object* o = m->get()) runtime().destroy(o);
        m->reset();
    }
}

} // namespace game
