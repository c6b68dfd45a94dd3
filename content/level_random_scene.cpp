// "LevelRandom": the level list. Six preview slots, each a camera with its own viewport and its
// own render layer (all six models stand at the same spot, so the sweeping light crosses every
// preview at once), the slot panels with their numbers, best scores and Play buttons, and the
// page, Random and Home buttons.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "content/content.h"
#include "content/language_pictures.h"
#include "content/ui_kit.h"
#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "engine/render/renderers.h"
#include "game/backgrounds.h"
#include "game/board/board_query.h"
#include "game/levelselect/level_rand_script.h"
#include "game/levelselect/quick_show_proc.h"
#include "game/menu/menu_script.h"
#include "game/startup/texts.h"

namespace content {

namespace {

using namespace engine;
using game::LevelRandScript;

constexpr int kSlots = 6;
constexpr int kFirstSlotLayer = 8;
// Canvas units kept free above the slots for the title, and below them for the buttons (the
// room of the banner comes on top of that); more where the buttons grow to touch size.
constexpr float kTopBar = 70.0f, kBottomBar = 116.0f;
constexpr float kTitleH = 56.0f, kPageLineH = 32.0f;
// The Play button's centre in its slot, as a share of the slot's height from its bottom.
constexpr float kPlayY0 = 0.06f, kPlayY1 = 0.245f;
// The preview's tap area in its slot: from above the Play button (at least this share of the
// slot's height from its bottom) to near the top, the level's number strip included.
constexpr float kPreviewY0 = 0.27f, kPreviewY1 = 0.97f;

// Page buttons and Random along the bottom, by their x in canvas units from the centre.
struct PageButton {
    const char* name;
    const char* picture;
    float x, w;
    void (LevelRandScript::*f)();
    const char* jump; // the badge of a ten-page jump, or nullptr
};
constexpr PageButton kPageButtons[] = {
    {"PageFirst", "LevelList/pb_ff", -390, 96, &LevelRandScript::OnButton_ff, "-10"},
    {"PageLeft", "LevelList/pb_left", -270, 96, &LevelRandScript::OnButton_left, nullptr},
    {"Random", "LevelList/pb_random", 0, 230, &LevelRandScript::OnButton_random, nullptr},
    {"PageRight", "LevelList/pb_right", 270, 96, &LevelRandScript::OnButton_right, nullptr},
    {"PageLast", "LevelList/pb_fw", 390, 96, &LevelRandScript::OnButton_fw, "+10"},
};

// Lays the six slots out in a 3 x 2 grid on a landscape screen and 2 x 3 on a portrait one:
// camera viewports and slot panels from the same rectangles, so the panels frame the views.
// The button row stands above the banner and closes up on a narrow (portrait) canvas, so that
// every button stays on the screen and clear of the banner. Buttons grow to a finger's size
// (the layout of the canvas does that) and the bars around the slots make room for them.
class SlotLayout : public Component {
  public:
    void onUpdate() override { layout(); }
    void layout() {
        Runtime& r = runtime();
        const Screen& s = r.screen();
        Object* cv = r.find("Canvas");
        const Canvas* canvas = cv ? cv->get<Canvas>() : nullptr;
        if (!canvas) return;
        const float scale = canvas->scale();
        const float W = static_cast<float>(std::max(1, s.width));
        const float H = static_cast<float>(std::max(1, s.height));
        const bool portrait = H > W;
        const int cols = portrait ? 2 : 3, rows = portrait ? 3 : 2;
        const float banner = bannerRoom(*canvas);
        const float touch = kTouchPoints * canvas->unitsPerPoint();
        const float pageH = std::max(96.0f, touch);
        placePageButtons(canvas->size().x, banner + 8.0f, touch);
        // Home at the top left, as it grows; the title and the page line under it.
        const float topBar = std::max(
            {kTopBar, 8.0f + std::max(64.0f, touch) + 6.0f, 8.0f + kTitleH + kPageLineH + 6.0f});
        const float gap = 10.0f * scale;
        // A grown Play button reaches below its slot's bar: the bottom bar makes room for it
        // above the page buttons.
        float bottomBar = std::max(kBottomBar, 8.0f + pageH + 12.0f);
        const float slotUnits =
            (H / scale - topBar - banner - bottomBar) / rows - 2.0f * gap / scale;
        const float playCentre = 0.5f * (kPlayY0 + kPlayY1) * slotUnits + gap / scale;
        bottomBar += std::max(0.0f, touch / 2.0f - playCentre - 4.0f);
        const float top = topBar * scale / H, bottom = (banner + bottomBar) * scale / H;
        const float cw = W / cols, ch = (1.0f - top - bottom) * H / rows;
        for (int i = 0; i < kSlots; ++i) {
            const int col = i % cols, row = i / cols;
            // Cell in pixels, first row on top.
            const float x0 = col * cw + gap, x1 = (col + 1) * cw - gap;
            const float y1 = H * (1.0f - top) - row * ch - gap, y0 = y1 - ch + 2.0f * gap;
            const std::string c = std::to_string(i + 1);
            if (Object* panel = r.find("ControlPanel/View" + c)) {
                auto* ui = panel->get<UiRect>();
                ui->anchorMin = Vec2(x0 / W, y0 / H);
                ui->anchorMax = Vec2(x1 / W, y1 / H);
                ui->sizeDelta = Vec2(0.0f);
                ui->anchoredPosition = Vec2(0.0f);
            }
            if (Object* preview = r.find("ControlPanel/View" + c + "/Preview")) {
                // Above the Play button as it has grown to a finger's size.
                const float slotH = (y1 - y0) / scale;
                const float playTop = 0.5f * (kPlayY0 + kPlayY1) * slotH +
                                      0.5f * std::max((kPlayY1 - kPlayY0) * slotH, touch);
                auto* ui = preview->get<UiRect>();
                ui->anchorMin.y = std::max(kPreviewY0, (playTop + 4.0f) / slotH);
            }
            if (Object* camObj = r.find("L" + c + " Camera")) {
                // The 3D view sits between the number strip on top and the button strip below.
                const float vy0 = y0 + 0.25f * (y1 - y0), vy1 = y1 - 0.22f * (y1 - y0);
                camObj->get<Camera>()->rect = Vec4(x0 / W, vy0 / H, (x1 - x0) / W, (vy1 - vy0) / H);
            }
        }
    }

