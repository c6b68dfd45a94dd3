// The browser tests' query (see web_test_hooks.h). Read-only: it looks at the running game
// between frames and changes nothing.
#include "app/web_test_hooks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "game/board/board_feedback.h"
#include "game/board/board_query.h"
#include "game/board/make_cube.h"
#include "game/play/play_script.h"
#include "game/play/tap_assist.h"
#include "game/view/camera_proc.h"

namespace app {

namespace {

// Null until installTestHooks runs; while it is null, both exported queries answer the plain JSON
// text null. The pointer is borrowed, so the Runtime has to stay alive as long as the page can
// still ask.
engine::Runtime* g_rt = nullptr;
std::string g_canvas;

std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (const char c : s) {
        // Where char is signed, a UTF-8 byte such as 0xE4 is negative and would pass the test for
        // control bytes below; the cast prevents that.
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", u);
            out += buf;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// Between the page's CSS pixels (y down, whole pixels as touch events carry them) and the
// game's screen pixels (y up), the way the page converts its events.
struct View {
    double cssWidth = 0.0, cssHeight = 0.0;
    int width = 0, height = 0;

    // Screen pixels per CSS pixel: a width of 1688 over 844 CSS pixels gives 2. A CSS size of zero
    // gives 1, so the conversions still have a usable factor.
    double sx() const { return cssWidth > 0.0 ? width / cssWidth : 1.0; }
    double sy() const { return cssHeight > 0.0 ? height / cssHeight : 1.0; }
    // The y axis flips here and flips back in cssY. With a height of 780 and a factor of 2, CSS y
    // 100 becomes 780 - 200 = 580, and cssY(580) is 100 again.
    engine::Vec2 toScreen(int x, int y) const {
        return engine::Vec2(static_cast<float>(x * sx()), static_cast<float>(height - y * sy()));
    }
    double cssX(float screenX) const { return screenX / sx(); }
    double cssY(float screenY) const { return (height - screenY) / sy(); }
};

// Measured afresh for each query, so a canvas that changed size between two queries is converted
// with its current factors.
View currentView(engine::Runtime& rt) {
    View v;
    emscripten_get_element_css_size(g_canvas.c_str(), &v.cssWidth, &v.cssHeight);
    v.width = rt.screen().width;
    v.height = rt.screen().height;
    return v;
}

// Climbs the parent chain from `o`. A null `o` gives false, so a point where no control was found
// never counts as reaching `root`.
bool isOrUnder(const engine::Object* o, const engine::Object* root) {
    for (; o; o = o->parent())
        if (o == root) return true;
    return false;
}

// What a tap at a CSS point would reach: the control that takes it, else the object its picking
// ray hits on the play screen.
std::string probeJson(engine::Runtime& rt, const View& view, const std::string& point) {
    int x = 0, y = 0;
    if (std::sscanf(point.c_str(), "@%d,%d", &x, &y) != 2) return "null";
    const engine::Vec2 screen = view.toScreen(x, y);
    engine::Object* ui = engine::uiObjectAt(rt, screen);
    std::string hitName, pickName;
    engine::Object* manager = rt.find("GameManager");
    auto* play = manager ? manager->get<game::PlayScript>() : nullptr;
    engine::Object* camObj = play ? play->_camPlayer.get() : nullptr;
    if (const auto* cam = camObj ? camObj->get<engine::Camera>() : nullptr) {
        engine::RaycastHit hit;
        if (engine::raycast(rt, cam->screenPointToRay(screen), play->_fDistance, hit))
            hitName = hit.object->name;
        // What a tap there gives the board (the tile it lands on or the nearest free one).
        engine::Object* scripts = rt.find("Scripts");
        if (engine::Object* o = game::TileForTap(
                rt, *cam, scripts ? scripts->get<game::MakeCube>() : nullptr, screen))
            pickName = o->name;
    }
    auto orNull = [](const std::string& n) { return n.empty() ? std::string("null") : quoted(n); };
    return "{\"ui\":" + (ui ? quoted(ui->name) : std::string("null")) +
           ",\"hit\":" + orNull(hitName) + ",\"pick\":" + orNull(pickName) + "}";
}

std::string pathOf(const engine::Object& o) {
    std::string p = o.name;
    for (const engine::Object* up = o.parent(); up; up = up->parent()) p = up->name + "/" + p;
    return p;
}

// A control's rectangle in CSS pixels and whether a tap at its centre reaches it.
std::string rectJson(engine::Runtime& rt, const View& view, const engine::Object& o,
                     const engine::UiRect& r) {
    const engine::Vec4 s = r.screenRect(); // x0, y0, x1, y1; y up
    const double left = view.cssX(s.x), right = view.cssX(s.z);
    const double top = view.cssY(s.w), bottom = view.cssY(s.y);
    const int cx = static_cast<int>(std::lround((left + right) / 2));
    const int cy = static_cast<int>(std::lround((top + bottom) / 2));
    const bool onScreen = cx >= 0 && cy >= 0 && cx < view.cssWidth && cy < view.cssHeight;
    const bool reached = onScreen && isOrUnder(engine::uiObjectAt(rt, view.toScreen(cx, cy)), &o);
    std::ostringstream out;
    out << "\"rect\":[" << left << "," << top << "," << right << "," << bottom << "],"
        << "\"centre\":[" << cx << "," << cy << "],\"top\":" << (reached ? "true" : "false");
    return out.str();
}

// "#controls": every control that takes presses on every canvas (buttons and scrollbars that
// are interactable), "#texts": every shown text control; by path, in drawing order.
std::string listJson(engine::Runtime& rt, const View& view, const std::string& what) {
    std::ostringstream out;
    out << "[";
    bool first = true;
    for (engine::Canvas* c : engine::Canvas::all(rt))
        engine::forEachUiObject(*c, [&](engine::Object& o) {
            std::string entry;
            if (what == "#controls") {
                const auto* b = o.get<engine::Button>();
                const auto* bar = o.get<engine::Scrollbar>();
                const auto* r = o.get<engine::UiRect>();
                if (!r || !((b && b->enabled && b->interactable) ||
                            (bar && bar->enabled && bar->interactable)))
                    return;
                entry = rectJson(rt, view, o, *r);
            } else {
                const auto* t = o.get<engine::Text>();
                if (!t || !t->enabled || t->text.empty()) return;
                entry = "\"text\":" + quoted(t->text);
                if (!t->fallbackText.empty()) entry += ",\"fallback\":" + quoted(t->fallbackText);
            }
            out << (first ? "" : ",") << "{\"path\":" << quoted(pathOf(o)) << "," << entry << "}";
            first = false;
        });
    out << "]";
    return out.str();
}

std::string tilesJson(engine::Runtime& rt, const View& view);

std::string objectJson(engine::Runtime& rt, const View& view, const std::string& path) {
    if (!path.empty() && path[0] == '@') return probeJson(rt, view, path);
    if (path == "#controls" || path == "#texts") return listJson(rt, view, path);
    if (path == "#tiles") return tilesJson(rt, view);
    engine::Object* o = rt.find(path);
    if (!o) return "null";
    std::ostringstream out;
    out << "{";
    if (const auto* r = o->get<engine::UiRect>()) {
        out << rectJson(rt, view, *o, *r);
    } else {
        out << "\"rect\":null";
    }
    if (const auto* t = o->get<engine::Text>()) out << ",\"text\":" << quoted(t->text);
    out << "}";
    return out.str();
}

struct TapPoint {
    int x = 0, y = 0;
};

// A whole CSS pixel on the tile whose picking ray hits the tile itself and no button: the
// middle of the tile if it is visible there, else another point of its face; with `anywhere`,
// also any point of a finer grid over the face (a tile partly behind others).
std::optional<TapPoint> tapPointOf(engine::Runtime& rt, const View& view, const engine::Camera& cam,
                                   float distance, engine::Object& tile, bool anywhere = false) {
    const auto* box = tile.get<engine::BoxCollider>();
    if (!box) return std::nullopt;
    const engine::Mat4 toWorld = tile.localToWorld();
    auto at = [&](float ox, float oy) -> std::optional<TapPoint> {
        const engine::Vec3 local =
            box->center + engine::Vec3(ox * box->size.x, oy * box->size.y, 0.0f);
        const engine::Vec3 world = engine::Vec3(toWorld * engine::Vec4(local, 1.0f));
        const engine::Vec3 s = cam.worldToScreenPoint(world);
        if (s.z <= 0.0f) return std::nullopt;
        const TapPoint p{static_cast<int>(std::lround(view.cssX(s.x))),
                         static_cast<int>(std::lround(view.cssY(s.y)))};
        if (p.x < 0 || p.y < 0 || p.x >= view.cssWidth || p.y >= view.cssHeight)
            return std::nullopt;
        const engine::Vec2 screen = view.toScreen(p.x, p.y);
        if (engine::uiObjectAt(rt, screen)) return std::nullopt;
        engine::RaycastHit hit;
        if (engine::raycast(rt, cam.screenPointToRay(screen), distance, hit) && hit.object == &tile)
            return p;
        return std::nullopt;
    };
    static constexpr float kOffsets[][2] = {{0, 0},        {0.25f, 0},    {-0.25f, 0},
                                            {0, 0.25f},    {0, -0.25f},   {0.3f, 0.3f},
                                            {-0.3f, 0.3f}, {0.3f, -0.3f}, {-0.3f, -0.3f}};
    for (const auto& off : kOffsets)
        if (auto p = at(off[0], off[1])) return p;
    if (anywhere)
        for (int i = -4; i <= 4; ++i)
            for (int j = -4; j <= 4; ++j)
                if (auto p = at(0.11f * static_cast<float>(i), 0.11f * static_cast<float>(j)))
                    return p;
    return std::nullopt;
}

std::string pairJson(engine::Runtime& rt, const View& view, game::MakeCube& board,
                     game::PlayScript& play, const std::string& selected) {
    engine::Object* camObj = play._camPlayer.get();
    const engine::Camera* cam = camObj ? camObj->get<engine::Camera>() : nullptr;
    if (!cam) return "null";
    // Only free tiles are considered, and the search stops at the first pair with equal faces and
    // a tap point each.
    const std::vector<game::BoardTile> tiles = game::FreeTiles(board);
    std::vector<std::optional<TapPoint>> points(tiles.size());
    // Tells a tile not examined yet from one examined without success, since both have an empty
    // entry in `points`. Each tile is therefore tested at most once, however many partners it is
    // compared with.
    std::vector<bool> tried(tiles.size(), false);
    auto point = [&](size_t i) -> const std::optional<TapPoint>& {
        if (!tried[i]) {
            points[i] = tapPointOf(rt, view, *cam, play._fDistance, *tiles[i].object);
            tried[i] = true;
        }
        return points[i];
    };
    // Dereferences the tap point, so it may be called only for a tile whose point(i) is known to
    // be set.
    auto entry = [&](size_t i) {
        const TapPoint p = *point(i);
        const game::BoardTile& t = tiles[i];
        return "{\"name\":" + quoted(t.object->name) + ",\"cell\":[" + std::to_string(t.cell.x) +
               "," + std::to_string(t.cell.y) + "," + std::to_string(t.cell.z) +
               "],\"x\":" + std::to_string(p.x) + ",\"y\":" + std::to_string(p.y) + "}";
    };
    // The highlighted first pick and its partner come first.
    std::vector<size_t> order;
    // With tiles A, B, C and C selected, the order becomes C, A, B. If the selected tile has no
    // partner that can be tapped, the search simply goes on to pairs among the others.
    for (size_t i = 0; i < tiles.size(); ++i)
        if (!selected.empty() && tiles[i].object->name == selected)
            order.insert(order.begin(), i);
        else
            order.push_back(i);
    for (size_t a = 0; a < order.size(); ++a) {
        const size_t i = order[a];
        for (size_t b = a + 1; b < order.size(); ++b) {
            const size_t j = order[b];
            // Faces are compared first because it is cheap; the projections and ray casts in
            // point() run only for tiles that match.
            if (tiles[i].face != tiles[j].face) continue;
            if (point(i) && point(j)) return "[" + entry(i) + "," + entry(j) + "]";
        }
    }
    return "null";
}

// Tiles that a tap can reach, free ones or blocked ones (at most `limit`): each with its face and
// a tap point as the pair's.
std::string tapTilesJson(engine::Runtime& rt, const View& view, game::MakeCube& board,
                         game::PlayScript& play, bool free, size_t limit) {
    engine::Object* camObj = play._camPlayer.get();
    const engine::Camera* cam = camObj ? camObj->get<engine::Camera>() : nullptr;
    std::ostringstream out;
    out << "[";
    size_t n = 0;
    if (cam)
        for (const game::BoardTile& t : game::BoardTiles(board)) {
            if (n >= limit) break;
            if (t.free != free || !t.object) continue;
            const std::optional<TapPoint> p =
                tapPointOf(rt, view, *cam, play._fDistance, *t.object, !free);
            if (!p) continue;
            out << (n++ ? "," : "") << "{\"name\":" << quoted(t.object->name)
                << ",\"face\":" << t.face << ",\"x\":" << p->x << ",\"y\":" << p->y << "}";
        }
    out << "]";
    return out.str();
}

// "#tiles": the free tiles and up to 64 blocked ones that a tap reaches, null off the play
// screen.
std::string tilesJson(engine::Runtime& rt, const View& view) {
    engine::Object* manager = rt.find("GameManager");
    engine::Object* scripts = rt.find("Scripts");
    auto* play = manager ? manager->get<game::PlayScript>() : nullptr;
    auto* board = scripts ? scripts->get<game::MakeCube>() : nullptr;
    if (!play || !board) return "null";
    return "{\"free\":" + tapTilesJson(rt, view, *board, *play, true, 1000) +
           ",\"blocked\":" + tapTilesJson(rt, view, *board, *play, false, 64) + "}";
}

// What the board's feedback shows: the raised pick, the shaking blocked tile, the two flashing
// tiles of a mismatch, and the seconds left of the shake and the flash.
std::string feedbackJson(engine::Object& scripts) {
    const auto* f = scripts.get<game::BoardFeedback>();
    if (!f) return "null";
    auto name = [](const std::string& n) { return n.empty() ? std::string("null") : quoted(n); };
    std::ostringstream out;
    out << "{\"picked\":" << name(f->Picked) << ",\"shaking\":" << name(f->Shaking)
        << ",\"shakeLeft\":" << f->ShakeLeft << ",\"flashing\":[" << name(f->Flashing0) << ","
        << name(f->Flashing1) << "],\"flashLeft\":" << f->FlashLeft << "}";
    return out.str();
}

// The play view: the fit it returns to, whether it follows the board and is easing, and the CSS
// box (left, top, right, bottom) of the faces of the tiles left.
std::string viewJson(const View& view, game::MakeCube& board, engine::Object* camera) {
    const auto* rig = camera ? camera->get<game::CameraProc>() : nullptr;
    const auto* cam = camera ? camera->get<engine::Camera>() : nullptr;
    if (!rig || !cam) return "null";
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const game::BoardTile& t : game::BoardTiles(board)) {
        if (!t.object) continue;
        const engine::Vec4 r = game::TileFaceOnScreen(board, *cam, *t.object);
        x0 = std::min(x0, r.x), y0 = std::min(y0, r.y), x1 = std::max(x1, r.z),
        y1 = std::max(y1, r.w);
    }
    std::ostringstream out;
    out << "{\"fit\":[" << rig->FitPosition.x << "," << rig->FitPosition.y << ","
        << rig->FitPosition.z << "],\"atFit\":" << (rig->AtFit() ? "true" : "false")
        << ",\"follows\":" << (rig->FollowFit ? "true" : "false")
        << ",\"easing\":" << (rig->Resetting() ? "true" : "false") << ",\"extent\":["
        << view.cssX(x0) << "," << view.cssY(y1) << "," << view.cssX(x1) << "," << view.cssY(y0)
        << "]}";
    return out.str();
}

// The play screen's state; the free pair (the costliest part) only when `withPair`.
std::string playJson(engine::Runtime& rt, const View& view, bool withPair) {
    engine::Object* manager = rt.find("GameManager");
    engine::Object* scripts = rt.find("Scripts");
    auto* play = manager ? manager->get<game::PlayScript>() : nullptr;
    auto* board = scripts ? scripts->get<game::MakeCube>() : nullptr;
    if (!play || !board) return "null";
    using game::MakeCube;
    const bool busy = MakeCube::BusyTime > 0.0f || MakeCube::RepTime > 0.0f;
    const bool canPick =
        play->EnableTouchFlag && play->GameOverType == 0 && !busy && play->CheckRayTime < 0.0f;
    engine::Object* finalPanel = play->FinalPanelObj.get();
    const std::string selected = MakeCube::SeledCount == 1 ? board->SeledName0 : std::string();
    // Removed tiles fly towards the viewer for about a second, and a tap that meets one on its
    // way picks nothing (the board takes only tile names).
    int flying = 0;
    float flightLeft = 0.0f;
    for (size_t s = 0; s < board->childPreRemovedCubeIdx.size(); ++s)
        if (board->childPreRemovedCubeIdx[s] > 0 && board->childPreRemovedCubeTime[s] > 0.0f) {
            ++flying;
            flightLeft = std::max(flightLeft, board->childPreRemovedCubeTime[s]);
        }
    // The clock as the head-up display counts it: game seconds since the clock started.
    const float elapsed = play->StartRunFlag ? rt.time().time - play->StartRunTime : 0.0f;
    engine::Object* camera = play->CamManager.get();
    const engine::Vec3 cameraAt = camera ? camera->position() : engine::Vec3(0.0f);
    std::ostringstream out;
    out << "{\"level\":" << play->SelLevel0
        << ",\"input\":" << (play->EnableTouchFlag ? "true" : "false")
        << ",\"over\":" << play->GameOverType << ",\"busy\":" << (busy ? "true" : "false")
        << ",\"moving\":" << (board->MoveTime > 0.0f ? "true" : "false") << ",\"flying\":" << flying
        << ",\"flightLeft\":" << flightLeft << ",\"canPick\":" << (canPick ? "true" : "false")
        << ",\"final\":" << (finalPanel && finalPanel->activeInHierarchy() ? "true" : "false")
        << ",\"touches\":" << rt.input().touchCount() << ",\"tiles\":" << MakeCube::CardAmount
        << ",\"score\":" << game::PlayScript::CurrentScore
        << ",\"selected\":" << (selected.empty() ? "null" : quoted(selected))
        << ",\"hints\":" << game::PlayScript::HintCount
        << ",\"hintShown\":" << MakeCube::ShowHintTime << ",\"elapsed\":" << elapsed
        << ",\"clock\":" << quoted(play->FinalTimeFormatted) << ",\"camera\":[" << cameraAt.x << ","
        << cameraAt.y << "," << cameraAt.z << "]"
        << ",\"feedback\":" << feedbackJson(*scripts)
        << ",\"view\":" << viewJson(view, *board, camera);
    if (withPair) out << ",\"pair\":" << pairJson(rt, view, *board, *play, selected);
    out << "}";
    return out.str();
}

// The fields that open both answers: the scene, the frame and its time.
std::string frameJson(engine::Runtime& rt, const View& view) {
    // The object is left open on purpose: both callers append their own fields and the closing
    // brace.
    std::ostringstream out;
    out << "{\"scene\":" << quoted(rt.sceneName()) << ",\"frame\":" << rt.time().frameCount
        << ",\"time\":" << rt.time().time << ",\"delta\":" << rt.time().deltaTime
        << ",\"view\":{\"width\":" << view.cssWidth << ",\"height\":" << view.cssHeight << "}";
    return out.str();
}

} // namespace

void installTestHooks(engine::Runtime& rt, std::string canvasSelector) {
    // Stores only the address and runs no query, so it can be called before a scene is loaded. A
    // second call replaces both the runtime and the canvas.
    g_rt = &rt;
    g_canvas = std::move(canvasSelector);
    rt.log().write("web: test hooks on");
}

} // namespace app

