// Shared by the board's fuzz targets: a bare runtime with the few templates the board
// instantiates.
#pragma once

#include <string>

#include "engine/core/runtime.h"
#include "engine/prefs/prefs.h"
#include "engine/render/renderers.h"
#include "fuzz_check.h"
#include "game/board/make_cube.h"
#include "game/play/play_script.h"
#include "harness/process_statics.h"

namespace fuzz {

// A runtime kept for the whole run. Every input starts from a fresh board: all objects of the
// previous input are destroyed and the board's statics are back at their initial values, so a
// crash replays from its input alone.
class BoardRig {
  public:
    BoardRig() {
        rt.log().echo = false;
        engine::Resources& res = rt.resources();
        // The tile carries a mesh renderer whose materials the board sets; the others are
        // plain objects. Missing materials read as none, which the board allows.
        res.addTemplate("Mjbox/MjBox_Space", [](engine::Runtime& r) -> engine::Object& {
            engine::Object& o = r.create("MjBox_Space");
            o.add<engine::MeshRenderer>();
            return o;
        });
        for (const char* path : {"MjBox/MjboxMask", "MjBox/MjboxHint", "Playing/MySelectedWave"})
            res.addTemplate(
                path, [path](engine::Runtime& r) -> engine::Object& { return r.create(path); });
    }

    game::MakeCube& Fresh(uint32_t seed = 20261223) {
        for (engine::Object* o : rt.objects()) rt.destroy(o);
        rt.frame(0.0f);   // destroys take effect at the end of a frame
        rt.log().clear(); // the lines of this input alone
        testing_harness::resetProcessStatics();
        rt.random().seed(seed);
        rt.create("MjMast");
        scripts = &rt.create("Scripts");
        board = &scripts->add<game::MakeCube>();
        return *board;
    }

    // Runs frames until the start is over and picks are taken, or the frames run out.
    bool Settle(int frames, float dt) {
        for (int i = 0; i < frames && !Settled(); ++i) rt.frame(dt);
        return Settled();
    }
    bool Settled() const {
        using game::MakeCube;
        return MakeCube::StartAniFinalFlag && board->MoveTime <= 0.0f &&
               MakeCube::BusyTime <= 0.0f && MakeCube::RepTime <= 0.0f &&
               board->MaskCanbeSelectTime <= 0.0f;
    }

    engine::MemoryPrefs prefs;
    engine::Runtime rt{prefs};
    engine::Object* scripts = nullptr;
    game::MakeCube* board = nullptr;
};

} // namespace fuzz
