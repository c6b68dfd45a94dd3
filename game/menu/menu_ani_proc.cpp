/*
 * Decodes a text layout into a cell grid, places one tile per filled cell around TarPos, then
 * swings its own object, the viewpoint, about that point. onCreate has to size the grid and set
 * TarPos first, because onStart decodes and builds with both. CreateLevel runs the text through
 * DecodeLayout into childCubeObjLoc and the DefMax extents, and CreateCube reads these back to
 * place the tiles. From then on onUpdate moves the view and leaves the tiles alone.
 */
#include "game/menu/menu_ani_proc.h"

#include <algorithm>

#include "engine/core/runtime.h"
#include "game/levels/level_tables.h"

namespace game {

using engine::Vec3;

const std::array<std::string, 34> MenuAniProc::TabDefName = {
    "Mjbox_w1", "Mjbox_w2", "Mjbox_w3", "Mjbox_w4", "Mjbox_w5", "Mjbox_w6", "Mjbox_w7",
    "Mjbox_w8", "Mjbox_w9", "Mjbox_c1", "Mjbox_c2", "Mjbox_c3", "Mjbox_c4", "Mjbox_c5",
    "Mjbox_c6", "Mjbox_c7", "Mjbox_c8", "Mjbox_c9", "Mjbox_t1", "Mjbox_t2", "Mjbox_t3",
    "Mjbox_t4", "Mjbox_t5", "Mjbox_t6", "Mjbox_t7", "Mjbox_t8", "Mjbox_t9", "Mjbox_ee",
    "Mjbox_ss", "Mjbox_ww", "Mjbox_nn", "Mjbox_cc", "Mjbox_ff", "Mjbox_bb"};

void MenuAniProc::onCreate() {
    childCubeObj.assign(500, engine::ObjectRef());
    childCubeObjLoc.assign(kGridX * kGridY * kGridZ, 0);
    TarPos = target ? target->position() : Vec3(0.0f);
    object().setPosition(TarPos + Vec3(0.0f, -3.5f, -3.5f));
    object().lookAt(TarPos);
}

void MenuAniProc::onStart() {
    CreateLevel(1);
    object().rotateAround(TarPos, Vec3(0.0f, 0.0f, -1.0f), 45.0f);
    CamRotRTime = 10.0f;
}

void MenuAniProc::CreateLevel(int rel) {
    CopyLevelBuffer(rel);
    CreateCube();
}

// A number outside the table decodes as empty text, which leaves DefMaxZ at 0, so CreateCube
// builds no tiles.
void MenuAniProc::CopyLevelBuffer(int rel) {
    const auto& table = LevelTable0::TabDef0;
    DecodeLayout(rel >= 0 && rel < static_cast<int>(table.size()) ? table[rel]
                                                                  : std::string_view());
}

void MenuAniProc::DecodeLayout(std::string_view text) {
    std::fill(childCubeObjLoc.begin(), childCubeObjLoc.end(), 0);
    int column = 1, row = 1, layer = 0, count = 0, width = 0, height = 0;
    bool ended = false;
    // Reading stops at 'z', after 1000 characters, or at the end of the text (which counts as
    // no 'z'). Tiles outside the grid are counted but not stored.
    for (size_t i = 0; i < 1000 && i < text.size(); ++i) {
        const char c = text[i];
        if (c == '#' || c == '@') {
            if (column < kGridX && row < kGridY && layer < kGridZ) loc(column, row, layer) = c;
            ++count;
            ++column;
        } else if (c == '+') {
            ++layer;
            height = row;
            row = 1;
            column = 1;
        } else if (c == '-') {
            ++row;
            width = column - 1;
            column = 1;
        } else if (c == 'z') {
            ended = true;
            break;
        } else {
            ++column;
        }
    }
    // Rows and columns count from 1 and the extents are one past the last, so "#@-##+z" gives 4
    // tiles, width 2, height 2, then DefMaxX 3, DefMaxY 3, DefMaxZ 1. Without the closing 'z' the
    // depth is 0 and nothing is built.
    DefMaxZ = ended ? std::min(layer, kGridZ) : 0;
    CardDefAmount = count;
    DefMaxX = std::min(width + 1, kGridX);
    DefMaxY = std::min(height + 1, kGridY);
}

void MenuAniProc::CreateCube() {
    if (DefMaxZ <= 0) return;
    int n = 0;
    // Centres the columns on TarPos: two columns (DefMaxX 3, h 0.5) land at -0.5 and 0.5 steps,
    // three (DefMaxX 4, h 1) at -1, 0 and 1.
    const float h = DefMaxX % 2 == 1 ? 0.5f : 1.0f;
    for (int m = 0; m < DefMaxZ; ++m) {
        for (int i = 1; i < DefMaxY; ++i) {
            for (int j = 1; j < DefMaxX; ++j) {
                // Text rows run top down while y grows with i, so the row is flipped: i = 1 reads
                // the last row.
                const int cell = loc(j, DefMaxY - i, m);
                if (cell != '#' && cell != '@') continue;
                if (n >= static_cast<int>(childCubeObj.size())) return; // no slot for more

                float x = MasterStepX * (h + j - DefMaxX / 2 - 1);
                if (cell == '@') x -= MasterStepX * 0.5f;
                const float y = MasterStepY * (i - 1 - DefMaxY / 2 + 0.7f);
                const float z = MasterStepZ * (1 - m);
                const int face = runtime().random().range(0, 34);
                engine::Object* tile = runtime().instantiate("MjBox/" + TabDefName[face],
                                                             Vec3(x, y, z) + TarPos, quatAng);
                childCubeObj[n] = tile;
                if (++n >= CardDefAmount) return;
            }
        }
    }
}

void MenuAniProc::onUpdate() {
    const float dt = runtime().time().deltaTime;
    // The two timers hand over to each other. 10 s at 7 degrees a second swings the view about 70
    // degrees each way, starting from the 45 degrees set in onStart.
    if (CamRotRTime > 0.0f) {
        CamRotRTime -= dt;
        if (CamRotRTime <= 0.0f) CamRotLTime = 10.0f;
        object().rotateAround(TarPos, Vec3(0.0f, 0.0f, 1.0f), 7.0f * dt);
    }
    if (CamRotLTime > 0.0f) {
        CamRotLTime -= dt;
        if (CamRotLTime <= 0.0f) CamRotRTime = 10.0f;
        object().rotateAround(TarPos, Vec3(0.0f, 0.0f, -1.0f), 7.0f * dt);
    }
}

} // namespace game
