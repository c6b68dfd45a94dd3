/*
 * Runs the main menu as a set of button handlers around two guards: BusyTime, which locks the
 * buttons for a moment after a press, and MainPage, which is 4 while the help dialog is open. On
 * creation it loads the stored choices, hides the texts of the other language and puts the two
 * markers on the chosen buttons. A choice changes only the static fields and its marker; Play
 * stores them through WriteSetting and then loads the level list. Continue goes straight to the
 * play scene instead.
 */
#include "game/menu/menu_script.h"

#include "engine/core/runtime.h"
#include "engine/prefs/prefs.h"
#include "game/backgrounds.h"
#include "game/counts.h"
#include "game/play/play_extras.h"
#include "game/startup/start_script.h"
#include "game/tile_styles.h"

namespace game {

// Values at process start. Each new menu resets RunStep, SelLevel, SelPage and SelThemes, and
// reads SelStyle, SelBackground and SelPageC again from the preferences.
int MenuScript::RunStep = 0;
bool MenuScript::InternetExistFlag = false;
int MenuScript::SelModernMode = 0;
std::array<int, 3> MenuScript::SelLevel = {0, 0, 0};
int MenuScript::SelPage = 0;
int MenuScript::SelThemes = 0;
int MenuScript::SelPageMax = 0;
int MenuScript::DefMaxLevelB = 100;
int MenuScript::SelPageB = 0;
int MenuScript::SelLevelB = 0;
int MenuScript::RunMaxSubLevelB = 0;
int MenuScript::SelPageMaxC = 0;
int MenuScript::DefMaxLevelC = kLevelCount;
int MenuScript::SelPageC = 0;
int MenuScript::SelLevelC = 0;
int MenuScript::RunMaxSubLevelC = 0;
int MenuScript::SelStyle = 0;
int MenuScript::SelBackground = 0;

void MenuScript::ReadSetting() {
    engine::Prefs& prefs = runtime().prefs();
    SelStyle = prefs.getInt("SelStyle");
    SelBackground = prefs.getInt("SelBackground");
    SelPageC = prefs.getInt("SelPageC");
    // The last page of the level list, from the level count (not SelPageMaxC, which only the
    // level list sets).
    if (SelPageC > kLastLevelPage || SelPageC < 0) SelPageC = 0;
}

// The level list's page is loaded by ReadSetting but not stored here.
void MenuScript::WriteSetting() {
    if (!SettingChanged) return;
    engine::Prefs& prefs = runtime().prefs();
    prefs.setInt("SelStyle", SelStyle);
    prefs.setInt("SelBackground", SelBackground);
}

// --- the menu screen ------------------------------------------------------------------------

void MenuScript::onCreate() {
    // The language must be known before InitUiPanel chooses the dialog and title.
    Langauge = StartScript::Langauge;
    runtime().log().write("Lang = " + Langauge);
    SettingChanged = false;
    // Must run before the two panels are set up, since they place their markers by SelStyle and
    // SelBackground.
    ReadSetting();
    InitUiPanel();
    InitStylePanel();
    InitBackgroundPanel();
    SelLevel = {0, 0, 0};
    SelPage = 0;
    SelThemes = 0;
    MainPage = 0;
    StartScript::BannerViewReloadFlag = true;
    StartScript::InterstitialReloadFlag = true;
    RunStep = 0;
}

void MenuScript::InitUiPanel() {
    engine::Runtime& rt = runtime();
    // Any value other than "Chinese", an empty one included, gives the English texts.
    const bool chinese = Langauge == "Chinese";
    engine::Object* en = rt.find("UIPanel/HelpDialog_en");
    engine::Object* zh = rt.find("UIPanel/HelpDialog_zh");
    engine::Object* titleEn = rt.find("UIPanel/title_en");
    engine::Object* titleZh = rt.find("UIPanel/title_zh");
    engine::Object* hide = chinese ? en : zh;
    engine::Object* hideTitle = chinese ? titleEn : titleZh;
    if (hide) hide->setActive(false);
    DialogHelpObject = chinese ? zh : en;
    if (hideTitle) hideTitle->setActive(false);
    // The chosen dialog starts hidden too; only OnButtonHelp shows it.
    if (engine::Object* d = DialogHelpObject.get()) d->setActive(false);
}

void MenuScript::InitStylePanel() {
    engine::Runtime& rt = runtime();
    StyleSelectObject = rt.find("UIPanel/StyleGroup/PBS_SelectImg");
    StyleAnimalObject = rt.find("UIPanel/StyleGroup/PBS_Animal");
    StylMahjongObject = rt.find("UIPanel/StyleGroup/PBS_Mahjong");
    StyleSummerObject = rt.find("UIPanel/StyleGroup/PBS_Summer");
    SetStylePanel(false);
}

void MenuScript::InitBackgroundPanel() {
    engine::Runtime& rt = runtime();
    BackgroundSelect = rt.find("UIPanel/BackgroundGroup/PBS_SelectImg");
    BackgroundObjectA = rt.find("UIPanel/BackgroundGroup/PBB_BgA");
    BackgroundObjectB = rt.find("UIPanel/BackgroundGroup/PBB_BgB");
    BackgroundObjectC = rt.find("UIPanel/BackgroundGroup/PBB_BgC");
    BackgroundObjectD = rt.find("UIPanel/BackgroundGroup/PBB_BgD");
    BackgroundObjectE = rt.find("UIPanel/BackgroundGroup/PBB_BgE");
    SetBackgroundPanel(false);
}

// Moves the marker onto the button of the current SelStyle, so callers set SelStyle first. The
// flag has no effect, and if either object is absent the marker stays where it is.
void MenuScript::SetStylePanel(bool) {
    const engine::Object* button =
        runtime().find(std::string("UIPanel/StyleGroup/") + TileStyleOf(SelStyle).button);
    engine::Object* marker = StyleSelectObject.get();
    if (marker && button) marker->setPosition(button->position());
}

void MenuScript::SetBackgroundPanel(bool) {
    const engine::Object* button =
        runtime().find("UIPanel/BackgroundGroup/" + BackgroundButton(SelBackground));
    engine::Object* marker = BackgroundSelect.get();
    if (marker && button) marker->setPosition(button->position());
}

void MenuScript::OnButtonPlay(int) {
    // While help is open a tap belongs to the dialog, so it must not start play as well.
    if (BusyTime > 0.0f || MainPage == 4) return;
    BusyTime = 0.5f;
    WriteSetting();
    GotoLevelRandom(0);
}

void MenuScript::OnButtonHelp() {
    if (BusyTime > 0.0f) return;
    BusyTime = 0.5f;
    MainPage = 4;
    helpOpenedFrame_ = runtime().time().frameCount;
    if (engine::Object* d = DialogHelpObject.get()) d->setActive(true);
}

void MenuScript::OnButtonStyle() {
    if (BusyTime > 0.0f) return;
    BusyTime = 0.5f;
    MainPage = 1;
    // Opening the choice already counts as a change, so the next Play stores both settings even if
    // they stayed the same.
    SettingChanged = true;
    SetStylePanel(false);
    SetBackgroundPanel(false);
}

void MenuScript::OnButtonBackGround() {
    if (BusyTime > 0.0f) return;
    BusyTime = 0.5f;
    MainPage = 1;
    SettingChanged = true;
    SetBackgroundPanel(false);
    SetStylePanel(false);
}

void MenuScript::OnButtonSubStyle(int idx) {
    if (BusyTime > 0.0f) return;
    SettingChanged = true;
    // A shorter lock than for the main buttons, so styles can be tried quickly: about 9 frames at
    // 60 per second.
    BusyTime = 0.15f;
    SelStyle = idx;
    SetStylePanel(false);
}

void MenuScript::OnButtonSubBackground(int idx) {
    if (BusyTime > 0.0f) return;
    SettingChanged = true;
    SelBackground = idx;
    BusyTime = 0.15f;
    SetBackgroundPanel(false);
}

void MenuScript::OnButtonContinue() {
    // Continue() must come last: when it succeeds it has already set ContinueRequested and
    // SelLevelC, which a locked or covered button must not do.
    if (BusyTime > 0.0f || MainPage == 4 || !PlayExtras::Continue()) return;
    BusyTime = 0.5f;
    runtime().loadScene("MainGame");
}

void MenuScript::OnButtonSound() {
    if (BusyTime > 0.0f || MainPage == 4) return;
    BusyTime = 0.15f;
    // With nothing stored the sound counts as on, so the first press stores 0, mutes the audio and
    // shows the Off mark.
    PlayExtras::SetSoundOn(!PlayExtras::SoundOn());
    if (engine::Object* off = runtime().find("UIPanel/Sound/Off"))
        off->setActive(!PlayExtras::SoundOn());
}

void MenuScript::GotoLevelRandom(int ret) {
    StartScript::InterstitialShowFlag = true;
    SelThemes = ret;
    SelPage = 0;
    SelModernMode = 2;
    runtime().log().write("Goto LevelRandom");
    runtime().loadScene("LevelRandom");
}

void MenuScript::onUpdate() {
    // May end slightly below zero, which is why the handlers test for more than zero.
    if (BusyTime > 0.0f) BusyTime -= runtime().time().deltaTime;
}

void MenuScript::onGui() {
    if (runtime().input().keyWentDown(engine::Key::Escape)) runtime().quit();
    Checkray();
}

void MenuScript::Checkray() {
    engine::Input& in = runtime().input();
    bool down = in.pointerWentDown();
    for (const engine::Touch& t : in.touches())
        if (t.phase == engine::TouchPhase::Began) down = true;
    // Not by the tap that opened the help: a quick tap's touch can begin and end within one
    // frame, and would close the dialog it has just opened.
    if (!down || MainPage != 4 || runtime().time().frameCount == helpOpenedFrame_) return;
    runtime().log().write("Checkray DialogHelpObject");
    // Closing also sets a 0.3 second lock, so a button handler that sees this tap after MainPage
    // is back at 0 still refuses it.
    if (engine::Object* d = DialogHelpObject.get()) d->setActive(false);
    MainPage = 0;
    BusyTime = 0.3f;
}

} // namespace game
