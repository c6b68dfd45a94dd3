// Fuzzes the board's layout decoder and the level start built on it.
//
// Any text, decoded: the extents stay inside the grids, every tile cell lies inside the live
// extents with the empty margins around the stack, no other cell is touched, and no more
// tiles are stored than counted. A text within the decoder's limits decodes exactly as the
// plain reading of the notation on an unbounded grid (below). Then a level is started from
// the same text and run until it rests: every tile stands in one cell, with a face, and its
// name decodes back to that cell; faces come in pairs when every counted tile was placed. A
// few pairs of free tiles are then picked, and the board must stay whole after each.
#include <array>
#include <cstdint>
#include <map>
#include <set>

#include "fuzz_rig.h"
#include "game/levels/layout_decoder.h"

namespace {

using game::LocGrid;
using Cell = std::array<int, 3>;

struct Plain {
    int DefMaxX = 0, DefMaxY = 0, DefMaxZ = 0, CardDefAmount = 0;
    std::set<Cell> tiles; // board cells
    bool withinLimits = true;
};

// The notation read step by step on an unbounded grid: counters from 2, '-' measures the row,
// '/' the layer; no 'z' within 5000 characters leaves no layer; the end of the text reads as a
// 'z'. Then the shift by two columns and the flip of the rows.
Plain ReadPlain(std::string_view s) {
    Plain p;
    int column = 2, row = 2, layer = 0, maxColumn = 0, maxRow = 0;
    bool ended = false;
    std::set<Cell> scratch;
    for (size_t i = 0; i < 5000; ++i) {
        if (i >= s.size() || s[i] == 'z') {
            ended = true;
            break;
        }
        const char c = s[i];
        if (layer >= game::kLayoutMaxLayers || row > game::kLayoutMaxRows + 1)
            p.withinLimits = false;
        if (c == '-') {
            if (column - 1 > game::kLayoutMaxRowChars + 1) p.withinLimits = false;
            maxColumn = std::max(maxColumn, column - 1);
            ++row;
            column = 2;
        } else if (c == '/') {
            maxRow = std::max(maxRow, row);
            row = 2;
            column = 2;
            ++layer;
        } else if (c == 'x') {
            if (column > game::kLayoutMaxRowChars + 1) p.withinLimits = false;
            ++p.CardDefAmount;
            scratch.insert({column, row, layer});
            ++column;
        } else {
            ++column;
        }
    }
    if (p.CardDefAmount > game::kLayoutMaxTiles) p.withinLimits = false;
    if (!ended) layer = 0;
    p.DefMaxX = maxColumn + 2;
    p.DefMaxY = maxRow + 2;
    p.DefMaxZ = layer;
    for (const auto& [c, r, l] : scratch)
        if (l < p.DefMaxZ && c <= p.DefMaxX - 1 && r >= 1 && r <= p.DefMaxY)
            p.tiles.insert({c + 2, p.DefMaxY - r, l});
    p.DefMaxX += 2;
    return p;
}

std::string Describe(const game::DecodedLayout& d) {
    return "DefMaxX " + std::to_string(d.DefMaxX) + ", DefMaxY " + std::to_string(d.DefMaxY) +
           ", DefMaxZ " + std::to_string(d.DefMaxZ) + ", CardDefAmount " +
           std::to_string(d.CardDefAmount);
}

// Returns the tile cells stored.
std::set<Cell> CheckDecoded(std::string_view text, const game::DecodedLayout& d,
                            const LocGrid& loc) {
    FUZZ_CHECK_MSG(d.DefMaxX >= 4 && d.DefMaxX <= LocGrid::SizeX - 1, Describe(d));
    FUZZ_CHECK_MSG(d.DefMaxY >= 2 && d.DefMaxY <= LocGrid::SizeY - 1, Describe(d));
    FUZZ_CHECK_MSG(d.DefMaxZ >= 0 && d.DefMaxZ <= game::kLayoutMaxLayers, Describe(d));
    FUZZ_CHECK_MSG(d.CardDefAmount >= 0 && d.CardDefAmount <= game::kLayoutMaxTiles, Describe(d));

    std::set<Cell> stored;
    for (int z = 0; z < LocGrid::SizeZ; ++z)
        for (int y = 0; y < LocGrid::SizeY; ++y)
            for (int x = 0; x < LocGrid::SizeX; ++x) {
                const int v = loc(x, y, z);
                if (v == 0) continue;
                const auto at = [&] {
                    return "cell [" + std::to_string(x) + ", " + std::to_string(y) + ", " +
                           std::to_string(z) + "] = " + std::to_string(v) + "; " + Describe(d);
                };
                FUZZ_CHECK_MSG(v == game::kCellTile, at());
                // Columns 0 to 3 and rows 0, 1 and the last stay empty; the free-tile rule
                // looks two columns to each side.
                FUZZ_CHECK_MSG(z < d.DefMaxZ, at());
                FUZZ_CHECK_MSG(x >= 4 && x < d.DefMaxX, at());
                FUZZ_CHECK_MSG(y >= 2 && y <= d.DefMaxY - 2, at());
                stored.insert({x, y, z});
            }
    FUZZ_CHECK_MSG(static_cast<int>(stored.size()) <= d.CardDefAmount,
                   std::to_string(stored.size()) + " stored; " + Describe(d));

    const Plain p = ReadPlain(text);
    if (p.withinLimits) {
        const std::string want = "plain reading: DefMaxX " + std::to_string(p.DefMaxX) +
                                 ", DefMaxY " + std::to_string(p.DefMaxY) + ", DefMaxZ " +
                                 std::to_string(p.DefMaxZ) + ", CardDefAmount " +
                                 std::to_string(p.CardDefAmount) + "; decoded " + Describe(d);
        FUZZ_CHECK_MSG(d.DefMaxX == p.DefMaxX && d.DefMaxY == p.DefMaxY && d.DefMaxZ == p.DefMaxZ &&
                           d.CardDefAmount == p.CardDefAmount,
                       want);
        FUZZ_CHECK_MSG(stored == p.tiles, std::to_string(stored.size()) + " tiles stored, " +
                                              std::to_string(p.tiles.size()) + " in the " + want);
    }
    return stored;
}

// The level at rest, after `removed` tiles were picked away in pairs.
void CheckBoard(fuzz::BoardRig& rig, const std::set<Cell>& stored, int removed) {
    using game::MakeCube;
    MakeCube& b = *rig.board;
    const int built = std::min(static_cast<int>(stored.size()), MakeCube::CardDefAmount);
    const bool spread = rig.rt.log().count("yyyyyyy ") > 0;
    FUZZ_CHECK(MakeCube::CardAmount == MakeCube::CardDefAmount - removed);

    std::map<int, int> faces; // face number -> tiles
    std::set<int> numbers;
    for (int z = 0; z < 12; ++z)
        for (int y = 0; y < 28; ++y)
            for (int x = 0; x < 64; ++x) {
                const int idx = b.childCubeObjIdx(x, y, z);
                if (idx <= 0) continue;
                const auto at = [&] {
                    return "tile " + std::to_string(idx) + " in [" + std::to_string(x) + ", " +
                           std::to_string(y) + ", " + std::to_string(z) + "]";
                };
                // A spreading move may put a tile on a cell of its own: after a removal, or at
                // the start when a single tile is free (the board logs each spread).
                FUZZ_CHECK_MSG(removed > 0 || spread || stored.count({x, y, z}) == 1,
                               at() + " is no layout cell");
                FUZZ_CHECK_MSG(
                    z < MakeCube::DefMaxZ && x < MakeCube::DefMaxX && y < MakeCube::DefMaxY, at());
                FUZZ_CHECK_MSG(b.childCubeObjLoc(x, y, z) == game::kCellTile, at());
                FUZZ_CHECK_MSG(idx <= built && numbers.insert(idx).second, at());
                const int face = b.childCubeObjType(x, y, z);
                FUZZ_CHECK_MSG(b.FaceIndex(face) >= 0, at() + " face " + std::to_string(face));
                ++faces[face];
                engine::Object* obj = b.childCubeObj[static_cast<size_t>(idx)].get();
                FUZZ_CHECK_MSG(obj != nullptr, at() + " has no object");
                const std::string name = obj->name;
                FUZZ_CHECK_MSG(name.rfind("MJ:" + std::to_string(idx) + ":", 0) == 0,
                               at() + " is named " + name);
                FUZZ_CHECK_MSG(b.GetTouchedIndexXY(name) && b.TouchLocXR == x &&
                                   b.TouchLocYR == y && b.TouchLocZR == z,
                               at() + " is named " + name);
            }
    const int tiles = static_cast<int>(numbers.size());
    FUZZ_CHECK_MSG(tiles == built - removed, std::to_string(tiles) + " tiles on the board, " +
                                                 std::to_string(built - removed) + " expected");
    if (built == MakeCube::CardDefAmount && built % 2 == 0)
        for (const auto& [face, n] : faces)
            FUZZ_CHECK_MSG(n % 2 == 0,
                           "face " + std::to_string(face) + " on " + std::to_string(n) + " tiles");
}

// Picks one pair of free tiles of the same face by name, as the play screen does, and lets the
// board evaluate; false when no pair is free.
bool PlayPair(fuzz::BoardRig& rig) {
    using game::MakeCube;
    MakeCube& b = *rig.board;
    std::map<int, std::string> firstOfFace;
    for (int z = 0; z < MakeCube::DefMaxZ; ++z)
        for (int y = 1; y < MakeCube::DefMaxY; ++y)
            for (int x = 1; x < MakeCube::DefMaxX; ++x) {
                const int idx = b.childCubeObjIdx(x, y, z);
                if (idx <= 0 || !b.CheckOneCanbeSelect(x, y, z)) continue;
                const std::string& name = b.childCubeObj[static_cast<size_t>(idx)]->name;
                auto [it, fresh] = firstOfFace.emplace(b.childCubeObjType(x, y, z), name);
                if (fresh) continue;
                const int before = MakeCube::CardAmount;
                rig.rt.send(rig.scripts, "SeledObject", it->second);
                rig.rt.send(rig.scripts, "SeledObject", name);
                FUZZ_CHECK_MSG(MakeCube::CardAmount == before - 2,
                               "picking " + it->second + " and " + name + " removed nothing");
                return true;
            }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static LocGrid loc;
    static fuzz::BoardRig rig;
    const std::string_view text = fuzz::AsText(data, size);

    loc.fill(game::kCellRemoved); // what a previous level may have left: all of it must go
    const game::DecodedLayout d = game::DecodeLayout(text, loc);
    const std::set<Cell> stored = CheckDecoded(text, d, loc);

    // The whole level start on the same text, then a hint, on a fresh board.
    game::MakeCube& board = rig.Fresh();
    board.StartLayout(text);
    FUZZ_CHECK(game::MakeCube::DefMaxX == d.DefMaxX && game::MakeCube::DefMaxY == d.DefMaxY &&
               game::MakeCube::DefMaxZ == d.DefMaxZ &&
               game::MakeCube::CardDefAmount == d.CardDefAmount);
    FUZZ_CHECK(game::PlayScript::DebugMessageString ==
               (d.CardDefAmount % 2 ? "Error Count = " + std::to_string(d.CardDefAmount) : ""));
    FUZZ_CHECK_MSG(rig.Settle(100, 0.25f), "the level never comes to rest");
    CheckBoard(rig, stored, 0);
    rig.rt.send(rig.scripts, "SetHint", 0);
    FUZZ_CHECK_MSG(rig.Settle(100, 0.25f), "the level never comes to rest after a hint");
    CheckBoard(rig, stored, 0);

    // A short play: a few pairs, each followed by the board's own evaluation.
    int removed = 0;
    for (int pair = 0; pair < 8 && PlayPair(rig); ++pair) {
        removed += 2;
        FUZZ_CHECK_MSG(rig.Settle(100, 0.25f), "the level never comes to rest after a pair");
        CheckBoard(rig, stored, removed);
    }
    if (removed > 0 && game::MakeCube::CardAmount == 0) {
        for (int i = 0; i < 10; ++i) rig.rt.frame(0.25f);
        FUZZ_CHECK(game::MakeCube::FinalFlag);
    }
    return 0;
}
