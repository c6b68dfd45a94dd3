// "Menu": the title and help dialog in the player's language, the three tile styles and five
// backgrounds with their markers, Play and Help, and the swinging tile model. On a landscape
// screen the controls stand on the left and the model on the right; on a portrait screen the
// title is on top, the model in the middle and the controls below.
#include <string>

#include "content/content.h"
#include "content/language_pictures.h"
#include "content/play_controls.h"
#include "content/ui_kit.h"
#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "engine/render/renderers.h"
#include "game/backgrounds.h"
#include "game/board/board_query.h"
#include "game/menu/menu_ani_proc.h"
#include "game/menu/menu_script.h"
#include "game/startup/texts.h"
#include "game/tile_styles.h"

namespace content {

namespace {

using namespace engine;
using game::MenuScript;

// Canvas units kept free at the bottom for the banner, or the banner's own height if higher.
constexpr float kBannerRoom = 70.0f;
// The help dialog's picture: its size, and where it draws its close button (x0, y0, x1, y1 in
// its pixels from the top left).
constexpr float kHelpW = 900.0f, kHelpH = 1000.0f;
constexpr float kHelpCloseX0 = 220.0f, kHelpCloseY0 = 880.0f, kHelpCloseX1 = 680.0f,
                kHelpCloseY1 = 946.0f;

void setRect(Object* o, Vec2 anchor, Vec2 pivot, Vec2 pos, Vec2 size) {
    if (!o) return;
    auto* r = o->get<UiRect>();
    r->anchorMin = r->anchorMax = anchor;
    r->pivot = pivot;
    r->anchoredPosition = pos;
    r->sizeDelta = size;
}

// The background buttons and their marker at height `y` in their group.
void placeBackgroundButtons(float y) {
    Object* group = rt().find("UIPanel/BackgroundGroup");
    if (!group) return;
    for (Object* o : group->children())
        if (o->name.rfind("PBB_Bg", 0) == 0 || o->name == "PBS_SelectImg")
            o->get<UiRect>()->anchoredPosition.y = y;
}

// Places the groups for the screen's orientation, and the model's viewport beside or between
// them.
class MenuLayout : public Component {
  public:
    void onUpdate() override { layout(); }
    void layout() {
        Runtime& r = runtime();
        Object* cvObj = r.find("Canvas");
        if (!cvObj) return;
        const Vec2 size = cvObj->get<Canvas>()->size();
        if (size.x <= 0.0f || size.y <= 0.0f) return;
        const bool portrait = size.y > size.x;
        const Canvas& canvas = *cvObj->get<Canvas>();
        const float room = std::max(kBannerRoom, bannerRoom(canvas));
        // Background buttons grown to touch size on a small screen: the groups make room.
        const float grow = std::max(0.0f, kTouchPoints * canvas.unitsPerPoint() - 88.0f);
        placeBackgroundButtons(46.0f - grow / 2.0f);
        Object* panel = r.find("UIPanel");
        auto child = [&](const char* n) { return panel ? panel->findChild(n) : nullptr; };
        Camera* cam = r.find("MenuView") ? r.find("MenuView")->get<Camera>() : nullptr;
        if (!portrait) {
            const Vec2 tl(0.0f, 1.0f);
            setRect(child("title_en"), tl, tl, Vec2(40, -24), Vec2(560, 137));
            setRect(child("title_zh"), tl, tl, Vec2(40, -24), Vec2(560, 137));
            setRect(child("StyleGroup"), tl, tl, Vec2(60, -180 + grow), Vec2(520, 180));
            setRect(child("BackgroundGroup"), tl, tl, Vec2(60, -380 + 1.5f * grow), Vec2(520, 130));
            setRect(child("Play"), Vec2(0, 0), Vec2(0, 0), Vec2(60, room + 20), Vec2(300, 108));
            setRect(child("Help"), Vec2(0, 0), Vec2(0, 0), Vec2(390, room + 24), Vec2(100, 100));
            if (cam) cam->rect = Vec4(0.48f, 0.08f, 0.52f, 0.88f);
            setRect(child("Continue"), Vec2(1), Vec2(1), Vec2(-180, -24), Vec2(240, 82));
            setRect(child("Sound"), Vec2(1), Vec2(1), Vec2(-24, -24), Vec2(110, 82));
        } else {
            const Vec2 top(0.5f, 1.0f), bottom(0.5f, 0.0f);
            setRect(child("title_en"), top, top, Vec2(0, -30), Vec2(600, 146));
            setRect(child("title_zh"), top, top, Vec2(0, -30), Vec2(600, 146));
            const float playY = room + 30, bgY = playY + 150, styleY = bgY + 150;
            setRect(child("Play"), bottom, bottom, Vec2(-70, playY), Vec2(300, 108));
            setRect(child("Help"), bottom, bottom, Vec2(170, playY + 4), Vec2(100, 100));
            setRect(child("BackgroundGroup"), bottom, bottom, Vec2(0, bgY), Vec2(520, 130));
            setRect(child("StyleGroup"), bottom, bottom, Vec2(0, styleY), Vec2(520, 180));
            // The model between the title and the style group.
            const float y0 = (styleY + 200) / size.y, y1 = 1.0f - 190.0f / size.y;
            if (cam) cam->rect = Vec4(0.0f, y0, 1.0f, std::max(0.1f, y1 - y0));
            setRect(child("Continue"), top, top, Vec2(-90, -192), Vec2(240, 82));
            setRect(child("Sound"), top, top, Vec2(160, -192), Vec2(110, 82));
        }
        // The help dialog covers most of the screen above the banner in either orientation, in
        // its picture's proportions.
        const float above = size.y - room;
        const float h = std::min({kHelpH, above * 0.92f, size.x * 0.94f * kHelpH / kHelpW});
        for (Object* d : {child("HelpDialog_en"), child("HelpDialog_zh")})
            setRect(d, Vec2(0.5f, 0.0f), Vec2(0.5f), Vec2(0.0f, room + above / 2.0f),
                    Vec2(h * kHelpW / kHelpH, h));
    }
};

// The help dialog's picture with a rectangle "Close" over the close button it draws (a tap
// anywhere closes the dialog; the rectangle marks where the player sees the button).
void helpDialog(Runtime& r, Object& panel, const std::string& name) {
    Object& d = rect(r, name, &panel, Vec2(0.5f), Vec2(0), Vec2(kHelpW, kHelpH));
    image(d, "Menu/" + name);
    auto& close = r.create("Close", &d).add<UiRect>();
    close.anchorMin = Vec2(kHelpCloseX0 / kHelpW, 1.0f - kHelpCloseY1 / kHelpH);
    close.anchorMax = Vec2(kHelpCloseX1 / kHelpW, 1.0f - kHelpCloseY0 / kHelpH);
    close.sizeDelta = Vec2(0.0f);
}

void buildGroups(Runtime& r, Object& panel) {
    // Tile styles: the marker sits on the chosen one; the buttons pass 0, 1 and 2.
    Object& styles = r.create("StyleGroup", &panel);
    styles.add<UiRect>();
    Object& sc = rect(r, "Caption", &styles, Vec2(0, 1), Vec2(0, 0), Vec2(400, 36));
    sc.get<UiRect>()->pivot = Vec2(0, 1);
    text(sc, game::Tr("Tiles (style)"), 30, TextAnchor::MiddleLeft, Vec4(1, 0.95f, 0.8f, 1));
    // Buttons are placed by their centres, below the caption.
    auto centred = [&](const std::string& name, Object& group, Vec2 centre, float side) -> Object& {
        Object& o = rect(r, name, &group, Vec2(0, 0), centre, Vec2(side, side));
        o.get<UiRect>()->pivot = Vec2(0.5f);
        return o;
    };
    for (size_t i = 0; i < game::kTileStyles.size(); ++i) {
        const std::string name = game::kTileStyles[i].button;
        button(centred(name, styles, Vec2(185.0f * static_cast<float>(i) + 68, 68), 136),
               "Menu/" + name,
               call("MenuScripts", &MenuScript::OnButtonSubStyle, static_cast<int>(i)));
    }
    image(centred("PBS_SelectImg", styles, Vec2(68, 68), 158), "Menu/PBS_SelectImg").raycastTarget =
        false;

    // Backgrounds A to E: the buttons pass 0 to 4.
    Object& bgs = r.create("BackgroundGroup", &panel);
    bgs.add<UiRect>();
    Object& bc = rect(r, "Caption", &bgs, Vec2(0, 1), Vec2(0, 0), Vec2(400, 36));
    bc.get<UiRect>()->pivot = Vec2(0, 1);
    text(bc, game::Tr("Background"), 30, TextAnchor::MiddleLeft, Vec4(1, 0.95f, 0.8f, 1));
    for (int i = 0; i < static_cast<int>(game::kBackgrounds.size()); ++i) {
        const std::string name = game::BackgroundButton(i);
        button(centred(name, bgs, Vec2(44.0f + i * 108.0f, 46), 88), "Menu/" + name,
               call("MenuScripts", &MenuScript::OnButtonSubBackground, i));
    }
    Object& bgMarker = centred("PBS_SelectImg", bgs, Vec2(44, 46), 104);
    image(bgMarker, "Menu/PBS_SelectImg").raycastTarget = false;
    // Grows with the buttons it frames.
    bgMarker.get<UiRect>()->minSizePoints = Vec2(kTouchPoints * 104.0f / 88.0f);
}

void build(Runtime& r) {
    useLanguagePictures(r);
    // Background view, then the model's view over it.
    Object& backCam = r.create("Main Camera");
    backCam.localPosition = Vec3(0.0f, 0.0f, -10.0f);
    auto& bc = backCam.add<Camera>();
    bc.depth = -1.0f;
    bc.cullingMask = 1u << 1;
    Object& back = backdrop(r, "PlayMenu/A/play_back", 40.0f);
    back.localPosition += backCam.localPosition;
    back.layer = 1;
    back.add<BackdropFollow>();

    Object& target = r.create("MenuTarget");
    target.localPosition = Vec3(0.0f, 0.2f, 0.0f);
    Object& view = r.create("MenuView");
    auto& cam = view.add<Camera>();
    cam.fieldOfView = 38.0f;
    cam.referenceAspect = 1.0f;
    cam.clearFlags = ClearFlags::Depth;
    cam.cullingMask = 1u << 0;
    view.add<game::MenuAniProc>().target = target.ref();

    Object& sun = r.create("Sun");
    sun.lookAt(Vec3(-0.3f, 0.8f, 1.0f));
    auto& sl = sun.add<Light>();
    sl.intensity = 0.75f;
    sl.ambient = 0.5f;

    Object& cv = canvas(r, "Canvas");
    Object& panel = fill(r, "UIPanel", &cv);
    image(rect(r, "title_en", &panel, Vec2(0.5f), Vec2(0), Vec2(560, 137)), "Menu/title_en");
    image(rect(r, "title_zh", &panel, Vec2(0.5f), Vec2(0), Vec2(560, 137)), "Menu/title_zh");
    buildGroups(r, panel);
    button(rect(r, "Play", &panel, Vec2(0.5f), Vec2(0), Vec2(300, 108)), "Menu/pb_play",
           call("MenuScripts", &MenuScript::OnButtonPlay, 0));
    button(rect(r, "Help", &panel, Vec2(0.5f), Vec2(0), Vec2(100, 100)), "Menu/pb_help",
           call("MenuScripts", &MenuScript::OnButtonHelp));
    buildMenuControls(r, panel); // Continue and Sound
    // The dialogs last, over everything; a tap anywhere closes them.
    helpDialog(r, panel, "HelpDialog_en");
    helpDialog(r, panel, "HelpDialog_zh");

    r.create("MenuLayout").add<MenuLayout>();
    layoutUi(r);
    r.find("MenuLayout")->get<MenuLayout>()->layout();
    layoutUi(r);
    r.create("MenuScripts").add<MenuScript>();
}

} // namespace

void registerMenuScene(Runtime& rt) {
    rt.registerScene("Menu", build);
    // The model's tiles: a tile with a face each, turned to face the viewpoint at -z.
    for (int i = 0; i < 34; ++i) {
        const std::string name = game::MenuAniProc::TabDefName[i];
        const std::string face = std::string("Cells/MjCubeD/Materials/mjpng_") + name.substr(6);
        rt.resources().addTemplate("MjBox/" + name, [name, face](Runtime& r) -> Object& {
            Object& root = r.create(name);
            Object& body = r.create("Body", &root);
            body.localRotation = fromEuler(0.0f, 180.0f, 0.0f);
            auto& mr = body.add<MeshRenderer>();
            mr.mesh = r.resources().loadMesh("Meshes/TileSmall");
            mr.materials = {r.resources().loadMaterial(face),
                            r.resources().loadMaterial("Cells/MjCubeD/MyMj-NormalWhite"),
                            r.resources().loadMaterial("Cells/MjCubeD/MyMj-NormalGreen")};
            return root;
        });
    }
}

} // namespace content
