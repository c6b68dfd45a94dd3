/*
 * Reads a board without changing it: lists its tiles, converts between cells and tile names, and
 * computes where a cell lies in space. The lists are snapshots built from the board's own scan and
 * free-tile rule, so take a new one after the board changes.
 */
#include "game/board/board_query.h"

#include <algorithm>
#include <charconv>

#include "game/board/make_cube.h"

namespace game {

std::vector<BoardTile> BoardTiles(const MakeCube& b) {
    std::vector<BoardTile> tiles;
    // A negative amount cast to size_t would ask for a huge allocation, hence the clamp.
    tiles.reserve(static_cast<size_t>(std::max(0, MakeCube::CardAmount)));
    const int count = static_cast<int>(b.childCubeObj.size());
    b.ForEachTile(
        [&](int x, int y, int z, int idx) {
            if (idx >= count) return;
            tiles.push_back({{x, y, z},
                             idx,
                             b.childCubeObjType(x, y, z),
                             b.CheckOneCanbeSelect(x, y, z),
                             b.childCubeObj[static_cast<size_t>(idx)].get()});
        },
        1);
    return tiles;
}

std::vector<BoardTile> FreeTiles(const MakeCube& b) {
    std::vector<BoardTile> tiles = BoardTiles(b);
    std::erase_if(tiles, [](const BoardTile& t) { return !t.free || !t.object; });
    return tiles;
}

void WriteTileName(std::string& out, int number, Cell c) {
    // Four ints of at most 11 characters, each with its colon, add 48 to the two letters, so 64
    // bytes suffice and to_chars cannot run out of room.
    char buf[64] = {'M', 'J'};
    char* p = buf + 2;
    char* const end = buf + sizeof buf;
    for (int v : {number, c.x, c.y, c.z}) {
        *p++ = ':';
        p = std::to_chars(p, end, v).ptr;
    }
    out.assign(buf, p);
}

std::string TileName(int number, Cell c) {
    std::string s;
    WriteTileName(s, number, c);
    return s;
}

std::optional<Cell> TileCell(std::string_view s) {
    // The prefix and the tile number end at the second ':'.
    for (int skip = 0; skip < 2; ++skip) {
        const size_t colon = s.find(':');
        if (colon == std::string_view::npos) return std::nullopt;
        s.remove_prefix(colon + 1);
    }
    // Then x and y, each closed by a ':', and z up to the end: one or two digits each.
    int v[3] = {0, 0, 0};
    for (int k = 0; k < 3; ++k) {
        const size_t len = k < 2 ? s.find(':') : s.size();
        // The length limit keeps v[k] below 100. For "MJ:12:3:4:0" the loop starts at "3:4:0" and
        // yields {3, 4, 0}.
        if (len == std::string_view::npos || len < 1 || len > 2) return std::nullopt;
        for (size_t i = 0; i < len; ++i) {
            if (s[i] < '0' || s[i] > '9') return std::nullopt;
            v[k] = v[k] * 10 + (s[i] - '0');
        }
        s.remove_prefix(k < 2 ? len + 1 : len);
    }
    // Two digits can still exceed the grid, such as column 70 of 64.
    if (!decltype(MakeCube::childCubeObjLoc)::contains(v[0], v[1], v[2])) return std::nullopt;
    return Cell{v[0], v[1], v[2]};
}

engine::Vec3 CellSpot(const MakeCube& b, Cell c) {
    // Layer 4 lies at depth 0; with a step of 0.1734, layer 0 lies at 0.6936 and layer 5 at
    // -0.1734.
    return engine::Vec3(b.CaleLocPointX(c.x, c.z), b.CaleLocPointY(c.y),
                        -b.MasterStepZ * static_cast<float>(c.z - 4));
}

} // namespace game
