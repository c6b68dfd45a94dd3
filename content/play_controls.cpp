#include "content/play_controls.h"

#include "content/ui_kit.h"
#include "engine/ui/canvas.h"
#include "game/board/make_cube.h"
#include "game/menu/menu_script.h"
#include "game/play/play_extras.h"
#include "game/play/play_sounds.h"
#include "game/play/restart_question.h"
#include "game/startup/texts.h"

namespace content {

using namespace engine;
using game::PlayExtras;

namespace {
const Vec4 kLabel(1.0f, 0.95f, 0.82f, 1.0f);
// Every label of the small buttons in one size, the one at which the longest fits.
constexpr float kLabelSize = 21.0f, kLabelMargin = 4.0f;

Text& label(Object& o, const char* words) {
    Text& t = text(o, game::Tr(words), kLabelSize, TextAnchor::MiddleCenter, kLabel);
    t.bestFit = false;
    return t;
}

// The speaker's two labels: one shows while the sound is on, the other while it is off.
void soundLabels(Runtime& r, Object& b) {
    const float m = kLabelMargin;
    Object& on = fill(r, "On", &b, m, m, m, m);
    label(on, "Sound");
    Object& off = fill(r, "Off", &b, m, m, m, m);
    image(off, "", ImageFit::Stretch).color = Vec4(0.35f, 0.08f, 0.08f, 0.9f);
    Object& offText = fill(r, "Text", &off);
    label(offText, "Muted");
}
} // namespace

Object& smallButton(Runtime& r, const char* name, Object* parent, const char* words, float width,
                    std::function<void()> onClick) {
    Object& o = rect(r, name, parent, Vec2(0.5f, 0.0f), Vec2(0), Vec2(width, kSmallControl));
    // The plate of the menu's background swatches: a green tile with a gold rim.
    image(o, "Menu/PBB_BgA", ImageFit::Stretch);
    if (words && *words) {
        const float m = kLabelMargin;
        label(fill(r, "Label", &o, m, m, m, m), words);
    }
    button(o, "", std::move(onClick));
    // Grown to a finger's size in height and width apart, so that a row keeps its gaps.
    o.get<UiRect>()->minSizeKeepsAspect = false;
    return o;
}

void buildPlayControls(Runtime& r) {
    Object* cv = r.find("Panel/Canvas");
    if (!cv) return;
    // The row: Undo, Restart, Pause, Sound, centred at the bottom.
    Object& row = fill(r, "PlayControls", cv);
    const float width = 96.0f, step = width + 12.0f;
    struct B {
        const char* name;
        const char* label;
        void (PlayExtras::*f)();
    } const buttons[] = {{"Pbx_Undo", "Undo", &PlayExtras::OnButtonUndo},
                         {"Pbx_Restart", "Restart", nullptr},
                         {"Pbx_Pause", "", &PlayExtras::OnButtonPause},
                         {"Pbx_Sound", "", &PlayExtras::OnButtonSound}};
    for (int i = 0; i < 4; ++i) {
        // Restart asks first.
        Object& b = smallButton(r, buttons[i].name, &row, buttons[i].label, width,
                                buttons[i].f ? call("GameManager", buttons[i].f)
                                             : call("GameManager", &game::RestartQuestion::Ask));
        auto* ui = b.get<UiRect>();
        ui->pivot = Vec2(0.5f, 0.0f);
        ui->anchoredPosition = Vec2((static_cast<float>(i) - 1.5f) * step, 12.0f);
    }
    // The pause sign: two bars.
    Object* pause = row.findChild("Pbx_Pause");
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
    g->anchorMin = g->anchorMax = g->pivot = Vec2(0.5f);
    g->anchoredPosition = Vec2(0, -40);
    g->sizeDelta = Vec2(300, 110);
    goOn.findChild("Label")->get<Text>()->fontSize = 44;

    // Restart's question: the board stays in sight behind it, and only its Restart deals anew.
    Object& ask = fill(r, "RestartPanel", cv);
    image(ask, "", ImageFit::Stretch).color = Vec4(0.0f, 0.0f, 0.0f, 0.6f);
    Object& box = rect(r, "Box", &ask, Vec2(0.5f), Vec2(0, 0), Vec2(600, 300));
    image(box, "", ImageFit::Stretch).color = Vec4(0.04f, 0.16f, 0.12f, 0.97f);
    Object& question = rect(r, "Caption", &box, Vec2(0.5f, 1.0f), Vec2(0, -28), Vec2(540, 64));
    question.get<UiRect>()->pivot = Vec2(0.5f, 1.0f);
    text(question, game::Tr("Restart this level?"), 44, TextAnchor::MiddleCenter, kLabel);
    Object& note = rect(r, "Note", &box, Vec2(0.5f, 1.0f), Vec2(0, -96), Vec2(540, 40));
    note.get<UiRect>()->pivot = Vec2(0.5f, 1.0f);
    text(note, game::Tr("This game's pairs will be lost."), 28, TextAnchor::MiddleCenter,
         Vec4(0.85f, 0.85f, 0.78f, 1.0f));
    struct Answer {
        const char* name;
        const char* words;
        float x;
        void (game::RestartQuestion::*f)();
    } const answers[] = {{"Pbx_RestartYes", "Restart", -130, &game::RestartQuestion::OnButtonYes},
                         {"Pbx_RestartNo", "Cancel", 130, &game::RestartQuestion::OnButtonNo}};
    for (const Answer& a : answers) {
        Object& b = smallButton(r, a.name, &box, a.words, 220.0f, call("GameManager", a.f));
        auto* ui = b.get<UiRect>();
        ui->anchorMin = ui->anchorMax = Vec2(0.5f, 0.0f);
        ui->pivot = Vec2(0.5f, 0.0f);
        ui->anchoredPosition = Vec2(a.x, 30);
        ui->sizeDelta = Vec2(220, 100);
        b.findChild("Label")->get<Text>()->fontSize = 34;
    }

    r.find("Scripts")->add<game::PlaySounds>();
    r.find("GameManager")->add<PlayExtras>();
    r.find("GameManager")->add<game::RestartQuestion>();
    layoutUi(r);
}

void buildMenuControls(Runtime& r, Object& panel) {
    Object& cont = smallButton(r, "Continue", &panel, "Continue", 240.0f,
                               call("MenuScripts", &game::MenuScript::OnButtonContinue));
    cont.setActive(PlayExtras::Saved() != nullptr);
    Object& sound = smallButton(r, "Sound", &panel, "", kSmallControl,
                                call("MenuScripts", &game::MenuScript::OnButtonSound));
    soundLabels(r, sound);
    sound.findChild("Off")->setActive(!PlayExtras::SoundOn());
}

} // namespace content
