// The whole board taken as a list of cells and put back from one: what undo and a resumed game
// stand on. Putting back rebuilds the grids from the list and makes the tile objects match
// them (kept, moved, made again or destroyed), then evaluates the board as after a removal.
#include <algorithm>

#include "engine/core/runtime.h"
#include "game/board/make_cube.h"

namespace game {

namespace {
// The box the board's scans cover, both ends included and clipped to the grids.
struct Box {
    int mx, my, mz;
};
Box LiveBox() {
    return {std::clamp(MakeCube::DefMaxX, 0, 63), std::clamp(MakeCube::DefMaxY, 0, 27),
            std::clamp(MakeCube::DefMaxZ, 0, 11)};
}
constexpr int kTypeLayers = 10; // childCubeObjType has fewer layers than the other grids
} // namespace

std::vector<BoardCell> MakeCube::TakeCells() const {
    std::vector<BoardCell> cells;
    cells.reserve(static_cast<size_t>(std::max(0, CardDefAmount)));
    const Box b = LiveBox();
    for (int z = 0; z <= b.mz; ++z)
        for (int y = 0; y <= b.my; ++y) {
            // A row at a time: most cells are empty, and the scan runs every time the board
            // is taken.
            const int* row = &childCubeObjLoc(0, y, z);
            for (int x = 0; x <= b.mx; ++x) {
                const int loc = row[x];
                if (loc == 0) continue;
                BoardCell c{x, y, z, loc, std::max(0, childCubeObjIdx(x, y, z)), 0};
                if (c.idx > 0 && z < kTypeLayers) c.face = childCubeObjType(x, y, z);
                cells.push_back(c);
            }
        }
    return cells;
}

bool MakeCube::Settled() const {
    return StartAniFinalFlag && !FinalFlag && MoveTime <= 0.0f && RepTime <= 0.0f &&
           BusyTime <= 0.0f && MaskCanbeSelectTime <= 0.0f && FinalDelayTime <= 0.0f;
}

void MakeCube::RestoreCells(const std::vector<BoardCell>& cells) {
    engine::Runtime& rt = runtime();
    // Tiles in flight are gone at once: the list says which tiles stand.
    for (size_t s = 0; s < childPreRemovedCubeIdx.size(); ++s) {
        const int idx = childPreRemovedCubeIdx[s];
        if (idx > 0) {
            if (engine::Object* o = Tile(idx)) rt.destroy(o);
            childCubeObj[static_cast<size_t>(idx)].reset();
        }
        childPreRemovedCubeIdx[s] = -1;
        childPreRemovedCubeTime[s] = 0.0f;
    }
    DestroyHints();
    ShowHintTime = 0.0f;
    HideMaskCube0(0);
    HideMaskCube1(0);
    SeledCount = 0;
    SeledName0.clear();

    const Box b = LiveBox();
    for (int z = 0; z <= b.mz; ++z)
        for (int y = 0; y <= b.my; ++y)
            for (int x = 0; x <= b.mx; ++x) {
                childCubeObjLoc(x, y, z) = 0;
                childCubeObjIdx(x, y, z) = -1;
                if (z < kTypeLayers) childCubeObjType(x, y, z) = -1;
            }
    std::vector<bool> standing(childCubeObj.size(), false);
    const MastSpace m = TakeMastSpace();
    const engine::Template* tile = rt.resources().loadTemplate("Mjbox/MjBox_Space");
    int count = 0;
    for (const BoardCell& c : cells) {
        if (!childCubeObjLoc.contains(c.x, c.y, c.z)) continue;
        childCubeObjLoc(c.x, c.y, c.z) = c.loc;
        if (c.idx <= 0 || c.idx >= static_cast<int>(childCubeObj.size()) || c.z >= kTypeLayers)
            continue;
        childCubeObjIdx(c.x, c.y, c.z) = c.idx;
        childCubeObjType(c.x, c.y, c.z) = c.face;
        standing[static_cast<size_t>(c.idx)] = true;
        ++count;
        engine::Object* obj = Tile(c.idx);
        if (!obj && tile) {
            obj = rt.instantiate(*tile, engine::Vec3(0.0f), engine::fromEuler(0.0f, 180.0f, 0.0f));
            obj->setParent(Mast());
            childCubeObj[static_cast<size_t>(c.idx)] = obj;
        }
        const engine::Vec3 target = Spot(c.x, c.y, c.z) + m.origin;
        if (obj) {
            obj->localScale = engine::Vec3(1.0f);
            SetWorldPosition(m, obj, target);
        }
        NameTile(obj, c.idx, c.x, c.y, c.z);
        childCubeObjOrgPos(c.x, c.y, c.z) = target;
        childCubeObjNewPos(c.x, c.y, c.z) = target;
        childCubeObjDistance(c.x, c.y, c.z) = 0.0f;
    }
    for (size_t k = 1; k < childCubeObj.size(); ++k)
        if (!standing[k])
            if (engine::Object* o = childCubeObj[k].get()) {
                rt.destroy(o);
                childCubeObj[k].reset();
            }
    CardAmount = count;
    MoveTime = 0.0f;
    RepTime = 0.0f;
    FinalDelayTime = 0.0f;
    FinalFlag = false;
    MaskCanbeSelectTime = 0.0f;
    MaskCanbeSelect();
    if (CheckAllEnPair() == 0 && count > 0)
        MaskCanbeSelectTime = 0.01f; // no pair: the board's own evaluation spreads or reshuffles
    ChangeAllMaterials();
}

} // namespace game
