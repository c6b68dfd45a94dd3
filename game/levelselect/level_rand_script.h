// The level list: 222 levels six at a time, each slot a 3D preview with the level's number and
// best score; buttons page one or ten pages back or forward, open the level of a slot (its Play
// button or its preview) or a random level, or go back to the menu; a line under the title says
// which levels the page holds and how many pages there are. A light sweeps across the previews
// without pause.
#pragma once

#include <array>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/math.h"
#include "game/counts.h"

namespace game {

class LevelRandScript : public engine::Component {
  public:
    static int RunStep;
    static std::array<int, 250> RecordScore;
    static std::array<int, 250> RecordCount;

    int LCamPosMax = kLevelsPerPage;
    std::array<engine::ObjectRef, 10> LCamManager;
    int SelPage = 0;
    int SelThemes = 0;
    float BusyTime = 0.0f;
    engine::ObjectRef LightObject;
    engine::Vec3 LightObjectPos0{0.0f}, LightObjectPos1{0.0f};
    engine::ObjectRef UiMessage; // the object of the message line's text control

    void onCreate() override;
    void onUpdate() override;

    void OnButton_home();
    void OnButton_ff();
    void OnButton_left();
    void OnButton_right();
    void OnButton_fw();
    void OnButton_random();
    void OnButton_View(int rei);

    void WriteSetting();
    void ReadRecord(int ret);
    void CreateAllCube(int page);
    void RemoveAllCube();
    void InitPanel();
    // The page line "ControlPanel/PageText": the levels of the page shown and the page count.
    void ShowPage();
};

// Keeps a scrolled list in step with a scrollbar: ListScroll(list) sets the list's local y to
// the scrollbar's value times 380.
class ScrollbarControl : public engine::Component {
  public:
    engine::ObjectRef scrollbar; // the object of the scrollbar control
    void onCreate() override;
    void ListScroll(engine::Object& list);
};

} // namespace game
