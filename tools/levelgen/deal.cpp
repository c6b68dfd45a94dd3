#include "deal.h"

#include "engine/core/runtime.h"
#include "engine/prefs/prefs.h"
#include "game/board/make_cube.h"

namespace levelgen {

// A bare runtime: "MjMast" and a fresh "Scripts" with the board for every deal. Without the
// game's content there are no tile objects; the grids are all the deal needs.
struct Dealer::Game {
    engine::MemoryPrefs prefs;
    engine::Runtime rt{prefs};
    engine::Object* mast = nullptr;
    Game() {
        rt.log().echo = false;
        mast = &rt.create("MjMast");
    }
};

Dealer::Dealer() : game_(std::make_unique<Game>()) {}
Dealer::~Dealer() = default;

Deal Dealer::deal(std::string_view layout, uint32_t seed) {
    using game::MakeCube;
    engine::Runtime& rt = game_->rt;
    engine::Object& scripts = rt.create("Scripts");
    MakeCube& board = scripts.add<MakeCube>();
    rt.random().seed(seed);
    board.StartLayout(layout);
    // The level's first frame runs the first reshuffle run (its RepTime is 0.01 s).
    for (int i = 0; i < 10 && !board.StartAniFalg; ++i) rt.frame(0.02f);
    Deal d;
    for (int z = 0; z < MakeCube::DefMaxZ; ++z)
        for (int y = 0; y < MakeCube::DefMaxY; ++y)
            for (int x = 0; x < MakeCube::DefMaxX; ++x)
                if (board.childCubeObjIdx(x, y, z) > 0) {
                    d.cells.push_back({x, y, z});
                    d.faces.push_back(board.childCubeObjType(x, y, z));
                }
    d.free = board.MaskCanbeSelect();
    d.pairs = board.CheckAllEnPair();
    rt.destroy(&scripts);
    rt.frame(0.0f); // destroys take effect at the end of a frame
    return d;
}

} // namespace levelgen
