// The main menu: title and help in the player's language, the choice of tile style and
// background with their markers, and Play, which goes to the level list. The class also holds
// the selection state that the screens hand to each other (static fields, once per process,
// never reset by a scene load) and the routines that load and store the three settings.
#pragma once

#include <array>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace game {

class MenuScript : public engine::Component {
  public:
    static int RunStep;
    static bool InternetExistFlag;
    static int SelModernMode;
    static std::array<int, 3> SelLevel;
    static int SelPage;
    static int SelThemes;
    static int SelPageMax;
    // The second level list (B); no screen uses it.
    static int DefMaxLevelB;
    static int SelPageB;
    static int SelLevelB;
    static int RunMaxSubLevelB;
    // The playable level list.
    static int SelPageMaxC;
    static int DefMaxLevelC; // number of playable levels
    static int SelPageC;     // current page of the level list, 0-based
    static int SelLevelC;    // level number to play, 0-based
    static int RunMaxSubLevelC;
    // Tile style: 0 mahjong, 1 animal, 2 summer (anything else reads as mahjong).
    static int SelStyle;
    // Background 0..4 for A..E (anything else reads as A).
    static int SelBackground;

    // --- the menu screen ---
    std::string Langauge;               // from the start-up object; "Chinese" selects Chinese
    engine::ObjectRef DialogHelpObject; // the help dialog of the chosen language
    int MainPage = 0;                   // 0 main view, 1 after a style/background button, 4 help
    float BusyTime = 0.0f;              // button lock
    // A style or background was changed during this visit of the menu.
    bool SettingChanged = false;
    engine::ObjectRef StyleSelectObject;
    engine::ObjectRef StyleAnimalObject, StylMahjongObject, StyleSummerObject;
    engine::ObjectRef BackgroundSelect;
    engine::ObjectRef BackgroundObjectA, BackgroundObjectB, BackgroundObjectC, BackgroundObjectD,
        BackgroundObjectE;

    void onCreate() override;
    void onUpdate() override;
    void onGui() override;

    // Buttons.
    void OnButtonPlay(int idx);
    void OnButtonHelp();
    void OnButtonStyle();
    void OnButtonBackGround();
    void OnButtonSubStyle(int idx);
    void OnButtonSubBackground(int idx);
    // Continue the game left unfinished; sound on or off.
    void OnButtonContinue();
    void OnButtonSound();

    // Loads "SelStyle", "SelBackground" and "SelPageC" (a missing key reads as 0); a page
    // outside 0..kLastLevelPage becomes 0.
    void ReadSetting();
    // Stores style and background, only when SettingChanged.
    void WriteSetting();

  private:
    void GotoLevelRandom(int ret);
    void InitUiPanel();
    void InitStylePanel();
    void InitBackgroundPanel();
    void SetStylePanel(bool flag);
    void SetBackgroundPanel(bool flag);
    void Checkray();
    long long helpOpenedFrame_ = -1; // the frame whose tap opened the help
};

} // namespace game
