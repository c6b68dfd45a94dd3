#include "game/board/board_query.h"

#include <charconv>

#include "game/board/make_cube.h"

namespace game {

std::vector<BoardTile> BoardTiles(const MakeCube& b) {
    std::vector<BoardTile> tiles;
    for (int z = 0; z < MakeCube::DefMaxZ; ++z)
        for (int y = 1; y < MakeCube::DefMaxY; ++y)
            for (int x = 1; x < MakeCube::DefMaxX; ++x) {
                const int idx = b.childCubeObjIdx(x, y, z);
                if (idx <= 0 || idx >= static_cast<int>(b.childCubeObj.size())) continue;
                tiles.push_back({{x, y, z},
                                 idx,
                                 b.childCubeObjType(x, y, z),
                                 b.CheckOneCanbeSelect(x, y, z),
                                 b.childCubeObj[static_cast<size_t>(idx)].get()});
            }
    return tiles;
}

std::vector<BoardTile> FreeTiles(const MakeCube& b) {
    std::vector<BoardTile> tiles = BoardTiles(b);
    std::erase_if(tiles, [](const BoardTile& t) { return !t.free || !t.object; });
    return tiles;
}

void WriteTileName(std::string& out, int number, Cell c) {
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

namespace {

// A coordinate field of a tile name: one or two decimal digits.
std::optional<int> Field(std::string_view s) {
    if (s.empty() || s.size() > 2) return std::nullopt;
    int v = 0;
    for (const char ch : s) {
        if (ch < '0' || ch > '9') return std::nullopt;
        v = v * 10 + (ch - '0');
    }
    return v;
}

} // namespace

std::optional<Cell> TileCell(std::string_view s) {
    size_t colon[4];
    int found = 0;
    for (size_t i = 0; i < s.size() && found < 4; ++i)
        if (s[i] == ':') colon[found++] = i;
    if (found < 4) return std::nullopt;
    const auto x = Field(s.substr(colon[1] + 1, colon[2] - colon[1] - 1));
    const auto y = Field(s.substr(colon[2] + 1, colon[3] - colon[2] - 1));
    const auto z = Field(s.substr(colon[3] + 1));
    if (!x || !y || !z) return std::nullopt;
    const Cell c{*x, *y, *z};
    if (!decltype(MakeCube::childCubeObjLoc)::contains(c.x, c.y, c.z)) return std::nullopt;
    return c;
}

engine::Vec3 CellSpot(const MakeCube& b, Cell c) {
    return engine::Vec3(b.CaleLocPointX(c.x, c.z), b.CaleLocPointY(c.y),
                        -b.MasterStepZ * static_cast<float>(c.z - 4));
}

char BackgroundLetter(int background) {
    return background >= 1 && background <= 4 ? static_cast<char>('A' + background) : 'A';
}

} // namespace game
