// A play screen driven through its real input path, for the tests of undo, restart, pause,
// the saved game and sound: taps at the screen points of tiles and controls.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "game/board/make_cube.h"
#include "game/menu/menu_script.h"
#include "game/play/play_extras.h"
#include "game/play/play_script.h"
#include "game/startup/start_script.h"
#include "harness/game_harness.h"

namespace play_extras_test {

using engine::Vec2;
using engine::Vec3;
using game::MakeCube;
using game::PlayExtras;
using game::PlayScript;

struct PlayFixture {
    testing_harness::GameHarness g;

    // Opens "MainGame" on a level straight away (as the level list would).
    void open(int level = 0) {
        game::MenuScript::SelLevelC = level;
        game::MenuScript::SelStyle = 0;
        game::StartScript::ResetFlags();
        MakeCube::ShowHintTime = 0.0f;
        MakeCube::BusyTime = 0.0f;
        g.boot("MainGame");
        g.step(1);
    }
    // Runs until input is open and the board has settled.
    bool untilPlaying(float seconds = 10.0f) {
        for (float t = 0.0f; t < seconds; t += 1.0f / 60.0f) {
            if (play().RunStep == 1007 && board().Settled() && play().EnableTouchFlag) {
                g.run(0.3f);
                return true;
            }
            g.step(1);
        }
        return false;
    }
    bool untilSettled(float seconds = 5.0f) {
        for (float t = 0.0f; t < seconds; t += 1.0f / 60.0f) {
            if (board().Settled()) return true;
            g.step(1);
        }
        return false;
    }
    MakeCube& board() { return *g.find("Scripts")->get<MakeCube>(); }
    PlayScript& play() { return *g.find("GameManager")->get<PlayScript>(); }
    PlayExtras& extras() { return *g.find("GameManager")->get<PlayExtras>(); }

    Vec2 screenPoint(engine::Object* o) {
        const Vec3 s =
            g.find("Main Camera")->get<engine::Camera>()->worldToScreenPoint(o->position());
        return Vec2(s.x, s.y);
    }
    Vec2 controlPoint(const std::string& path) {
        const engine::Vec4 r = g.find(path)->get<engine::UiRect>()->screenRect();
        return Vec2((r.x + r.z) / 2, (r.y + r.w) / 2);
    }
    // Taps a control of the play screen's row (Pbx_Undo, ...) or any control by path.
    void press(const std::string& nameOrPath) {
        const std::string path = nameOrPath.find('/') == std::string::npos
                                     ? "Panel/Canvas/PlayControls/" + nameOrPath
                                     : nameOrPath;
        g.tap(controlPoint(path));
        g.run(0.3f);
    }
    // True when a tap at the tile's screen point reaches that tile (nothing stands before it).
    bool reachable(engine::Object* o) {
        auto* cam = g.find("Main Camera")->get<engine::Camera>();
        engine::RaycastHit hit;
        return o && engine::raycast(g.rt, cam->screenPointToRay(screenPoint(o)), 20.0f, hit) &&
               hit.object == o;
    }
    // Two free tiles with the same face, by the board's own grids, that taps can reach.
    std::pair<engine::Object*, engine::Object*> freePair() {
        MakeCube& b = board();
        std::vector<std::array<int, 3>> free;
        for (int z = 0; z < MakeCube::DefMaxZ; ++z)
            for (int y = 1; y < MakeCube::DefMaxY; ++y)
                for (int x = 1; x < MakeCube::DefMaxX; ++x)
                    if (b.childCubeObjIdx(x, y, z) > 0 && b.CheckOneCanbeSelect(x, y, z))
                        free.push_back({x, y, z});
        auto tile = [&](const std::array<int, 3>& c) {
            return b.childCubeObj[static_cast<size_t>(b.childCubeObjIdx(c[0], c[1], c[2]))].get();
        };
        for (size_t i = 0; i < free.size(); ++i)
            for (size_t j = i + 1; j < free.size(); ++j) {
                auto [x1, y1, z1] = free[i];
                auto [x2, y2, z2] = free[j];
                if (b.childCubeObjType(x1, y1, z1) == b.childCubeObjType(x2, y2, z2) &&
                    reachable(tile(free[i])) && reachable(tile(free[j])))
                    return {tile(free[i]), tile(free[j])};
            }
        return {nullptr, nullptr};
    }
    // A tile the rule keeps (something lies on it or both sides are closed), or nullptr.
    engine::Object* blockedTile() {
        MakeCube& b = board();
        for (int z = 0; z < MakeCube::DefMaxZ; ++z)
            for (int y = 1; y < MakeCube::DefMaxY; ++y)
                for (int x = 1; x < MakeCube::DefMaxX; ++x)
                    if (b.childCubeObjIdx(x, y, z) > 0 && !b.CheckOneCanbeSelect(x, y, z) && z == 0)
                        if (engine::Object* o = b.childCubeObj[b.childCubeObjIdx(x, y, z)].get())
                            return o;
        return nullptr;
    }
    void tapTile(engine::Object* o) {
        g.tap(screenPoint(o));
        g.run(0.26f); // the picking lock
    }
    // Removes one free pair by two taps; false when none is free or the taps did not pair.
    bool pair() {
        auto [a, b] = freePair();
        if (!a || !b) return false;
        const int before = MakeCube::CardAmount;
        tapTile(a);
        tapTile(b);
        return MakeCube::CardAmount == before - 2;
    }
};

} // namespace play_extras_test