    // The page buttons and Random in a row at height `y`, at their places where the canvas is
    // wide enough, else closed up evenly, with `touch` the least side of a button.
    void placePageButtons(float canvasWidth, float y, float touch) {
        constexpr size_t n = std::size(kPageButtons);
        float widths[n], total = 0.0f;
        bool fits = true;
        for (size_t i = 0; i < n; ++i) {
            const PageButton& b = kPageButtons[i];
            widths[i] = b.w * std::max(1.0f, touch / std::min(b.w, 96.0f));
            total += widths[i];
            if (i > 0) {
                const float room = kPageButtons[i].x - kPageButtons[i - 1].x;
                fits = fits && room >= (widths[i] + widths[i - 1]) / 2.0f + 8.0f;
            }
        }
        const PageButton& last = kPageButtons[n - 1];
        fits = fits && last.x + widths[n - 1] / 2.0f <= canvasWidth / 2.0f - 12.0f;
        const float gapBetween =
            std::max(4.0f, (canvasWidth - 24.0f - total) / static_cast<float>(n - 1));
        float x = -(total + gapBetween * static_cast<float>(n - 1)) / 2.0f;
        for (size_t i = 0; i < n; ++i) {
            const float centre = fits ? kPageButtons[i].x : x + widths[i] / 2.0f;
            x += widths[i] + gapBetween;
            if (Object* o = runtime().find(std::string("ControlPanel/") + kPageButtons[i].name))
                o->get<UiRect>()->anchoredPosition = Vec2(centre, y);
        }
    }
};

void buildSlot(Runtime& r, int i, Object& controlPanel) {
    const std::string c = std::to_string(i + 1);
    // The model's centre and parent; all slots share the spot, each on its own layer.
    Object& target = r.create("L" + c + " Target");
    target.localPosition = Vec3(0.0f);
    Object& mast = r.create("MjMast" + c);
    mast.layer = kFirstSlotLayer + i;
    mast.add<LayerFollow>();

    Object& camObj = r.create("L" + c + " Camera");
    auto& cam = camObj.add<Camera>();
    // Fits the widest model (37 columns) across and the tallest (21 rows) up and down.
    cam.fieldOfView = 30.0f;
    cam.referenceAspect = 1.85f;
    cam.depth = 1.0f + i;
    cam.clearFlags = ClearFlags::Depth;
    cam.cullingMask = 1u << (kFirstSlotLayer + i);
    cam.farClip = 30.0f;
    auto& q = camObj.add<game::QuickShowProc>();
    q.target = target.ref();

    // The slot panel: a frame, the level number on top, the best score and its badge and the
    // Play button below. Its rectangle is set by SlotLayout.
    Object& view = r.create("View" + c, &controlPanel);
    view.add<UiRect>();
    Object& frame = fill(r, "Frame", &view);
    image(frame, "LevelList/slot_frame", ImageFit::Stretch).raycastTarget = false;
    // Placed by fractions of the frame, matching its picture: the number in the pill at the top
    // left, the best score and the Play button in the bar along the bottom.
    auto area = [&](const char* name, Vec2 lo, Vec2 hi) -> Object& {
        Object& o = r.create(name, &view);
        auto& ui = o.add<UiRect>();
        ui.anchorMin = lo;
        ui.anchorMax = hi;
        ui.sizeDelta = Vec2(0.0f);
        return o;
    };
    text(area("Caption", Vec2(0.075f, 0.795f), Vec2(0.2f, 0.92f)), game::Tr("Level"), 20,
         TextAnchor::MiddleLeft, Vec4(1, 0.95f, 0.8f, 1));
    text(area("Name", Vec2(0.2f, 0.79f), Vec2(0.345f, 0.925f)), "", 30, TextAnchor::MiddleCenter);
    image(area("Head1", Vec2(0.08f, 0.085f), Vec2(0.2f, 0.22f)), "LevelList/head1");
    // A tap on the preview opens its level as the Play button does (an unseen button over the
    // 3D view and the number strip, above the Play button).
    Object& preview = area("Preview", Vec2(0.03f, kPreviewY0), Vec2(0.97f, kPreviewY1));
    image(preview, "", ImageFit::Stretch).color = Vec4(0.0f);
    button(preview, "", call("LevelSelect", &LevelRandScript::OnButton_View, i));
    preview.get<Button>()->pressedColor = Vec4(1.0f);
    preview.get<UiRect>()->minSizeKeepsAspect = false;
    text(area("Value", Vec2(0.22f, 0.08f), Vec2(0.6f, 0.225f)), "", 28, TextAnchor::MiddleLeft,
         Vec4(1, 0.9f, 0.4f, 1));
    Object& play = area("View", Vec2(0.63f, kPlayY0), Vec2(0.94f, kPlayY1));
    button(play, "LevelList/pb_view", call("LevelSelect", &LevelRandScript::OnButton_View, i));
    // Grown to touch size about its centre, as high as a finger but no wider than it was: the
    // pill inside fills the width it has.
    play.get<UiRect>()->minSizeKeepsAspect = false;
}

void build(Runtime& r) {
    useLanguagePictures(r);
    const char bg = game::BackgroundLetter(game::MenuScript::SelBackground);

    Object& mainCam = r.create("Main Camera");
    mainCam.localPosition = Vec3(0.0f, 0.0f, -10.0f);
    auto& cam = mainCam.add<Camera>();
    cam.depth = 0.0f;
    cam.fieldOfView = 50.0f;
    cam.cullingMask = 1u << 0;
    cam.backgroundColor = Vec4(0.05f, 0.12f, 0.1f, 1.0f);
    backdrop(r, std::string("PlayMenu/") + bg + "/play_back", 40.0f);

    Object& sun = r.create("Sun");
    sun.lookAt(Vec3(0.25f, -0.3f, 1.0f));
    auto& sl = sun.add<Light>();
    sl.intensity = 0.75f;
    sl.ambient = 0.6f;
    // The sweeping light, just in front of the models, from left to right. It reaches a band
    // of each model at a time (its range is short): a frame draws again only the tiles it
    // reaches, before and after it moved.
    Object& light = r.create("DynamicLight");
    light.localPosition = Vec3(-5.5f, 0.3f, -1.0f);
    auto& pl = light.add<Light>();
    pl.type = LightType::Point;
    pl.color = Vec3(1.0f, 0.92f, 0.75f);
    pl.intensity = 1.5f;
    pl.range = 1.55f;
    pl.ambient = 0.0f;

    Object& cv = canvas(r, "Canvas");
    Object& controlPanel = fill(r, "ControlPanel", &cv);
    for (int i = 0; i < kSlots; ++i) buildSlot(r, i, controlPanel);

    // Title and message line along the top.
    Object& title =
        rect(r, "Title", &controlPanel, Vec2(0.5f, 1.0f), Vec2(0, -8), Vec2(600, kTitleH));
    title.get<UiRect>()->pivot = Vec2(0.5f, 1.0f);
    text(title, game::Tr("Choose a level"), 40, TextAnchor::MiddleCenter, Vec4(1, 0.96f, 0.85f, 1));
    // Which levels the page holds and how many pages there are (written by the list).
    Object& pageLine = rect(r, "PageText", &controlPanel, Vec2(0.5f, 1.0f), Vec2(0, -8 - kTitleH),
                            Vec2(440, kPageLineH));
    pageLine.get<UiRect>()->pivot = Vec2(0.5f, 1.0f);
    text(pageLine, "", 26, TextAnchor::MiddleCenter, Vec4(0.9f, 0.88f, 0.75f, 1));
    Object& msg =
        rect(r, "Message", &controlPanel, Vec2(1.0f, 1.0f), Vec2(-20, -14), Vec2(300, 44));
    msg.get<UiRect>()->pivot = Vec2(1.0f, 1.0f);
    text(msg, "", 26, TextAnchor::MiddleRight);
    Object& home = rect(r, "Home", &controlPanel, Vec2(0.0f, 1.0f), Vec2(12, -8), Vec2(64, 64));
    home.get<UiRect>()->pivot = Vec2(0.0f, 1.0f);
    button(home, "LevelList/pb_home", call("LevelSelect", &LevelRandScript::OnButton_home));

    // Page buttons and Random along the bottom (placed by SlotLayout).
    for (const PageButton& b : kPageButtons) {
        Object& o = rect(r, b.name, &controlPanel, Vec2(0.5f, 0.0f), Vec2(b.x, 16), Vec2(b.w, 96));
        o.get<UiRect>()->pivot = Vec2(0.5f, 0.0f);
        button(o, b.picture, call("LevelSelect", b.f));
        // The double arrows jump ten pages: a badge says so.
        if (b.jump) {
            Object& badge = rect(r, "Badge", &o, Vec2(0.5f, 1.0f), Vec2(0, 4), Vec2(64, 30));
            badge.get<UiRect>()->pivot = Vec2(0.5f, 0.5f);
            image(badge, "", ImageFit::Stretch).color = Vec4(0.85f, 0.2f, 0.25f, 1.0f);
            text(fill(r, "Text", &badge), b.jump, 24, TextAnchor::MiddleCenter);
        }
    }

    r.create("LevelSelect").add<LevelRandScript>();
    Object& layoutObj = r.create("SlotLayout");
    layoutObj.add<SlotLayout>().layout();
    layoutUi(r);
}

// The preview tile, as few triangles as keep its look: a tile is a few pixels across in the
// level list, and each triangle costs a software rasteriser about as much as a large one. A box
// whose front (towards -z, the side the previews' cameras see) has its four edges cut by one
// step and lit as if rounded, so that every tile's outline shows among its neighbours: the cut's
// inner edge has the front's normal, its outer edge the side's. The sides and the back are
// plain: twenty triangles, every one wound outwards.
Mesh previewTileMesh() {
    const Vec3 h = Vec3(0.24f, 0.33f, 0.16f) * 0.5f;
    constexpr float r = 0.022f;
    Mesh m;
    m.path = "Meshes/PreviewTile";
    // A convex polygon of the box, wound as seen from outside (the box holds the origin).
    auto polygon = [&](std::vector<std::pair<Vec3, Vec3>> p) {
        const Vec3 a = p[0].first, b = p[1].first, c = p[2].first;
        Vec3 centre(0.0f);
        for (const auto& [pos, n] : p) centre += pos;
        if (glm::dot(glm::cross(b - a, c - a), centre) < 0.0f) std::reverse(p.begin(), p.end());
        const unsigned base = static_cast<unsigned>(m.vertices.size());
        for (const auto& [pos, n] : p) {
            Vertex v;
            v.position = pos;
            v.normal = n;
            m.vertices.push_back(v);
        }
        for (unsigned i = 1; i + 1 < p.size(); ++i)
            m.indices.insert(m.indices.end(), {base, base + i, base + i + 1});
    };
    const Vec3 front(0, 0, -1), back(0, 0, 1);
    const Vec2 corner[4] = {{1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
    auto at = [&](Vec2 c, float inset, float z) {
        return Vec3(c.x * (h.x - inset), c.y * (h.y - inset), z);
    };
    polygon({{at(corner[0], r, -h.z), front},
             {at(corner[1], r, -h.z), front},
             {at(corner[2], r, -h.z), front},
             {at(corner[3], r, -h.z), front}});
    polygon({{at(corner[0], 0, h.z), back},
             {at(corner[1], 0, h.z), back},
             {at(corner[2], 0, h.z), back},
             {at(corner[3], 0, h.z), back}});
    for (int i = 0; i < 4; ++i) {
        const Vec2 c0 = corner[i], c1 = corner[(i + 1) % 4];
        const Vec2 mid = 0.5f * (c0 + c1);
        const Vec3 side(mid.x, mid.y, 0.0f);
        polygon({{at(c0, r, -h.z), front},
                 {at(c1, r, -h.z), front},
                 {at(c1, 0, r - h.z), side},
                 {at(c0, 0, r - h.z), side}});
        polygon({{at(c0, 0, r - h.z), side},
                 {at(c1, 0, r - h.z), side},
                 {at(c1, 0, h.z), side},
                 {at(c0, 0, h.z), side}});
    }
    m.subMeshes = {{0, static_cast<unsigned>(m.indices.size())}};
    m.boundsMin = -h;
    m.boundsMax = h;
    m.closed = true;
    return m;
}

} // namespace

void registerLevelRandomScene(Runtime& rt) {
    rt.resources().addMesh(previewTileMesh());
    rt.registerScene("LevelRandom", build);
    rt.resources().addTemplate("SimpleBox/MjBoxC_Simple", [](Runtime& r) -> Object& {
        Object& o = r.create("MjBoxC_Simple");
        auto& mr = o.add<MeshRenderer>();
        mr.mesh = r.resources().loadMesh("Meshes/PreviewTile");
        // One colour: the side that faces the previews' cameras.
        mr.materials = {r.resources().loadMaterial("SimpleBox/Body")};
        return o;
    });
    Material body;
    body.path = "SimpleBox/Body";
    body.color = Vec4(0.93f, 0.92f, 0.88f, 1.0f);
    rt.resources().addMaterial(body);
}

} // namespace content