extern "C" EMSCRIPTEN_KEEPALIVE const char* ts_test_frame() {
    // Static because the returned pointer must stay valid after the function returns. The next
    // call overwrites the text, so the caller has to copy it first; ccall does so for a "string"
    // result.
    static std::string answer;
    engine::Runtime* rt = app::g_rt;
    if (!rt) return "null";
    const app::View view = app::currentView(*rt);
    answer = app::frameJson(*rt, view) + ",\"play\":" + app::playJson(*rt, view, false) + "}";
    return answer.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* ts_test_query(const char* paths) {
    static std::string answer;
    engine::Runtime* rt = app::g_rt;
    if (!rt) return "null";
    const app::View view = app::currentView(*rt);
    std::ostringstream out;
    out << app::frameJson(*rt, view) << ",\"objects\":{";
    // A null argument counts as an empty list, and blank lines are skipped, so a trailing newline
    // adds no entry.
    std::istringstream lines(paths ? paths : "");
    bool first = true;
    for (std::string path; std::getline(lines, path);) {
        if (path.empty()) continue;
        // The key is the path exactly as asked, so the page can look up its answer by the same
        // string. A path given twice is written twice, and JSON.parse keeps the last.
        out << (first ? "" : ",") << app::quoted(path) << ":" << app::objectJson(*rt, view, path);
        first = false;
    }
    out << "},\"play\":" << app::playJson(*rt, view, true) << "}";
    answer = out.str();
    return answer.c_str();
}
