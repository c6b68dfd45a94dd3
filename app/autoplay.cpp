#include "app/autoplay.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <coroutine>
#include <cstdarg>
#include <cstddef>
#include <deque>
#include <exception>
#include <string>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#define TS_HEAP_FROM_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TS_HEAP_FROM_ASAN 1
#endif
#endif
#ifdef TS_HEAP_FROM_ASAN
#if __has_include(<sanitizer/allocator_interface.h>)
#include <sanitizer/allocator_interface.h>
#else
// GCC's runtime has the call but its package ships no header for it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif
#else
#include <malloc.h>
#endif

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "game/backgrounds.h"
#include "game/board/board_query.h"
#include "game/board/make_cube.h"
#include "game/counts.h"
#include "game/menu/menu_script.h"
#include "game/play/play_script.h"
#include "game/tile_styles.h"

namespace app {

namespace {

using engine::Object;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
using game::MakeCube;

constexpr int kSlots = game::kLevelsPerPage; // previews per page of the level list

// The list's page buttons and where each one goes from a page (the list's own rules).
struct PageButton {
    const char* path;
    int (*after)(int page, int pages);
};
const std::array<PageButton, 4> kPageButtons = {{
    {"ControlPanel/PageFirst", [](int p, int) { return p < 10 ? 0 : p - 10; }},
    {"ControlPanel/PageLeft", [](int p, int n) { return p == 0 ? n - 1 : p - 1; }},
    {"ControlPanel/PageRight", [](int p, int n) { return p < n - 1 ? p + 1 : 0; }},
    {"ControlPanel/PageLast", [](int p, int n) { return p >= n - 11 ? n - 1 : p + 10; }},
}};

// The first button of a shortest way from one page to another.
const char* pageButtonTowards(int from, int to, int pages) {
    std::vector<int> first(static_cast<size_t>(pages), -1), seen(static_cast<size_t>(pages), 0);
    std::deque<int> queue{from};
    seen[static_cast<size_t>(from)] = 1;
    while (!queue.empty()) {
        const int p = queue.front();
        queue.pop_front();
        for (int m = 0; m < static_cast<int>(kPageButtons.size()); ++m) {
            const int n = kPageButtons[static_cast<size_t>(m)].after(p, pages);
            if (n < 0 || n >= pages || seen[static_cast<size_t>(n)]) continue;
            seen[static_cast<size_t>(n)] = 1;
            first[static_cast<size_t>(n)] = p == from ? m : first[static_cast<size_t>(p)];
            queue.push_back(n);
        }
    }
    const int m = first[static_cast<size_t>(to)];
    return m < 0 ? nullptr : kPageButtons[static_cast<size_t>(m)].path;
}

// Where a ray enters a box collider placed by the world matrix `m`; false when it misses.
bool rayEntersBox(const engine::Ray& ray, const engine::Mat4& m, const engine::BoxCollider& box,
                  float& distance) {
    const engine::Mat4 inv = glm::inverse(m);
    // In the box's space the ray keeps its parameter: points at t map to points at t.
    const Vec3 o = Vec3(inv * Vec4(ray.origin, 1.0f)), d = engine::Mat3(inv) * ray.direction;
    const Vec3 lo = box.center - box.size * 0.5f, hi = box.center + box.size * 0.5f;
    float t0 = -1e30f, t1 = 1e30f;
    for (int a = 0; a < 3; ++a) {
        if (std::abs(d[a]) < 1e-9f) {
            if (o[a] < lo[a] || o[a] > hi[a]) return false;
            continue;
        }
        float ta = (lo[a] - o[a]) / d[a], tb = (hi[a] - o[a]) / d[a];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) return false;
    }
    if (t1 < 0.0f) return false;
    distance = std::max(t0, 0.0f);
    return true;
}

bool toInt(std::string_view s, int& v) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, v);
    return ec == std::errc() && p == end && !s.empty();
}

