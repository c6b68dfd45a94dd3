// Dealing faces, reshuffling the remaining tiles, the motion that carries tiles to their new
// cells, and the spreading move that unstacks the column of the only free tile.
#include "game/board/make_cube.h"

#include <algorithm>

#include "engine/core/runtime.h"

namespace game {

// Faces come in runs of three pairs per face of a shuffled face list; then the dealt list is
// shuffled. Every face gets an even number of tiles when the amount is even.
void MakeCube::SetLevel0Init(int amount) {
    engine::Random& rnd = runtime().random();
    std::array<int, 34> faces;
    std::copy_n(TabDefInit.begin(), 34, faces.begin());
    for (int i = 0; i < kFaceSwaps; ++i) {
        const int a = rnd.range(0, 34);
        const int b = rnd.range(0, 34);
        std::swap(faces[static_cast<size_t>(a)], faces[static_cast<size_t>(b)]);
    }
    size_t i = 0;
    bool dealt = false;
    for (int pass = 0; pass < 4 && !dealt; ++pass)
        for (size_t k = 0; k < 34 && !dealt; ++k)
            for (int run = 0; run < 3 && !dealt; ++run) {
                if (i + 1 >= TabDefBuf.size()) {
                    dealt = true; // the buffer is full (never for a grid's 499 tiles)
                    break;
                }
                TabDefBuf[i] = faces[k];
                TabDefBuf[i + 1] = faces[k];
                i += 2;
                if (static_cast<int>(i) >= amount) dealt = true;
            }
    CardAmount = amount;
    const int n = std::clamp(amount, 0, static_cast<int>(TabDefBuf.size()));
    for (int s = 0; s < kDealSwaps; ++s) {
        const int a = rnd.range(0, n);
        const int b = rnd.range(0, n);
        std::swap(TabDefBuf[static_cast<size_t>(a)], TabDefBuf[static_cast<size_t>(b)]);
    }
}

void MakeCube::PrepareMove(const MastSpace& m, int x, int y, int z) {
    const engine::Vec3 target = Spot(x, y, z) + m.origin;
    childCubeObjNewPos(x, y, z) = target;
    const int idx = childCubeObjIdx(x, y, z);
    engine::Object* obj = Tile(idx);
    if (!obj) return;
    const engine::Vec3 from = WorldPosition(m, obj);
    childCubeObjOrgPos(x, y, z) = from;
    childCubeObjDistance(x, y, z) = glm::distance(from, target);
    NameTile(obj, idx, x, y, z);
}

// Permutes the tiles still on the board among the occupied cells (every tile keeps its face)
// and prepares their moves.
void MakeCube::RandomStartup() {
    std::array<int, 500> tiles{}, faces{};
    int n = 0;
    for (int z = 0; z < DefMaxZ; ++z)
        for (int y = 0; y < DefMaxY; ++y)
            for (int x = 0; x < DefMaxX; ++x) {
                if (childCubeObjIdx(x, y, z) <= 0 || n >= 500) continue;
                tiles[static_cast<size_t>(n)] = childCubeObjIdx(x, y, z);
                faces[static_cast<size_t>(n)] = childCubeObjType(x, y, z);
                ++n;
            }
    engine::Random& rnd = runtime().random();
    for (int i = 0; i < kReshuffleSwaps; ++i) {
        const size_t a = static_cast<size_t>(rnd.range(0, n));
        const size_t b = static_cast<size_t>(rnd.range(0, n));
        std::swap(tiles[a], tiles[b]);
        std::swap(faces[a], faces[b]);
    }
    size_t j = 0;
    for (int z = 0; z < DefMaxZ; ++z)
        for (int y = 0; y < DefMaxY; ++y)
            for (int x = 0; x < DefMaxX; ++x) {
                if (childCubeObjIdx(x, y, z) <= 0 || j >= 500) continue;
                childCubeObjIdx(x, y, z) = tiles[j];
                childCubeObjType(x, y, z) = faces[j];
                ++j;
            }
    const MastSpace m = TakeMastSpace();
    for (int z = 0; z < DefMaxZ; ++z)
        for (int y = 0; y < DefMaxY; ++y)
            for (int x = 0; x < DefMaxX; ++x)
                if (childCubeObjIdx(x, y, z) > 0) PrepareMove(m, x, y, z);
    if (RandomRunedFlag) {
        MoveTime = kReshuffleMoveTime;
        MoveSpeed = kReshuffleMoveSpeed;
    } else {
        // The first reshuffle of a level is the invisible initial shuffle; the start
        // animation carries the tiles.
        MoveTime = kFirstMoveTime;
        MoveSpeed = kFirstMoveSpeed;
        RandomRunedFlag = true;
    }
    ChangeAllMaterials(); // with the free flags of the previous evaluation
    BusyTime = kReshuffleBusy;
}

// Up to 500 attempts of RandomStartup, MaskCanbeSelect and CheckAllEnPair until a pair can be
// picked, then the look of every tile; finally StartAniFalg.
//
// Done without repeating the per-tile work 500 times, with the same result and the same
// random draws as the attempts one by one:
//  - every attempt reads the tiles in scan order, swaps them 300 times and writes them back in
//    the same order, so the list simply carries over from one attempt to the next;
//  - the free-tile rule reads only the cell codes, which a reshuffle never changes, so every
//    attempt finds the same free cells, and an attempt finds a pair exactly when two free
//    cells receive the same face;
//  - names, move targets and looks written by an attempt are all overwritten by the next one,
//    so only those of the last attempt are applied, once, at the end.
void MakeCube::ReshuffleRun() {
    struct Cell {
        int x, y, z;
    };
    std::array<Cell, 500> cells;
    std::array<int, 500> tiles{}, faces{}, faceId{}, perm{}, seen{}, sorted{};
    int n = 0;
    for (int z = 0; z < DefMaxZ; ++z)
        for (int y = 0; y < DefMaxY; ++y)
            for (int x = 0; x < DefMaxX; ++x) {
                if (childCubeObjIdx(x, y, z) <= 0 || n >= 500) continue;
                const size_t j = static_cast<size_t>(n++);
                cells[j] = {x, y, z};
                tiles[j] = childCubeObjIdx(x, y, z);
                faces[j] = childCubeObjType(x, y, z);
            }
    const size_t count = static_cast<size_t>(n);

    MaskCanbeSelect(); // the evaluation every attempt would make
    std::array<int, 500> freeAt{};
    size_t freeCount = 0;
    for (size_t j = 0; j < count; ++j)
        if (childCubeObjEnChk(cells[j].x, cells[j].y, cells[j].z) != 0)
            freeAt[freeCount++] = static_cast<int>(j);

    // Faces as small dense numbers, so a pair test is a table look-up.
    std::copy_n(faces.begin(), count, sorted.begin());
    std::sort(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(count));
    for (size_t j = 0; j < count; ++j) {
        faceId[j] = static_cast<int>(
            std::lower_bound(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(count),
                             faces[j]) -
            sorted.begin());
        perm[j] = static_cast<int>(j);
    }

    engine::Random& rnd = runtime().random();
    const bool firstShuffle = !RandomRunedFlag;
    std::array<int, 2 * kReshuffleSwaps> draws; // a, b of every swap, in the order they are drawn
    int attempts = 0;
    while (attempts < kReshuffleAttempts) {
        ++attempts;
        rnd.fill(0, n, draws.data(), draws.size());
        for (size_t i = 0; i < draws.size(); i += 2)
            std::swap(perm[static_cast<size_t>(draws[i])], perm[static_cast<size_t>(draws[i + 1])]);
        bool pair = false;
        for (size_t f = 0; f < freeCount && !pair; ++f) {
            int& mark = seen[static_cast<size_t>(faceId[static_cast<size_t>(perm[freeAt[f]])])];
            pair = mark == attempts;
            mark = attempts;
        }
        if (pair) break;
    }

    // What the last attempt leaves.
    for (size_t j = 0; j < count; ++j) {
        const size_t from = static_cast<size_t>(perm[j]);
        childCubeObjIdx(cells[j].x, cells[j].y, cells[j].z) = tiles[from];
        childCubeObjType(cells[j].x, cells[j].y, cells[j].z) = faces[from];
    }
    const MastSpace m = TakeMastSpace();
    for (size_t j = 0; j < count; ++j) PrepareMove(m, cells[j].x, cells[j].y, cells[j].z);
    if (firstShuffle && attempts == 1) {
        MoveTime = kFirstMoveTime;
        MoveSpeed = kFirstMoveSpeed;
    } else {
        MoveTime = kReshuffleMoveTime;
        MoveSpeed = kReshuffleMoveSpeed;
    }
    RandomRunedFlag = true;
    BusyTime = kReshuffleBusy;
    CheckAllEnPair(); // the paired flags are still clear from the evaluation above
    ChangeAllMaterials();
    StartAniFalg = true;
}

// Carries the tiles to the spots of their cells; a move takes about 1 / MoveSpeed seconds
// whatever its length, and every tile is snapped and renamed when MoveTime runs out.
void MakeCube::MoveRandom() {
    if (!StartAniFinalFlag || MoveTime <= 0.0f) return;
    RandomRunedFlag = true;
    const float dt = runtime().time().deltaTime;
    MoveTime -= dt;
    const MastSpace m = TakeMastSpace();
    for (int z = 0; z < DefMaxZ; ++z)
        for (int y = 0; y < DefMaxY; ++y)
            for (int x = 0; x < DefMaxX; ++x) {
                const int idx = childCubeObjIdx(x, y, z);
                if (idx < 1) continue;
                engine::Object* obj = Tile(idx);
                if (!obj) continue;
                const engine::Vec3 target = Spot(x, y, z) + m.origin;
                const engine::Vec3 pos = WorldPosition(m, obj);
                if (!engine::approxEqual(pos, target)) {
                    SetWorldPosition(
                        m, obj,
                        engine::moveTowards(pos, target,
                                            childCubeObjDistance(x, y, z) * MoveSpeed * dt));
                    if (MoveTime > 0.0f) continue;
                    SetWorldPosition(m, obj, target);
                }
                childCubeObjOrgPos(x, y, z) = target;
                NameTile(obj, idx, x, y, z);
            }
    if (MoveTime <= 0.0f) ChangeAllMaterials();
}

// Puts every tile standing exactly in the column of the only free tile down on layer 0, at the
// first fitting offset, lowest layer first. The tiles are moved later by MoveRandom.
int MakeCube::CaleZAmount() {
    // The last four rows are stored but never tried.
    static constexpr int kOffsets[24][2] = {
        {3, 0}, {-3, 0}, {0, 3},  {0, -3},  {3, 2}, {-3, 2}, {-3, 3},  {-3, -3},
        {3, 4}, {-3, 4}, {-3, 4}, {-3, -4}, {6, 2}, {-6, 2}, {6, -2},  {-6, -2},
        {6, 0}, {-6, 0}, {-6, 0}, {6, 0},   {6, 4}, {-6, 4}, {-6, -4}, {6, -4}};
    constexpr int kTried = 20;
    const int sx = SelectOneOnlyX, sy = SelectOneOnlyY;
    if (!childCubeObjIdx.contains(sx, sy, 0)) return 1;
    for (int z = 0; z < DefMaxZ; ++z) {
        if (childCubeObjIdx(sx, sy, z) <= 0) continue;
        for (int o = 0; o < kTried; ++o) {
            const int nx = sx + kOffsets[o][0], ny = sy + kOffsets[o][1];
            if (!(0 < nx && nx < DefMaxX && 0 < ny && ny < DefMaxY)) continue;
            if (childCubeObjIdx(nx, ny, 0) >= 1) continue;
            childCubeObjIdx(nx, ny, 0) = childCubeObjIdx(sx, sy, z);
            childCubeObjType(nx, ny, 0) = childCubeObjType(sx, sy, z);
            childCubeObjLoc(nx, ny, 0) = childCubeObjLoc(sx, sy, z);
            childCubeObjLoc(sx, sy, z) = kCellMovedAway;
            childCubeObjIdx(sx, sy, z) = -1;
            if (engine::Object* obj = Tile(childCubeObjIdx(nx, ny, 0))) {
                const engine::Vec3 from = obj->position();
                childCubeObjOrgPos(nx, ny, 0) = from;
                childCubeObjDistance(nx, ny, 0) =
                    glm::distance(from, engine::Vec3(CaleLocPointX(nx, 0), CaleLocPointY(ny),
                                                     4.0f * MasterStepZ));
            }
            break;
        }
    }
    return 1;
}

} // namespace game
