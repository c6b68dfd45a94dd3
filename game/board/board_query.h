// What the board knows, asked from outside it: the tiles standing and which of them are free,
// the tile names "MJ:<number>:<x>:<y>:<z>" (written and read back), the spot of a cell in
// space, the board's step sizes and the letter of a background.
//
// The bot, the browser tests' query, the play view's fit and the tests use these instead of
// reading the grids on their own, so the board's rules stand in one place.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/math.h"

namespace game {

class MakeCube;

// World units per column, row and layer of the board. A tile covers two columns, two rows
// and one layer.
inline constexpr float kColumnStep = 0.1326f;
inline constexpr float kRowStep = 0.153f;
inline constexpr float kLayerStep = 0.1734f;

// A cell of the board's grids: column, row, layer.
struct Cell {
    int x = 0, y = 0, z = 0;
    bool operator==(const Cell&) const = default;
};

// A tile standing on the board.
struct BoardTile {
    Cell cell;
    int number = 0;                   // its tile number (its element of childCubeObj)
    int face = 0;                     // its face number
    bool free = false;                // it can be picked: the board's free-tile rule
    engine::Object* object = nullptr; // null while the tile is not created
};

// Every tile on the board, in the board's scan order: z outermost, then y, then x, y and x
// from 1, within the live extents.
std::vector<BoardTile> BoardTiles(const MakeCube& board);
// The free tiles among them that stand as objects.
std::vector<BoardTile> FreeTiles(const MakeCube& board);

// The names a board's tiles start with; other objects under "MjMast" do not.
inline constexpr std::string_view kTileNamePrefix = "MJ:";
inline bool IsTileName(std::string_view name) {
    return name.substr(0, kTileNamePrefix.size()) == kTileNamePrefix;
}
// Writes "MJ:<number>:<x>:<y>:<z>" into `out` (reusing its storage).
void WriteTileName(std::string& out, int number, Cell c);
std::string TileName(int number, Cell c);
// The cell of a tile name: the fields after its second, third and fourth ':' are one or two
// digits each and name a cell of the grid. The text before them is not read (the board takes
// only names of objects it finds, see MakeCube::SeledObject).
std::optional<Cell> TileCell(std::string_view name);

// Where the board stands the tile of a cell, with "MjMast" at the origin.
engine::Vec3 CellSpot(const MakeCube& board, Cell c);

} // namespace game
