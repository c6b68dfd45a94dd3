/*
 * Builds the on-screen controls for the board scene and for the menu, both from the same plated
 * button helper. Clicks are bound to an object's name plus a member function; the menu's buttons
 * are bound before "MenuScripts" is created, so these names must stay in step with the scene code.
 * The board's builder also attaches the components that play sounds and answer its buttons, while
 * the menu's builder only fills the panel it is given.
 */
#include "content/play_controls.h"

#include "content/ui_kit.h"
#include "engine/ui/canvas.h"
#include "game/board/make_cube.h"
#include "game/menu/menu_script.h"
#include "game/play/play_extras.h"
#include "game/play/play_sounds.h"
#include "game/startup/texts.h"

namespace content {

using namespace engine;
using game::PlayExtras;

namespace {
const Vec4 kLabel(1.0f, 0.95f, 0.82f, 1.0f);

// The speaker's two labels: one shows while the sound is on, the other while it is off.
void soundLabels(Runtime& r, Object& b) {
    Object& on = fill(r, "On", &b, 8, 8, 8, 8);
    text(on, game::Tr("Sound"), 22, TextAnchor::MiddleCenter, kLabel);
    Object& off = fill(r, "Off", &b, 8, 8, 8, 8);
    // Created after "On" with the same insets, so this nearly opaque plate covers that label
    // whenever it is active.
    image(off, "", ImageFit::Stretch).color = Vec4(0.35f, 0.08f, 0.08f, 0.9f);
    Object& offText = fill(r, "Text", &off);
    text(offText, game::Tr("Muted"), 22, TextAnchor::MiddleCenter, kLabel);
}
} // namespace

Object& smallButton(Runtime& r, const char* name, Object* parent, const char* label, float width,
                    std::function<void()> onClick) {
    Object& o = rect(r, name, parent, Vec2(0.5f, 0.0f), Vec2(0), Vec2(width, kSmallControl));
    // The plate of the menu's background swatches: a green tile with a gold rim.
    image(o, "Menu/PBB_BgA", ImageFit::Stretch);
    // A null or empty label makes no "Label" child, so a caller that looks the child up must pass
    // a text.
    if (label && *label) {
        Object& t = fill(r, "Label", &o, 8, 8, 8, 8);
        text(t, game::Tr(label), 24, TextAnchor::MiddleCenter, kLabel);
    }
    button(o, "", std::move(onClick));
    // Grown to a finger's size in height and width apart, so that a row keeps its gaps.
    o.get<UiRect>()->minSizeKeepsAspect = false;
    return o;
}

void buildPlayControls(Runtime& r) {
    // Without the canvas nothing is built and no component is added.
    Object* cv = r.find("Panel/Canvas");
    if (!cv) return;
    // The row: Undo, Restart, Pause, Sound, centred at the bottom.
    Object& row = fill(r, "PlayControls", cv);
    const float width = 96.0f, step = width + 12.0f;
    // Table order is the order on screen, left to right. An empty label leaves the plate bare for
    // the signs added below.
    struct B {
        const char* name;
        const char* label;
        void (PlayExtras::*f)();
    } const buttons[] = {{"Pbx_Undo", "Undo", &PlayExtras::OnButtonUndo},
                         {"Pbx_Restart", "Restart", &PlayExtras::OnButtonRestart},
                         {"Pbx_Pause", "", &PlayExtras::OnButtonPause},
                         {"Pbx_Sound", "", &PlayExtras::OnButtonSound}};
    for (int i = 0; i < 4; ++i) {
        Object& b = smallButton(r, buttons[i].name, &row, buttons[i].label, width,
                                call("GameManager", buttons[i].f));
        auto* ui = b.get<UiRect>();
        ui->pivot = Vec2(0.5f, 0.0f);
        // 1.5 is half of the three steps between four buttons: with a step of 108 the centres fall
        // at -162, -54, 54 and 162. Another button changes that number.
        ui->anchoredPosition = Vec2((static_cast<float>(i) - 1.5f) * step, 12.0f);
    }
    // The pause sign: two bars.
    Object* pause = row.findChild("Pbx_Pause");
    // Each bar is 14 wide about its centre, so they span -20 to -6 and 6 to 20, leaving a gap of
    // 12.
    for (float x : {-13.0f, 13.0f}) {
        Object& bar = rect(r, "Bar", pause, Vec2(0.5f), Vec2(x, 0), Vec2(14, 40));
        bar.get<UiRect>()->pivot = Vec2(0.5f);
        image(bar, "", ImageFit::Stretch).color = kLabel;
    }
    soundLabels(r, *row.findChild("Pbx_Sound"));

    // The pause cover: the board is hidden behind it until Go on.
    Object& cover = fill(r, "PausePanel", cv);
    image(cover, "", ImageFit::Stretch).color = Vec4(0.02f, 0.08f, 0.06f, 0.92f);
    Object& caption = rect(r, "Caption", &cover, Vec2(0.5f), Vec2(0, 90), Vec2(500, 90));
    caption.get<UiRect>()->pivot = Vec2(0.5f);
    text(caption, game::Tr("Paused"), 64, TextAnchor::MiddleCenter, kLabel);
    Object& goOn = smallButton(r, "Pbx_GoOn", &cover, "Go on", 300.0f,
                               call("GameManager", &PlayExtras::OnButtonGoOn));
    auto* g = goOn.get<UiRect>();
    // Replaces the bottom anchor and the height that smallButton gave.
    g->anchorMin = g->anchorMax = g->pivot = Vec2(0.5f);
    g->anchoredPosition = Vec2(0, -40);
    g->sizeDelta = Vec2(300, 110);
    goOn.findChild("Label")->get<Text>()->fontSize = 44;

    // Both objects must already exist here, as neither lookup is checked.
    r.find("Scripts")->add<game::PlaySounds>();
    r.find("GameManager")->add<PlayExtras>();
    layoutUi(r);
}

void buildMenuControls(Runtime& r, Object& panel) {
    Object& cont = smallButton(r, "Continue", &panel, "Continue", 240.0f,
                               call("MenuScripts", &game::MenuScript::OnButtonContinue));
    // Decided once, while the menu is built.
    cont.setActive(PlayExtras::Saved() != nullptr);
    Object& sound = smallButton(r, "Sound", &panel, "", kSmallControl,
                                call("MenuScripts", &game::MenuScript::OnButtonSound));
    soundLabels(r, sound);
    sound.findChild("Off")->setActive(!PlayExtras::SoundOn());
}

} // namespace content
