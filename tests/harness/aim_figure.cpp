/*
 * Opens a level in a driven game, finds for each free tile the middle of what the camera shows of
 * it, and scatters random taps around that point to count which tile each one picks. The taps are
 * only asked about, not fed as input: no frame runs once the start view has settled, so they are
 * all judged at the same moment. Lengths in the setup are CSS pixels and are multiplied by the
 * pixel ratio before they meet screen coordinates.
 */
#include "harness/aim_figure.h"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "game/board/board_query.h"
#include "game/board/make_cube.h"
#include "game/menu/menu_script.h"
#include "game/play/play_script.h"
#include "game/play/tap_assist.h"

namespace testing_harness {

using engine::Vec2;
using engine::Vec4;

namespace {

// The centre of the part of a tile's face that the view shows: the mean of the points of a fine
// grid over its face whose rays reach the tile. False when no such point is left.
bool visibleFaceCentre(engine::Runtime& rt, const engine::Camera& cam, const game::MakeCube& board,
                       const engine::Object& tile, Vec2& out) {
    constexpr int kGrid = 9;
    const Vec4 r = game::TileFaceOnScreen(board, cam, tile);
    Vec2 sum(0.0f);
    int n = 0;
    for (int i = 0; i < kGrid; ++i)
        for (int j = 0; j < kGrid; ++j) {
            // Samples sit at cell centres, so none lies on the rectangle's edge: a face from x = 0
            // to 90 is sampled at 5, 15 and so on up to 85.
            const Vec2 p(r.x + (r.z - r.x) * (i + 0.5f) / kGrid,
                         r.y + (r.w - r.y) * (j + 0.5f) / kGrid);
            engine::RaycastHit hit;
            if (engine::raycast(rt, cam.screenPointToRay(p), game::PlayScript::kPickDistance,
                                hit) &&
                hit.object == &tile) {
                sum += p;
                ++n;
            }
        }
    // Without this the mean would divide by zero; `out` is left untouched.
    if (n == 0) return false;
    out = sum / static_cast<float>(n);
    return true;
}

} // namespace

AimLevel MeasureAim(GameHarness& g, int level, const AimSetup& setup, std::mt19937& random) {
    AimLevel result;
    // The reset comes first so that it cannot undo the level and style chosen next.
    resetProcessStatics();
    game::MenuScript::SelLevelC = level;
    game::MenuScript::SelStyle = 0;
    // The defaults give 390 * 3 by 844 * 3, a screen of 1170 x 2532 pixels, set before the boot so
    // the scene starts at that size.
    g.resize(static_cast<int>(setup.cssWidth * setup.pixelRatio),
             static_cast<int>(setup.cssHeight * setup.pixelRatio), setup.pixelRatio);
    g.boot("MainGame");
    g.step(1);
    for (int i = 0; i < 900 && !(g.play() && g.play()->EnableTouchFlag); ++i) g.step(1);
    if (!g.play() || !g.play()->EnableTouchFlag) return result;
    g.run(0.4f); // the start view settles
    result.opened = true;

    game::MakeCube& board = *g.board();
    const auto& cam = *g.find("Main Camera")->get<engine::Camera>();
    std::vector<float> widths;
    for (const game::BoardTile& t : game::BoardTiles(board))
        if (t.object) {
            const Vec4 r = game::TileFaceOnScreen(board, cam, *t.object);
            widths.push_back((r.z - r.x) / setup.pixelRatio);
        }
    if (!widths.empty()) {
        // Only the middle element has to be in place, so a full sort is not needed. An even count
        // takes the upper middle: 10, 20, 30, 40 gives index 2, which is 30.
        std::nth_element(widths.begin(), widths.begin() + widths.size() / 2, widths.end());
        result.medianFaceCss = widths[widths.size() / 2];
    }

    const std::vector<game::BoardTile> free = game::FreeTiles(board);
    std::unordered_set<const engine::Object*> freeObjects;
    for (const game::BoardTile& t : free) freeObjects.insert(t.object);
    result.freeTiles = static_cast<int>(free.size());
    std::normal_distribution<float> offset(0.0f, setup.sigmaCss * setup.pixelRatio);
    for (const game::BoardTile& t : free) {
        Vec2 aim;
        if (!visibleFaceCentre(g.rt, cam, board, *t.object, aim)) {
            // A hidden tile gets no taps, so the shares cover only tiles with a visible point.
            ++result.hiddenTiles;
            continue;
        }
        for (int k = 0; k < setup.tapsPerTile; ++k) {
            // Two statements fix the order of the draws; as arguments of one call their order
            // would be up to the compiler, and one seed could give different taps.
            const float dx = offset(random);
            const float dy = offset(random);
            const Vec2 p = aim + Vec2(dx, dy);
            // A control on top takes the tap, as the play screen lets it.
            const engine::Object* picked =
                engine::uiObjectAt(g.rt, p) ? nullptr : game::TileForTap(g.rt, cam, &board, p);
            if (picked == t.object)
                ++result.count.aimed;
            else if (picked && freeObjects.count(picked)) {
                ++result.count.other;
                // The plain ray is cast again to tell a finger that landed on the other tile from
                // a pick that chose it although the ray did not reach it first.
                engine::RaycastHit hit;
                if (engine::raycast(g.rt, cam.screenPointToRay(p), game::PlayScript::kPickDistance,
                                    hit) &&
                    hit.object == picked)
                    ++result.count.otherOnItsFace;
            } else
                ++result.count.neither;
        }
    }
    return result;
}

} // namespace testing_harness
