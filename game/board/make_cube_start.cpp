// The start of a level: layout, deal, tile objects, start points and the fly-in.
#include "game/board/make_cube.h"

#include <algorithm>

#include "engine/core/runtime.h"
#include "game/levels/level_tables.h"
#include "game/menu/menu_script.h"
#include "game/play/play_script.h"

namespace game {

void MakeCube::StartRandom0(int rel) {
    StartLayout(LevelLayout(rel));
}

// The next frames carry on: the expired RepTime triggers the first reshuffle run, which sets
// StartAniFalg; then the tiles fly in for 3.5 s.
void MakeCube::StartLayout(std::string_view layout) {
    FinalFlag = false;
    // The play screen's style: the menu's choice, or a continued game's own.
    const engine::Object* screen = runtime().find("GameManager");
    const PlayScript* play = screen ? screen->get<PlayScript>() : nullptr;
    SelStyle = play ? play->SelStyle : MenuScript::SelStyle;
    StartAniFinalFlag = false;
    CopyLevelLayout(layout);
    SetLevel0Init(CardDefAmount);
    CreateCube(0);
    InitStartAni();
    CreateMaskCube();
    RepTime = kFirstRunDelay;
}

// Tile numbers run from 1 to CardDefAmount in scan order; tile k + 1 shows TabDefBuf[k].
void MakeCube::CreateCube(int) {
    // The box from [0, 0, 0] to [DefMaxX, DefMaxY, DefMaxZ], both ends included.
    const int mx = std::min(DefMaxX, 63), my = std::min(DefMaxY, 27), mz = std::min(DefMaxZ, 11);
    for (int z = 0; z <= mz; ++z)
        for (int y = 0; y <= my; ++y)
            for (int x = 0; x <= mx; ++x) childCubeObjIdx(x, y, z) = -1;

    const engine::Template* tile = runtime().resources().loadTemplate("Mjbox/MjBox_Space");
    int k = 0;
    for (int z = 0; z < DefMaxZ; ++z)
        for (int y = 1; y < DefMaxY; ++y)
            for (int x = 1; x < DefMaxX; ++x) {
                if (k >= CardDefAmount || k >= 499) return;
                if (childCubeObjLoc(x, y, z) != kCellTile) continue;
                const int face = TabDefBuf[static_cast<size_t>(k)];
                const int rem = FaceIndex(face);
                if (rem < 0) return; // a deal never produces such a face
                const engine::Vec3 spot(CaleLocPointX(x, z), CaleLocPointY(y),
                                        MasterStepZ * static_cast<float>(4 - z));
                engine::Object* obj = nullptr;
                if (tile) {
                    quatAng = engine::fromEuler(0.0f, 180.0f, 0.0f);
                    obj = runtime().instantiate(*tile, spot, quatAng);
                    quatAng = engine::kIdentity;
                    obj->setParent(Mast());
                }
                childCubeObj[static_cast<size_t>(k + 1)] = obj;
                ChangeMaterialsToNormal(obj, rem);
                NameTile(obj, k, x, y, z);
                childCubeObjOrgPos(x, y, z) = spot;
                childCubeObjIdx(x, y, z) = k + 1;
                childCubeObjType(x, y, z) = face;
                ++k;
            }
}

// Start points on the viewer's side of the stack: farther out for larger columns and lower
// layers. On a fresh board no move target is written yet, so they lie on the line x = y = 0.
void MakeCube::InitStartAni() {
    StartAniFinalTime = 0.0f;
    engine::Random& rnd = runtime().random();
    const MastSpace m = TakeMastSpace();
    for (int z = 0; z < DefMaxZ; ++z)
        for (int y = 0; y < DefMaxY; ++y)
            for (int x = 0; x < DefMaxX; ++x) {
                const int idx = childCubeObjIdx(x, y, z);
                if (idx <= 0) continue;
                const engine::Vec3 a = childCubeObjNewPos(x, y, z);
                const float r = rnd.range(kStartJitterMin, kStartJitterMax);
                const engine::Vec3 start(
                    a.x, a.y,
                    a.z - (kStartPerColumn * static_cast<float>(x) +
                           (kStartDepth - kStartPerLayer * static_cast<float>(z) + r)));
                if (engine::Object* obj = Tile(idx)) SetWorldPosition(m, obj, start);
                childCubeObjDistance(x, y, z) = glm::distance(a, start);
            }
    StartAniFinalTime = kStartAniTime;
}

void MakeCube::UpdateStartAni(float dtime) {
    MoveSpeed = kStartAniSpeed;
    const MastSpace m = TakeMastSpace();
    ForEachTile([&](int x, int y, int z, int idx) {
        engine::Object* obj = Tile(idx);
        if (!obj) return;
        const engine::Vec3 spot = Spot(x, y, z) + m.origin;
        SetWorldPosition(m, obj,
                         engine::moveTowards(WorldPosition(m, obj), spot, kStartAniSpeed * dtime));
    });
}

} // namespace game
