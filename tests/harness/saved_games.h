// A saved game as a level's deal leaves it: every cell of the level's layout holding a tile,
// tile numbers in scan order, the faces dealt in pairs. It fits its level, so the menu offers
// it as Continue.
#pragma once

#include <memory>

#include "game/board/make_cube.h"
#include "game/levels/layout_decoder.h"
#include "game/levels/level_tables.h"
#include "game/play/saved_game.h"

namespace testing_harness {

inline game::SavedGame DealtSavedGame(int level) {
    auto loc = std::make_unique<game::LocGrid>();
    const game::DecodedLayout d = game::DecodeLayout(game::LevelLayout(level), *loc);
    game::SavedGame g;
    g.level = level;
    g.hints = game::kHintsPerGame;
    int n = 0;
    for (int z = 0; z < d.DefMaxZ; ++z)
        for (int y = 0; y < d.DefMaxY; ++y)
            for (int x = 0; x < d.DefMaxX; ++x)
                if ((*loc)(x, y, z) == game::kCellTile) {
                    const int face = game::MakeCube::kFaceNumbers[static_cast<size_t>(n / 2 % 34)];
                    g.cells.push_back({x, y, z, game::kCellTile, n + 1, face});
                    ++n;
                }
    return g;
}

} // namespace testing_harness
