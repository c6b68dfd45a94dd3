/*
 * Plays a level in a private engine runtime, frame by frame, until the play script accepts
 * touches, then projects each tile's face through the camera and returns the median width. The
 * level reaches the scene through static fields of the menu script, so a call leaves them changed
 * after its runtime is gone.
 */
#include "view.h"

#include "content/content.h"
#include "engine/core/runtime.h"
#include "engine/prefs/prefs.h"
#include "engine/render/camera.h"
#include "game/board/board_query.h"
#include "game/board/make_cube.h"
#include "game/menu/menu_script.h"
#include "game/play/play_script.h"
#include "game/play/tap_assist.h"

#include <algorithm>
#include <vector>

namespace levelgen {

double start_face_width(int level, int width, int height) {
    engine::MemoryPrefs prefs;
    engine::Runtime rt{prefs};
    rt.log().echo = false;
    rt.random().seed(7);
    rt.screen().width = width;
    rt.screen().height = height;
    rt.system().fixedDate = true;
    game::MenuScript::SelLevelC = level;
    game::MenuScript::SelStyle = 0;
    content::registerAll(rt);
    rt.loadScene("MainGame");
    constexpr float kFrame = 1.0f / 60.0f;
    // Until the tiles have flown in and the play screen takes taps, then a little longer.
    for (int i = 0; i < 1200; ++i) {
        // Waits at most 1200 frames, 20 simulated seconds; if touches are still off by then,
        // measuring goes ahead regardless.
        rt.frame(kFrame);
        engine::Object* o = rt.find("GameManager");
        const auto* p = o ? o->get<game::PlayScript>() : nullptr;
        if (p && p->EnableTouchFlag) break;
    }
    for (int i = 0; i < 24; ++i) rt.frame(kFrame);
    engine::Object* scripts = rt.find("Scripts");
    engine::Object* camera = rt.find("Main Camera");
    // Zero means no measurement: a missing object, component or tile face.
    if (!scripts || !camera) return 0;
    const auto* board = scripts->get<game::MakeCube>();
    const auto* cam = camera->get<engine::Camera>();
    if (!board || !cam) return 0;
    std::vector<double> widths;
    for (const game::BoardTile& t : game::BoardTiles(*board)) {
        if (!t.object) continue;
        const engine::Vec4 r = game::TileFaceOnScreen(*board, *cam, *t.object);
        widths.push_back(r.z - r.x);
    }
    if (widths.empty()) return 0;
    std::sort(widths.begin(), widths.end());
    // With an even count this takes the upper middle: of four widths, index 2, the third smallest.
    return widths[widths.size() / 2];
}

} // namespace levelgen