// A bot step that runs across frames: a coroutine that suspends at frame boundaries and may
// await other steps. Its result says whether it reached its goal.
class Step {
  public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;
    struct promise_type {
        std::coroutine_handle<> continuation;
        bool value = false;
        Step get_return_object() { return Step(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct Final {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(Handle h) noexcept {
                const std::coroutine_handle<> c = h.promise().continuation;
                return c ? c : std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        Final final_suspend() noexcept { return {}; }
        void return_value(bool v) { value = v; }
        void unhandled_exception() { std::terminate(); }
    };

    Step() = default;
    explicit Step(Handle h) : h_(h) {}
    Step(Step&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Step& operator=(Step&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Step() {
        if (h_) h_.destroy();
    }

    Handle handle() const { return h_; }
    bool done() const { return !h_ || h_.done(); }

    // Awaiting a step runs it until it finishes, then resumes the awaiting one.
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiting) noexcept {
        h_.promise().continuation = awaiting;
        return h_;
    }
    bool await_resume() const noexcept { return h_.promise().value; }

  private:
    Handle h_;
};

struct LevelRun {
    int game = 0; // 1-based, with looks
    Look look;
    int level = 0;
    bool cleared = false, stopped = false;
    int score = 0, pairs = 0, reshuffles = 0, spreads = 0;
    double seconds = 0.0;
    long long frames = 0;
};

// Where to tap on the play screen, and what the tap should do.
struct Aim {
    std::string name; // of the tile
    Vec2 point{0.0f};
    bool completesPair = false; // else it becomes the first pick
};

} // namespace

bool parseAutoplayLevels(std::string_view text, int levelCount, std::vector<int>& levels) {
    std::vector<int> out;
    if (text == "all") {
        for (int i = 0; i < levelCount; ++i) out.push_back(i);
    } else {
        while (true) {
            const size_t comma = text.find(',');
            int v = 0;
            if (!toInt(text.substr(0, comma), v) || v < 0 || v >= levelCount) return false;
            out.push_back(v);
            if (comma == std::string_view::npos) break;
            text.remove_prefix(comma + 1);
        }
    }
    if (out.empty()) return false;
    levels = std::move(out);
    return true;
}

Look lookOfGame(int game, int levelCount) {
    const int shift = game + (levelCount > 0 ? game / levelCount : 0);
    return Look{shift % static_cast<int>(game::kTileStyles.size()),
                shift % static_cast<int>(game::kBackgrounds.size())};
}

long long heapInUse() {
#ifdef TS_HEAP_FROM_ASAN
    return static_cast<long long>(__sanitizer_get_current_allocated_bytes());
#else
    // The arena's chunks in use and the blocks mapped on their own (large grids may be).
    const struct mallinfo2 mi = ::mallinfo2();
    return static_cast<long long>(mi.uordblks + mi.hblkhd);
#endif
}

SoakSample takeSoakSample(engine::Runtime& rt) {
    const engine::Resources& res = rt.resources();
    SoakSample s;
    s.objects = static_cast<long long>(rt.objectCount());
    s.templates = static_cast<long long>(res.templateCount());
    s.materials = static_cast<long long>(res.materialCount());
    s.pictures = static_cast<long long>(res.pictureCount());
    s.meshes = static_cast<long long>(res.meshCount());
    s.references = res.references();
    s.heap = heapInUse();
    return s;
}

namespace {

std::string sampleFields(const SoakSample& s) {
    std::string out;
    for (const SoakFigureOf& f : kSoakFigures)
        out += ",\"" + std::string(f.name) + "\":" + std::to_string(s.*f.value);
    return out;
}

} // namespace

std::string soakSummaryLine(const SoakReport& r) {
    std::string out = "{\"soak\":true,\"games\":" + std::to_string(r.games);
    for (const SoakFigureOf& f : kSoakFigures) {
        const SoakFigure& fig = r.*f.figure;
        const std::string n = std::string(",\"") + f.name;
        out += n + "_first\":" + std::to_string(fig.first) + n +
               "_last\":" + std::to_string(fig.last) + n + "_min\":" + std::to_string(fig.min) + n +
               "_max\":" + std::to_string(fig.max) + n +
               "_growth\":" + std::to_string(fig.last - fig.first);
    }
    out += ",\"warmup\":" + std::to_string(r.warmup) +
           ",\"heap_growth_after_warmup\":" + std::to_string(r.heapGrowth) +
           ",\"heap_tolerance\":" + std::to_string(r.heapTolerance) +
           ",\"grew\":" + (r.grew ? "true" : "false");
    if (!r.why.empty()) out += ",\"why\":\"" + r.why + "\"";
    return out + "}";
}

struct Autoplay::Impl {
    engine::Runtime& rt;
    AutoplayOptions opt;
    std::FILE* out;

    Step script;
    std::coroutine_handle<> waiting; // the step waiting for the next frame
    bool started = false, finished = false;
    bool failed = false, allCleared = true;

    double clock = 0.0;          // game time seen by the bot
    long long levelFrame0 = 0;   // frame count when the bot set out for the current level
    int pairsTotal = 0;          // pairs made in the whole run
    std::size_t spreadLines = 0; // "yyyyyyy " lines logged so far

    // Watched every frame, wherever the script waits.
    bool counting = false; // count reshuffle runs (the game of a level runs)
    int reshuffles = 0;
    float repBefore = 0.0f;
    bool haveCamera = false, cameraStill = false;
    Vec3 cameraPos{0.0f};
    engine::Quat cameraRot = engine::kIdentity;

    std::vector<SoakSample> samples; // after game 1, 2, ...
    bool grew = false;

    Impl(engine::Runtime& r, AutoplayOptions o, std::FILE* f) : rt(r), opt(std::move(o)), out(f) {
        // Room for every sample now, so that keeping them adds nothing to the heap later.
        if (opt.soak) samples.reserve(static_cast<size_t>(gameCount()) + 1);
    }

    int gameCount() const {
        return opt.games > 0 ? opt.games : static_cast<int>(opt.levels.size());
    }

    // --- frames ---

    struct NextFrame {
        Impl* bot;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> h) noexcept { bot->waiting = h; }
        void await_resume() const noexcept {}
    };
    NextFrame nextFrame() { return NextFrame{this}; }

    // After every frame: look at the screen, then let the script act for the next frame.
    void tick() {
        clock += rt.time().deltaTime;
        observe();
        if (finished) return;
        std::coroutine_handle<> h = std::exchange(waiting, {});
        if (!started) {
            started = true;
            script = playAll();
            h = script.handle();
        }
        if (h) h.resume();
        if (script.done()) finished = true;
    }

    void observe() {
        Object* cam = inScene("MainGame") ? rt.find("Main Camera") : nullptr;
        if (cam) {
            const Vec3 p = cam->position();
            const engine::Quat q = cam->rotation();
            cameraStill = haveCamera && p == cameraPos && q == cameraRot;
            cameraPos = p;
            cameraRot = q;
        } else {
            cameraStill = false;
        }
        haveCamera = cam != nullptr;
        // A reshuffle run happens in the frame in which the board's countdown runs out.
        const float rep = MakeCube::RepTime;
        if (counting && repBefore > 0.0f && rep <= 0.0f) {
            ++reshuffles;
            trace("reshuffle run %d with %d tiles left", reshuffles, MakeCube::CardAmount);
        }
        repBefore = rep;
    }

    // --- reporting ---

    // One "autoplay: " line on stderr.
    static void say(const char* fmt, std::va_list ap) {
        std::fprintf(stderr, "autoplay: ");
        std::vfprintf(stderr, fmt, ap);
        std::fprintf(stderr, "\n");
    }
    __attribute__((format(printf, 2, 3))) void trace(const char* fmt, ...) const {
        if (!opt.trace) return;
        std::va_list ap;
        va_start(ap, fmt);
        say(fmt, ap);
        va_end(ap);
    }
    __attribute__((format(printf, 2, 3))) bool fail(const char* fmt, ...) {
        std::va_list ap;
        va_start(ap, fmt);
        say(fmt, ap);
        va_end(ap);
        failed = true;
        return false;
    }

    void print(const LevelRun& r, const SoakSample* sample = nullptr) {
        char head[96] = "";
        if (opt.looks)
            std::snprintf(head, sizeof head, "\"game\":%d,\"style\":%d,\"background\":%d,", r.game,
                          r.look.style, r.look.background);
        std::fprintf(out,
                     "{%s\"level\":%d,\"cleared\":%s,%s\"score\":%d,\"pairs\":%d,"
                     "\"reshuffles\":%d,\"spreads\":%d,\"seconds\":%.2f,\"frames\":%lld%s}\n",
                     head, r.level, r.cleared ? "true" : "false",
                     r.stopped ? "\"stopped\":true," : "", r.score, r.pairs, r.reshuffles,
                     r.spreads, r.seconds, r.frames, sample ? sampleFields(*sample).c_str() : "");
        std::fflush(out);
    }

    // --- what the screen shows ---

    bool inScene(const char* name) const { return rt.sceneName() == name; }
    Object* find(std::string_view path) const { return rt.find(path); }
    std::string textOf(std::string_view path) const {
        Object* o = find(path);
        const engine::Text* t = o ? o->get<engine::Text>() : nullptr;
        return t ? t->text : std::string();
    }
    game::PlayScript* play() const {
        Object* o = inScene("MainGame") ? find("GameManager") : nullptr;
        return o ? o->get<game::PlayScript>() : nullptr;
    }
    MakeCube* board() const {
        Object* o = inScene("MainGame") ? find("Scripts") : nullptr;
        return o ? o->get<MakeCube>() : nullptr;
    }
    engine::Camera* playCamera() const {
        Object* o = inScene("MainGame") ? find("Main Camera") : nullptr;
        return o ? o->get<engine::Camera>() : nullptr;
    }
    bool interstitialShown() const { return find("HouseAds/Interstitial") != nullptr; }
    bool finalPanelShown() const {
        return inScene("MainGame") && find("Panel/Canvas/FinalPanel") != nullptr;
    }
    bool onScreen(Vec2 p) const {
        const engine::Screen& s = rt.screen();
        return p.x >= 0.0f && p.y >= 0.0f && p.x < static_cast<float>(s.width) &&
               p.y < static_cast<float>(s.height);
    }
    // The page the level list shows, from the number in its first slot; -1 when none.
    int shownPage() const {
        if (!inScene("LevelRandom")) return -1;
        int n = 0;
        if (!toInt(textOf("ControlPanel/View1/Name"), n) || n < 1) return -1;
        return (n - 1) / kSlots;
    }
    int pageCount() const {
        return game::MenuScript::SelPageMaxC > 0
                   ? game::MenuScript::SelPageMaxC
                   : (game::MenuScript::DefMaxLevelC - 1) / kSlots + 1;
    }

    // The button that takes a press at p: the control on top there or the button it is in.
    Object* buttonAt(Vec2 p) const {
        for (Object* o = engine::uiObjectAt(rt, p); o; o = o->parent()) {
            if (o->get<engine::Canvas>()) return nullptr;
            if (o->get<engine::Button>()) return o;
        }
        return nullptr;
    }
    // A point where a press reaches the button at `path`: its centre, else a point across it
    // that nothing covers.
    bool buttonPoint(std::string_view path, Vec2& out) const {
        Object* b = find(path);
        const engine::UiRect* r = b ? b->get<engine::UiRect>() : nullptr;
        const engine::Button* button = b ? b->get<engine::Button>() : nullptr;
        if (!r || !button || !button->enabled || !button->interactable) return false;
        const Vec4 e = r->screenRect();
        static const float kAt[] = {0.5f, 0.3f, 0.7f, 0.15f, 0.85f};
        for (float fy : kAt)
            for (float fx : kAt) {
                const Vec2 p(e.x + (e.z - e.x) * fx, e.y + (e.w - e.y) * fy);
                if (onScreen(p) && buttonAt(p) == b) {
                    out = p;
                    return true;
                }
            }
        return false;
    }

    // The marker stands on the button: their rectangles on the screen share a centre.
    bool markerOn(std::string_view marker, std::string_view button) const {
        Object* m = find(marker);
        Object* b = find(button);
        const engine::UiRect* mr = m ? m->get<engine::UiRect>() : nullptr;
        const engine::UiRect* br = b ? b->get<engine::UiRect>() : nullptr;
        if (!mr || !br) return false;
        const Vec4 e = mr->screenRect(), f = br->screenRect();
        return std::abs((e.x + e.z) - (f.x + f.z)) < 1.0f &&
               std::abs((e.y + e.w) - (f.y + f.w)) < 1.0f;
    }

    // A point on the faces of `tile` that the camera sees, where the ray the play screen will
    // cast hits this tile first and no control of the screen lies over it.
    bool aimAt(Object* tile, Vec2& out) const {
        engine::Camera* cam = playCamera();
        game::PlayScript* ps = play();
        const engine::BoxCollider* box = tile ? tile->get<engine::BoxCollider>() : nullptr;
        if (!cam || !ps || !box) return false;
        const engine::Mat4 m = tile->localToWorld();
        const engine::Mat3 normals = glm::transpose(glm::inverse(engine::Mat3(m)));
        const Vec3 eye = cam->object().position();
        const engine::Camera::PixelRect view = cam->pixelRect();
        // The box's faces that look at the camera, the most frontal first.
        struct Face {
            int axis;
            float sign, facing;
        };
        std::vector<Face> faces;
        for (int a = 0; a < 3; ++a)
            for (float s : {1.0f, -1.0f}) {
                Vec3 n(0.0f), c = box->center;
                n[a] = s;
                c[a] += s * box->size[a] * 0.5f;
                const Vec3 wc = Vec3(m * Vec4(c, 1.0f));
                const float facing =
                    glm::dot(glm::normalize(normals * n), glm::normalize(eye - wc));
                if (facing > 0.05f) faces.push_back({a, s, facing});
            }
        std::sort(faces.begin(), faces.end(),
                  [](const Face& x, const Face& y) { return x.facing > y.facing; });
        // Points across a face, from its centre outwards, as fractions of its half sides.
        static const float kAcross[][2] = {
            {0, 0},          {0.4f, 0},       {-0.4f, 0},    {0, 0.4f},      {0, -0.4f},
            {0.4f, 0.4f},    {-0.4f, 0.4f},   {0.4f, -0.4f}, {-0.4f, -0.4f}, {0.75f, 0},
            {-0.75f, 0},     {0, 0.75f},      {0, -0.75f},   {0.75f, 0.75f}, {-0.75f, 0.75f},
            {0.75f, -0.75f}, {-0.75f, -0.75f}};
        for (const Face& f : faces) {
            const int u = (f.axis + 1) % 3, v = (f.axis + 2) % 3;
            for (const auto& k : kAcross) {
                Vec3 c = box->center;
                c[f.axis] += f.sign * box->size[f.axis] * 0.5f;
                c[u] += k[0] * box->size[u] * 0.5f;
                c[v] += k[1] * box->size[v] * 0.5f;
                const Vec3 s = cam->worldToScreenPoint(Vec3(m * Vec4(c, 1.0f)));
                const Vec2 p(s.x, s.y);
                if (s.z <= cam->nearClip || !onScreen(p) || p.x < view.x || p.y < view.y ||
                    p.x >= view.x + view.w || p.y >= view.y + view.h)
                    continue;
                if (engine::uiObjectAt(rt, p)) continue; // a tap there is the control's
                engine::RaycastHit hit;
                const engine::Ray ray = cam->screenPointToRay(p);
                if (engine::raycast(rt, ray, ps->_fDistance, hit) && hit.object == tile &&
                    !flightWillCover(ray, hit.distance)) {
                    out = p;
                    return true;
                }
            }
        }
        return false;
    }

    // A removed tile flying towards the viewer comes in front of the hit at `distance` on the
    // ray within the next few frames (the press and the release of a tap): each flight moves
    // in a straight line at its own speed and shrinks a little every frame.
    bool flightWillCover(const engine::Ray& ray, float distance) const {
        const MakeCube* b = board();
        if (!b) return false;
        const float dt = std::max(rt.time().deltaTime, 1.0f / 120.0f);
        for (size_t s = 0; s < 10; ++s) {
            const int idx = b->childPreRemovedCubeIdx[s];
            if (idx <= 0 || b->childPreRemovedCubeTime[s] <= 0.0f ||
                idx >= static_cast<int>(b->childCubeObj.size()))
                continue;
            const Object* o = b->childCubeObj[static_cast<size_t>(idx)].get();
            const engine::BoxCollider* box = o ? o->get<engine::BoxCollider>() : nullptr;
            if (!box) continue;
            const engine::Mat4 m = o->localToWorld();
            const Vec3 p = o->position();
            const float step = b->childPreRemovedCubeObjDistance[s] * b->MoveSpeedStep * dt;
            float scale = 1.0f;
            for (int k = 1; k <= 4; ++k) {
                scale *= 0.975f;
                engine::Mat4 ahead = m;
                for (int c = 0; c < 3; ++c) ahead[c] *= scale;
                ahead[3] = Vec4(engine::moveTowards(p, b->childPreRemovedCubeObjNewPos[s],
                                                    step * static_cast<float>(k)),
                                1.0f);
                float t = 0.0f;
                if (rayEntersBox(ray, ahead, *box, t) && t < distance) return true;
            }
        }
        return false;
    }

    // What the play screen's ray through p hits now.
    std::string hitName(Vec2 p) const {
        engine::Camera* cam = playCamera();
        const game::PlayScript* ps = play();
        engine::RaycastHit hit;
        if (cam && ps && engine::raycast(rt, cam->screenPointToRay(p), ps->_fDistance, hit))
            return hit.object->name;
        return "nothing";
    }

    // The board takes a pick now: nothing moves, no timer of the board or the picking lock
    // runs, and the view stands still.
    bool readyToPick() const {
        const game::PlayScript* ps = play();
        const MakeCube* b = board();
        return ps && b && ps->EnableTouchFlag && ps->GameOverType == 0 && ps->CheckRayTime < 0.0f &&
               MakeCube::StartAniFinalFlag && MakeCube::BusyTime <= 0.0f &&
               MakeCube::RepTime <= 0.0f && b->MaskCanbeSelectTime <= 0.0f && b->MoveTime <= 0.0f &&
               cameraStill;
    }

    // The next tile to tap: the partner of the highlighted first pick, else the first tile of
    // the best pair, where both can be hit. False when no free pair can be hit now.
    bool chooseTap(Aim& aim, int& lookMismatches) const {
        const MakeCube* b = board();
        if (!b) return false;
        struct Tile {
            int z, face;
            Object* obj;
        };
        std::vector<Tile> freeTiles;
        std::array<int, 64> remaining{};
        for (const game::BoardTile& t : game::BoardTiles(*b)) {
            ++remaining[static_cast<size_t>(t.face) % remaining.size()];
            // The look (normal or dark) should say the same as the rule.
            if (t.free != (b->childCubeObjEnChk(t.cell.x, t.cell.y, t.cell.z) != 0))
                ++lookMismatches;
            if (t.free && t.object) freeTiles.push_back({t.cell.z, t.face, t.object});
        }
        std::stable_sort(freeTiles.begin(), freeTiles.end(),
                         [](const Tile& p, const Tile& q) { return p.z > q.z; });
        auto target = [&](Object* o, bool completes) {
            Vec2 p;
            if (!aimAt(o, p)) return false;
            aim = Aim{o->name, p, completes};
            return true;
        };
        // The highlighted first pick and a free tile of its face: complete the pair.
        int pickedFace = -1;
        if (MakeCube::SeledCount == 1)
            for (const Tile& t : freeTiles)
                if (t.obj->name == b->SeledName0) pickedFace = t.face;
        if (pickedFace >= 0)
            for (const Tile& t : freeTiles)
                if (t.face == pickedFace && t.obj->name != b->SeledName0 && target(t.obj, true))
                    return true;
        // Otherwise the best face: one whose free tiles are all its tiles left (or four), then
        // the one whose pair stands highest.
        struct Group {
            int face, score;
            std::vector<Object*> tiles;
        };
        std::vector<Group> groups;
        for (const Tile& t : freeTiles) {
            if (t.face == pickedFace) continue;
            auto g = std::find_if(groups.begin(), groups.end(),
                                  [&](const Group& x) { return x.face == t.face; });
            if (g == groups.end()) {
                groups.push_back({t.face, 0, {}});
                g = groups.end() - 1;
            }
            g->tiles.push_back(t.obj);
            if (g->tiles.size() == 2) g->score = t.z; // the lower of the two highest
        }
        for (Group& g : groups) {
            const int n = static_cast<int>(g.tiles.size());
            if (n == remaining[static_cast<size_t>(g.face) % remaining.size()] || n == 4)
                g.score += 100;
        }
        std::stable_sort(groups.begin(), groups.end(),
                         [](const Group& p, const Group& q) { return p.score > q.score; });
        for (const Group& g : groups) {
            if (g.tiles.size() < 2) continue;
            for (size_t i = 0; i < g.tiles.size(); ++i) {
                Vec2 first;
                if (!aimAt(g.tiles[i], first)) continue;
                for (size_t j = 0; j < g.tiles.size(); ++j) {
                    Vec2 second;
                    if (j == i || !aimAt(g.tiles[j], second)) continue;
                    aim = Aim{g.tiles[i]->name, first, false};
                    return true;
                }
            }
        }
        return false;
    }

    // --- actions ---

    // A finger (or the mouse) goes down at p and comes up again in the next frame.
    Step tap(Vec2 p) {
        engine::Input& in = rt.input();
        if (opt.mouse) {
            in.pointerMove(p);
            co_await nextFrame();
        }
        in.touchBegan(0, p);
        co_await nextFrame();
        in.touchEnded(0, p);
        co_await nextFrame();
        co_return true;
    }

    Step waitSeconds(double seconds) {
        const double until = clock + seconds;
        while (clock < until) co_await nextFrame();
        co_return true;
    }

    Step waitFor(std::function<bool()> cond, double seconds) {
        const double until = clock + seconds;
        while (!cond()) {
            if (clock >= until) co_return false;
            co_await nextFrame();
        }
        co_return true;
    }

    // Taps the button at `path` until `done` holds (a press may fall into a lock of the
    // screen); the interstitial is closed first when it covers the screen.
    Step tapButton(std::string path, std::function<bool()> done, double seconds) {
        const double until = clock + seconds;
        while (clock < until) {
            if (done()) co_return true;
            if (path.rfind("HouseAds/", 0) != 0 && interstitialShown()) {
                co_await closeInterstitial();
                continue;
            }
            Vec2 p;
            if (!buttonPoint(path, p)) {
                co_await nextFrame();
                continue;
            }
            trace("tap %s at (%.1f, %.1f)", path.c_str(), p.x, p.y);
            co_await tap(p);
            const double settle = clock + 0.6;
            while (clock < settle && !done()) co_await nextFrame();
        }
        co_return done();
    }

    Step closeInterstitial() {
        trace("the interstitial shows");
        co_return co_await tapButton(
            "HouseAds/Interstitial/Close", [this] { return !interstitialShown(); }, 5.0);
    }

    // Tapping a button that loads a scene.
    Step tapToScene(std::string path, const char* scene) {
        const int loads = rt.sceneLoads();
        co_return co_await tapButton(
            std::move(path),
            [this, loads, scene] { return rt.sceneLoads() != loads && inScene(scene); }, 10.0);
    }

    // From the start scene through the menu to the level list.
    Step goToList() {
        const bool menu = co_await waitForMenu();
        if (!menu) co_return false;
        const bool list = co_await tapToScene("UIPanel/Play", "LevelRandom");
        if (!list) co_return fail("Play in the menu did not open the level list");
        co_return true;
    }

    Step waitForMenu() {
        const bool menu =
            co_await waitFor([this] { return inScene("Menu") && find("UIPanel/Play"); }, 15.0);
        if (!menu) co_return fail("the menu did not come up");
        co_await waitSeconds(0.5); // a look at the menu
        co_return true;
    }

    // In the menu: the game's tile style and background, by their buttons, until the markers
    // stand on them. (The conditions capture by reference: GCC 12 destroys a lambda's captured
    // string twice when the lambda is a temporary in a co_await expression.)
    Step chooseLook(Look look) {
        const std::string style =
            std::string("UIPanel/StyleGroup/") + game::TileStyleOf(look.style).button;
        const std::string background =
            "UIPanel/BackgroundGroup/" + game::BackgroundButton(look.background);
        const bool styled = co_await tapButton(
            style, [this, &style] { return markerOn("UIPanel/StyleGroup/PBS_SelectImg", style); },
            5.0);
        if (!styled) co_return fail("the style marker did not move onto %s", style.c_str());
        const bool backed = co_await tapButton(
            background,
            [this, &background] {
                return markerOn("UIPanel/BackgroundGroup/PBS_SelectImg", background);
            },
            5.0);
        if (!backed)
            co_return fail("the background marker did not move onto %s", background.c_str());
        co_return true;
    }

    // From a game's end (its final panel, or the play screen when it was not cleared) by Home
    // to the level list and by its Home to the menu.
    Step backToMenu(bool cleared) {
        const bool list = co_await tapToScene(cleared ? "Panel/Canvas/FinalPanel/Pbf_Home"
                                                      : "Panel/Canvas/ControlPanel/Pbm_Home",
                                              "LevelRandom");
        if (!list) co_return fail("the play screen's Home did not open the level list");
        const bool shown = co_await waitFor([this] { return shownPage() >= 0; }, 15.0);
        if (!shown) co_return fail("the level list shows no page");
        const bool menu = co_await tapToScene("ControlPanel/Home", "Menu");
        if (!menu) co_return fail("the level list's Home did not open the menu");
        co_return co_await waitForMenu();
    }

    // On the level list: page to the level's page and tap the View button of its slot.
    Step openLevel(int level) {
        const bool shown = co_await waitFor([this] { return shownPage() >= 0; }, 15.0);
        if (!shown) co_return fail("the level list shows no page");
        co_await waitSeconds(0.3); // an interstitial shows at once, if it does
        const int target = level / kSlots;
        const double until = clock + 60.0;
        while (true) {
            if (clock >= until)
                co_return fail("level %d: its page %d was not reached", level, target);
            if (interstitialShown()) {
                co_await closeInterstitial();
                continue;
            }
            const int page = shownPage();
            if (page < 0) {
                co_await nextFrame();
                continue;
            }
            if (page == target) break;
            const char* button = pageButtonTowards(page, target, pageCount());
            if (!button) co_return fail("no page button leads from page %d to %d", page, target);
            const bool paged = co_await tapButton(
                button, [this, page] { return shownPage() != page; }, 3.0);
            if (paged) co_await waitSeconds(0.25); // a look at the new page
        }
        const std::string view = "ControlPanel/View" + std::to_string(level % kSlots + 1) + "/View";
        const bool opened = co_await tapToScene(view, "MainGame");
        if (!opened) co_return fail("level %d: the View button did not open it", level);
        co_return true;
    }

    // Plays the open level until its final panel shows (or the time or pair limit ends it).
    Step playLevel(LevelRun& result) {
        const int level = result.level;
        const bool open = co_await waitFor(
            [this] {
                const game::PlayScript* ps = play();
                return ps && ps->EnableTouchFlag;
            },
            30.0);
        if (!open) co_return fail("level %d: the play screen never took input", level);
        int shownLevel = 0;
        if (!toInt(textOf("Panel/Canvas/ControlPanel/Text_Level"), shownLevel) ||
            shownLevel != level + 1)
            co_return fail("level %d was to be played, the screen shows level %d", level,
                           shownLevel - 1);
        const double t0 = clock;
        const std::size_t spreads0 = spreadLines;
        reshuffles = 0;
        repBefore = MakeCube::RepTime;
        counting = true;
        int misses = 0, lookMismatches = 0, waits = 0;
        double lastChange = clock;
        while (!finalPanelShown()) {
            if (clock - t0 > opt.levelSeconds) {
                std::fprintf(stderr,
                             "autoplay: level %d not cleared after %.0f s: %d tiles left, %d "
                             "pairs free, busy %.2f, reshuffle in %.2f\n",
                             level, opt.levelSeconds, MakeCube::CardAmount, MakeCube::enPairAmounmt,
                             MakeCube::BusyTime, MakeCube::RepTime);
                break;
            }
            if (!readyToPick()) {
                co_await nextFrame();
                continue;
            }
            Aim aim;
            if (!chooseTap(aim, lookMismatches)) {
                // No free pair can be hit now: the board reshuffles by itself when it has no
                // pair, and tiles flying away stop covering others.
                if (clock - lastChange > 5.0 && waits++ % 300 == 0)
                    trace("level %d: no pair to tap for %.1f s (%d tiles, %d pairs by the board)",
                          level, clock - lastChange, MakeCube::CardAmount, MakeCube::enPairAmounmt);
                co_await nextFrame();
                continue;
            }
            const int before = MakeCube::CardAmount;
            trace("level %d: tap %s at (%.1f, %.1f)%s", level, aim.name.c_str(), aim.point.x,
                  aim.point.y, aim.completesPair ? ", the pair" : "");
            co_await tap(aim.point);
            const MakeCube* b = board();
            const bool paired = MakeCube::CardAmount == before - 2;
            const bool picked = b && MakeCube::SeledCount == 1 && b->SeledName0 == aim.name;
            if (paired) {
                ++result.pairs;
                ++pairsTotal;
                lastChange = clock;
            }
            if (paired == aim.completesPair && (paired || picked)) {
                misses = 0;
            } else {
                std::fprintf(stderr,
                             "autoplay: level %d: the tap at (%.1f, %.1f) on %s %s (now it hits "
                             "%s)\n",
                             level, aim.point.x, aim.point.y, aim.name.c_str(),
                             paired ? "made a pair unexpectedly" : "picked nothing",
                             hitName(aim.point).c_str());
                if (++misses >= 20) {
                    counting = false;
                    co_return fail("level %d: 20 taps in a row had no effect", level);
                }
            }
            if (paired && opt.pairs > 0 && pairsTotal >= opt.pairs) {
                result.stopped = true;
                break;
            }
        }
        counting = false;
        result.seconds = clock - t0;
        result.reshuffles = reshuffles;
        result.spreads = static_cast<int>(spreadLines - spreads0);
        if (lookMismatches > 0)
            std::fprintf(stderr,
                         "autoplay: level %d: %d times a tile looked free or blocked against the "
                         "rule\n",
                         level, lookMismatches);
        result.cleared = finalPanelShown();
        const std::string score = textOf(result.cleared ? "Panel/Canvas/FinalPanel/FinalText"
                                                        : "Panel/Canvas/ControlPanel/Text_Score");
        if (!toInt(score, result.score)) result.score = game::PlayScript::CurrentScore;
        if (result.score != game::PlayScript::CurrentScore)
            std::fprintf(stderr, "autoplay: level %d: the screen shows score %s, the game has %d\n",
                         level, score.c_str(), game::PlayScript::CurrentScore);
        if (result.stopped) co_await waitSeconds(1.0); // let the flights end before stopping
        if (result.stopped && opt.hintAtStop) {
            // Ask for a hint, as a player would, so the stop shows its markers.
            co_await tapButton(
                "Panel/Canvas/ControlPanel/Pbm_Hint",
                [] { return game::MakeCube::ShowHintTime > 0.0f; }, 5.0);
            co_await waitSeconds(0.5);
        }
        result.frames = rt.time().frameCount - levelFrame0;
        co_return true;
    }

    // A run in which every game starts from the menu with its own look.
    Step playFromMenu() {
        const bool menu = co_await waitForMenu();
        if (!menu) co_return false;
        const int games = gameCount(), n = static_cast<int>(opt.levels.size());
        for (int g = 0; g < games; ++g) {
            LevelRun r;
            r.game = g + 1;
            r.level = opt.levels[static_cast<size_t>(g % n)];
            r.look = lookOfGame(g, n);
            const bool looked = co_await chooseLook(r.look);
            if (!looked) co_return false;
            const bool list = co_await tapToScene("UIPanel/Play", "LevelRandom");
            if (!list) co_return fail("Play in the menu did not open the level list");
            const bool opened = co_await openLevel(r.level);
            if (!opened) co_return false;
            const game::PlayScript* ps = play();
            if (!ps || ps->SelStyle != r.look.style || ps->SelBackground != r.look.background)
                co_return fail("game %d: the play screen has style %d and background %d, not %d "
                               "and %d",
                               r.game, ps ? ps->SelStyle : -1, ps ? ps->SelBackground : -1,
                               r.look.style, r.look.background);
            const bool played = co_await playLevel(r);
            if (!played) co_return false;
            if (r.stopped) {
                print(r);
                co_return true;
            }
            if (!r.cleared) allCleared = false;
            levelFrame0 = rt.time().frameCount;
            const bool back = co_await backToMenu(r.cleared);
            if (!back) co_return false;
            if (!opt.soak) {
                print(r);
                continue;
            }
            rt.log().clear();
            samples.push_back(takeSoakSample(rt));
            print(r, &samples.back());
        }
        if (opt.soak) {
            const SoakReport report = judgeSoak(samples, n, opt.heapTolerance);
            grew = report.grew;
            std::fprintf(out, "%s\n", soakSummaryLine(report).c_str());
            std::fflush(out);
            if (grew) std::fprintf(stderr, "autoplay: soak: %s\n", report.why.c_str());
        }
        co_return true;
    }

    // The whole run.
    Step playAll() {
        if (opt.looks) co_return co_await playFromMenu();
        const bool listed = co_await goToList();
        if (!listed) co_return false;
        bool inGame = false; // the next level was opened from the final panel
        for (size_t i = 0; i < opt.levels.size(); ++i) {
            LevelRun r;
            r.level = opt.levels[i];
            if (!inGame) {
                const bool opened = co_await openLevel(r.level);
                if (!opened) co_return false;
            }
            const bool played = co_await playLevel(r);
            if (!played) co_return false;
            print(r);
            if (r.stopped) co_return true;
            if (!r.cleared) allCleared = false;
            levelFrame0 = rt.time().frameCount;
            const bool last = i + 1 == opt.levels.size();
            const int next = last ? -1 : opt.levels[i + 1];
            bool left = false;
            if (!r.cleared) {
                left = co_await tapToScene("Panel/Canvas/ControlPanel/Pbm_Home", "LevelRandom");
                inGame = false;
            } else if (next == r.level + 1) {
                left = co_await tapToScene("Panel/Canvas/FinalPanel/Pbf_Next", "MainGame");
                inGame = true;
            } else if (next == r.level) {
                left = co_await tapToScene("Panel/Canvas/FinalPanel/Pbf_Again", "MainGame");
                inGame = true;
            } else {
                left = co_await tapToScene("Panel/Canvas/FinalPanel/Pbf_Home", "LevelRandom");
                inGame = false;
            }
            if (!left) co_return fail("level %d: the screen could not be left", r.level);
        }
        co_return true;
    }
};

Autoplay::Autoplay(engine::Runtime& rt, AutoplayOptions options, std::FILE* out)
    : impl_(std::make_unique<Impl>(rt, std::move(options), out)) {}

Autoplay::~Autoplay() {
    engine::Runtime& rt = impl_->rt;
    rt.afterFrame = nullptr;
    rt.log().sink = nullptr;
}

void Autoplay::attach() {
    Impl* bot = impl_.get();
    engine::Log& log = bot->rt.log();
    log.echo = true; // lines reach the sink, which keeps stdout for the bot's report
    log.sink = [bot](const std::string& line) {
        if (line.find("yyyyyyy ") != std::string::npos) ++bot->spreadLines;
        if (bot->opt.trace) std::fprintf(stderr, "log: %s\n", line.c_str());
    };
    bot->rt.afterFrame = [this, bot](engine::Runtime&) {
        const bool was = bot->finished;
        bot->tick();
        if (bot->finished && !was && onDone) onDone();
    };
}

bool Autoplay::done() const {
    return impl_->finished;
}

bool Autoplay::succeeded() const {
    return impl_->finished && !impl_->failed && impl_->allCleared && !impl_->grew;
}

} // namespace app
