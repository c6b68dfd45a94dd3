// A board on a bare runtime: the board's content, "MjMast" at the origin and "Scripts" with
// the board, plus helpers to lay out small boards, set faces and pick tiles.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "content/content.h"
#include "engine/core/runtime.h"
#include "engine/prefs/prefs.h"
#include "engine/render/renderers.h"
#include "game/board/board_query.h"
#include "game/board/make_cube.h"
#include "game/menu/menu_script.h"
#include "game/play/play_script.h"
#include "harness/game_harness.h"

namespace board_test {

using game::MakeCube;

struct Cell {
    int x = 0, y = 0, z = 0;
    bool operator==(const Cell&) const = default;
    bool operator<(const Cell& o) const {
        return z != o.z ? z < o.z : y != o.y ? y < o.y : x < o.x;
    }
};

inline std::ostream& operator<<(std::ostream& os, const Cell& c) {
    return os << "[" << c.x << ", " << c.y << ", " << c.z << "]";
}

// Twelve tiles in three rows of four, all free (three empty columns between neighbours).
inline constexpr const char* kOpen12 = "x...x...x...x-.............-x...x...x...x-............."
                                       "-x...x...x...x/z";
// The example layout of the decoder: six tiles on layer 0, two on layer 1.
inline constexpr const char* kExample = "x.x.x-.....-x.x.x/.x.x.-.....-...../z";

class BoardTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testing_harness::resetProcessStatics(); // the statics outlive a board
        rt.log().echo = false;
        rt.random().seed(20261223);
        content::registerPictures(rt);
        content::registerMeshes(rt);
        content::registerBoardContent(rt);
        mast = &rt.create("MjMast");
        scripts = &rt.create("Scripts");
        board = &scripts->add<MakeCube>();
    }
    void TearDown() override { testing_harness::resetProcessStatics(); }

    // Replaces the board (and everything else in the runtime) by a fresh one.
    void freshBoard() {
        for (engine::Object* o : rt.objects()) rt.destroy(o);
        rt.frame(0.0f);                         // destroys take effect at the end of a frame
        testing_harness::resetProcessStatics(); // the statics outlive a board
        mast = &rt.create("MjMast");
        scripts = &rt.create("Scripts");
        board = &scripts->add<MakeCube>();
    }

    void frames(int n, float dt) {
        for (int i = 0; i < n; ++i) rt.frame(dt);
    }
    bool settled() const {
        return MakeCube::StartAniFinalFlag && board->MoveTime <= 0.0f &&
               MakeCube::BusyTime <= 0.0f && MakeCube::RepTime <= 0.0f &&
               board->MaskCanbeSelectTime <= 0.0f;
    }
    // Starts a level from a layout and runs until the tiles rest and picks are taken.
    void startAndSettle(std::string_view layout, float dt = 0.05f) {
        board->StartLayout(layout);
        for (int i = 0; i < 2000 && !settled(); ++i) rt.frame(dt);
        ASSERT_TRUE(settled());
    }
    // A board without tile objects: the layout's tiles numbered in creation order, with faces.
    void place(std::string_view layout, const std::vector<int>& faces) {
        board->CopyLevelLayout(layout);
        size_t k = 0;
        for (int z = 0; z < MakeCube::DefMaxZ; ++z)
            for (int y = 1; y < MakeCube::DefMaxY; ++y)
                for (int x = 1; x < MakeCube::DefMaxX; ++x) {
                    if (board->childCubeObjLoc(x, y, z) != game::kCellTile) continue;
                    ASSERT_LT(k, faces.size());
                    board->childCubeObjIdx(x, y, z) = static_cast<int>(k) + 1;
                    board->childCubeObjType(x, y, z) = faces[k++];
                }
        ASSERT_EQ(k, faces.size());
    }
    // Cells holding a tile, in scan order.
    std::vector<Cell> tiles() const {
        std::vector<Cell> out;
        for (int z = 0; z < MakeCube::DefMaxZ; ++z)
            for (int y = 0; y < MakeCube::DefMaxY; ++y)
                for (int x = 0; x < MakeCube::DefMaxX; ++x)
                    if (board->childCubeObjIdx(x, y, z) > 0) out.push_back({x, y, z});
        return out;
    }
    void setFaces(const std::vector<int>& faces) {
        const auto cells = tiles();
        ASSERT_EQ(cells.size(), faces.size());
        for (size_t i = 0; i < cells.size(); ++i) face(cells[i]) = faces[i];
    }
    int& face(Cell c) { return board->childCubeObjType(c.x, c.y, c.z); }
    int& loc(Cell c) { return board->childCubeObjLoc(c.x, c.y, c.z); }
    int& idx(Cell c) { return board->childCubeObjIdx(c.x, c.y, c.z); }
    engine::Object* tileAt(Cell c) const {
        const int i = board->childCubeObjIdx(c.x, c.y, c.z);
        return i > 0 ? board->childCubeObj[static_cast<size_t>(i)].get() : nullptr;
    }
    std::string nameAt(Cell c) const {
        engine::Object* o = tileAt(c);
        return o ? o->name : std::string();
    }
    static std::string cellName(int number, Cell c) {
        return game::TileName(number, {c.x, c.y, c.z});
    }
    // Taps a tile through the message the play screen sends.
    void pick(Cell c) { rt.send(scripts, "SeledObject", nameAt(c)); }
    const engine::Material* material(engine::Object* o, size_t i) const {
        auto* r = o ? o->get<engine::MeshRenderer>() : nullptr;
        return r && r->materials.size() > i ? r->materials[i].get() : nullptr;
    }
    std::string materialPath(engine::Object* o, size_t i) const {
        const engine::Material* m = material(o, i);
        return m ? m->path : std::string("(none)");
    }

    engine::MemoryPrefs prefs;
    engine::Runtime rt{prefs};
    engine::Object* mast = nullptr;
    engine::Object* scripts = nullptr;
    MakeCube* board = nullptr;
};

} // namespace board_test
