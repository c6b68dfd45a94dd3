// The reshuffle run done the straightforward way: up to 500 attempts, each one gathering the
// tiles, swapping them 300 times, writing them back, preparing every tile's move and name,
// giving every tile its look by material path, and evaluating the whole board. It is the
// baseline of the reshuffle benchmark and the reference the board's own run is tested
// against (same tiles in the same cells, names, looks, pair count and random draws).
//
// Straightforward, not wasteful: like the board, it allocates nothing once running (a material
// path is put together in one reused string, a name is written into the tile's own, the tile's
// material list is changed where it is).
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <utility>

#include "engine/core/runtime.h"
#include "engine/render/renderers.h"
#include "game/board/make_cube.h"

namespace literal {

using game::MakeCube;

inline void SetLook(MakeCube& b, engine::Object* obj, int rem, bool dark) {
    if (!obj) return;
    auto* r = obj->get<engine::MeshRenderer>();
    if (!r) return;
    const bool known = rem >= 0 && rem < 34;
    const size_t i = static_cast<size_t>(known ? rem : 0);
    static std::string path; // the face's material path, its buffer kept from call to call
    if (b.SelStyle == 2) {
        path = dark ? "Cells/SummerD/DarkMaterials/" : "Cells/SummerD/Materials/";
        path += b.TabDefMaterialsSummerName[i];
    } else if (b.SelStyle == 1) {
        path = dark ? "Cells/AnimalD/DarkMaterials/" : "Cells/AnimalD/Materials/";
        path += MakeCube::TabDefMaterialsAnimalName[i];
    } else {
        path = dark ? "Cells/MjCubeD/DarkMaterials/" : "Cells/MjCubeD/Materials/";
        path += b.TabDefMaterialsMahjongName[i];
    }
    const engine::Resources& res = b.runtime().resources();
    auto& materials = r->materials;
    if (materials.size() < 3) materials.resize(3);
    materials[0] = known ? res.loadMaterial(path) : nullptr;
    materials[1] =
        res.loadMaterial(dark ? "Cells/MjCubeD/MyMj-DarkWhite" : "Cells/MjCubeD/MyMj-NormalWhite");
    materials[2] =
        res.loadMaterial(dark ? "Cells/MjCubeD/MyMj-DarkGreen" : "Cells/MjCubeD/MyMj-NormalGreen");
}

inline void ChangeAllMaterials(MakeCube& b) {
    for (int z = 0; z < MakeCube::DefMaxZ; ++z)
        for (int y = 0; y < MakeCube::DefMaxY; ++y)
            for (int x = 0; x < MakeCube::DefMaxX; ++x) {
                const int idx = b.childCubeObjIdx(x, y, z);
                if (idx <= 0) continue;
                int rem = -1;
                for (int k = 0; k < 34; ++k)
                    if (b.TabDefInit[static_cast<size_t>(k)] == b.childCubeObjType(x, y, z)) {
                        rem = k;
                        break;
                    }
                SetLook(b, b.childCubeObj[static_cast<size_t>(idx)].get(), rem,
                        b.childCubeObjEnChk(x, y, z) == 0);
            }
}

inline void RandomStartup(MakeCube& b) {
    std::array<int, 500> tiles{}, faces{};
    int n = 0;
    for (int z = 0; z < MakeCube::DefMaxZ; ++z)
        for (int y = 0; y < MakeCube::DefMaxY; ++y)
            for (int x = 0; x < MakeCube::DefMaxX; ++x)
                if (b.childCubeObjIdx(x, y, z) > 0) {
                    tiles[static_cast<size_t>(n)] = b.childCubeObjIdx(x, y, z);
                    faces[static_cast<size_t>(n)] = b.childCubeObjType(x, y, z);
                    ++n;
                }
    engine::Random& rnd = b.runtime().random();
    for (int i = 0; i < 300; ++i) {
        const size_t a = static_cast<size_t>(rnd.range(0, n));
        const size_t c = static_cast<size_t>(rnd.range(0, n));
        std::swap(tiles[a], tiles[c]);
        std::swap(faces[a], faces[c]);
    }
    size_t j = 0;
    for (int z = 0; z < MakeCube::DefMaxZ; ++z)
        for (int y = 0; y < MakeCube::DefMaxY; ++y)
            for (int x = 0; x < MakeCube::DefMaxX; ++x)
                if (b.childCubeObjIdx(x, y, z) > 0) {
                    b.childCubeObjIdx(x, y, z) = tiles[j];
                    b.childCubeObjType(x, y, z) = faces[j];
                    ++j;
                }
    const engine::Vec3 mast = b.MjMastObj ? b.MjMastObj->position() : engine::Vec3(0.0f);
    for (int z = 0; z < MakeCube::DefMaxZ; ++z)
        for (int y = 0; y < MakeCube::DefMaxY; ++y)
            for (int x = 0; x < MakeCube::DefMaxX; ++x) {
                const int idx = b.childCubeObjIdx(x, y, z);
                if (idx <= 0) continue;
                const engine::Vec3 target =
                    engine::Vec3(b.CaleLocPointX(x, z), b.CaleLocPointY(y),
                                 -b.MasterStepZ * static_cast<float>(z - 4)) +
                    mast;
                b.childCubeObjNewPos(x, y, z) = target;
                engine::Object* obj = b.childCubeObj[static_cast<size_t>(idx)].get();
                if (!obj) continue;
                b.childCubeObjOrgPos(x, y, z) = obj->position();
                b.childCubeObjDistance(x, y, z) = glm::distance(obj->position(), target);
                char name[48];
                std::snprintf(name, sizeof name, "MJ:%d:%d:%d:%d", idx, x, y, z);
                obj->name.assign(name);
            }
    if (b.RandomRunedFlag) {
        b.MoveTime = 1.5f;
        b.MoveSpeed = 2.5f;
    } else {
        b.MoveTime = 0.01f;
        b.MoveSpeed = 2.0f;
        b.RandomRunedFlag = true;
    }
    ChangeAllMaterials(b);
    MakeCube::BusyTime = 2.0f;
}

inline void ReshuffleRun(MakeCube& b) {
    for (int attempt = 0; attempt < 500; ++attempt) {
        RandomStartup(b);
        b.MaskCanbeSelect();
        if (b.CheckAllEnPair() >= 1) {
            ChangeAllMaterials(b);
            break;
        }
    }
    b.StartAniFalg = true;
}

} // namespace literal
