// The free-tile rule, the evaluation of all tiles, and the normal or dark look of the tiles.
#include "game/board/make_cube.h"

#include <algorithm>

#include "engine/core/runtime.h"
#include "engine/render/renderers.h"
#include "game/tile_styles.h"

namespace game {

// A tile is free when nothing lies on it and one of its long sides is open. Only cells coded
// 120 count as tiles; 0, 113 and 46 are empty.
bool MakeCube::CheckOneCanbeSelect(int x, int y, int z) const {
    auto tile = [this](int cx, int cy, int cz) { return LocAt(cx, cy, cz) == kCellTile; };
    // 1. The cell holds a tile.
    if (!tile(x, y, z)) return false;
    // 2. Nothing straight above it, however high.
    for (int k = z + 1; k <= 11; ++k)
        if (tile(x, y, k)) return false;
    // 3, 4. Nothing overlapping it in the next two layers: row y, then y - 1, then y + 1.
    for (int layer = z + 1; layer <= z + 2; ++layer) {
        for (int row : {y, y - 1, y + 1}) {
            if (tile(x - 1, row, layer) || tile(x + 1, row, layer) || tile(x, row, layer))
                return false;
        }
    }
    // 5. The left side is open, or else the right side.
    if (!tile(x - 2, y + 1, z) && !tile(x - 2, y, z) && !tile(x - 2, y - 1, z)) return true;
    if (!tile(x + 2, y, z) && !tile(x + 2, y - 1, z) && !tile(x + 2, y + 1, z)) return true;
    return false;
}

int MakeCube::MaskCanbeSelect() {
    // The grids cleared a row at a time: this runs after every pair.
    const int mx = DefMaxX, my = DefMaxY, mz = DefMaxZ;
    for (int z = 0; z < mz; ++z)
        for (int y = 0; y < my; ++y) {
            if (mx <= 0) continue;
            std::fill_n(&childCubeObjEnChk(0, y, z), mx, 0);
            std::fill_n(&childCubeObjTempB(0, y, z), mx, 0); // the pair count relies on it
        }
    int count = 0;
    ForEachTile(
        [&](int x, int y, int z, int) {
            if (!CheckOneCanbeSelect(x, y, z)) return;
            childCubeObjEnChk(x, y, z) = 1;
            SelectOneOnlyX = x;
            SelectOneOnlyY = y;
            SelectOneOnlyZ = z;
            ++count;
        },
        1);
    return count;
}

int MakeCube::FaceIndex(int face) const {
    for (int i = 0; i < 34; ++i)
        if (TabDefInit[static_cast<size_t>(i)] == face) return i;
    return -1;
}

void MakeCube::ChangeAllMaterials() {
    ForEachTile([this](int x, int y, int z, int idx) {
        SetLook(Tile(idx), FaceIndex(childCubeObjType(x, y, z)), childCubeObjEnChk(x, y, z) == 0);
    });
}

void MakeCube::ChangeMaterialsToNormal(engine::Object* obj, int rem) {
    SetLook(obj, rem, false);
}

void MakeCube::ChangeMaterialsToDark(engine::Object* obj, int rem) {
    SetLook(obj, rem, true);
}

// The face materials of a style (any number without a style is mahjong). They are looked up
// by path once per board and kept, so a change of look costs no string work.
const MakeCube::Looks& MakeCube::LooksFor(int style) {
    Looks& l = looks_[TileStyleRow(style)];
    if (!l.loaded) {
        const TileStyle& s = TileStyleOf(style);
        const std::string folder = std::string("Cells/") + s.folder;
        const engine::Resources& res = runtime().resources();
        for (size_t i = 0; i < 34; ++i) {
            l.normal[i] = res.loadMaterial(folder + "/Materials/" + s.faces[i]);
            l.dark[i] = res.loadMaterial(folder + "/DarkMaterials/" + s.faces[i]);
        }
        l.loaded = true;
    }
    if (!bodyLoaded_) {
        const engine::Resources& res = runtime().resources();
        body_[0] = res.loadMaterial("Cells/MjCubeD/MyMj-NormalWhite");
        body_[1] = res.loadMaterial("Cells/MjCubeD/MyMj-NormalGreen");
        body_[2] = res.loadMaterial("Cells/MjCubeD/MyMj-DarkWhite");
        body_[3] = res.loadMaterial("Cells/MjCubeD/MyMj-DarkGreen");
        bodyLoaded_ = true;
    }
    return l;
}

// Entry 0 the face, 1 the white body, 2 the green body. A face index outside 0..33 names no
// material, so the face entry is left empty.
void MakeCube::SetLook(engine::Object* obj, int rem, bool dark) {
    if (!obj) return;
    auto* r = obj->get<engine::MeshRenderer>();
    if (!r) return;
    const Looks& l = LooksFor(SelStyle);
    if (r->materials.size() < 3) r->materials.resize(3);
    const bool known = rem >= 0 && rem < 34;
    r->materials[0] = known ? (dark ? l.dark : l.normal)[static_cast<size_t>(rem)] : nullptr;
    r->materials[1] = body_[dark ? 2 : 0];
    r->materials[2] = body_[dark ? 3 : 1];
}

} // namespace game
