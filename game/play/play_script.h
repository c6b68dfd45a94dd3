// The play screen's controller: builds the screen's panels, tells the board which level to lay
// out, waits for its start animation, runs the clock, passes the player's buttons to the board
// or the scene loader, turns touches and keys into camera impulses and tile picks, detects the
// end of the game, records the result and shows the final panel.
//
// Its statics are the channel through which the board reports score, bonus events, used
// reshuffles and layout complaints; they live for the whole process and survive scene loads.
#pragma once

#include <array>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/input/input.h"
#include "engine/math/math.h"
#include "engine/physics/physics.h"
#include "engine/ui/controls.h"

namespace game {

class PlayScript : public engine::Component {
  public:
    // --- play statics ---
    // Last layout-decoding complaint ("Error Count = " and the count).
    static std::string DebugMessageString;
    // Score of the running game; the board adds the points of every pair.
    static int CurrentScore;
    // Reshuffles left to the player; the board spends one per accepted request.
    static int ReshuffleCount;
    // Hints left to the player.
    static int HintCount;
    // Pending bonus event: 0 = none, else the length of the chain that earned it.
    static int BonusScoreValueFlag;
    // Where the pending bonus is shown.
    static engine::Vec3 BonusScoreOrgPos;
    // Never written; nothing reads it.
    static int ExtraScoreValueFlag;

    // --- controller ---
    engine::GuiSkin skin;
    engine::ObjectRef CubeManager; // "Scripts"
    engine::ObjectRef CamManager;  // "Main Camera"
    int SelMenuFunction = 0;       // 0 none, 1 next, 2 again, 3 home, 4 hint, 5 reshuffle
    float KeyBusyTime = 0.5f;
    int GameOverType = 0; // 0 playing, 2 cleared
    float StartRunTime = 0.0f;
    bool StartRunFlag = false;
    float CurrentRunTime = 0.0f;
    std::string FinalTimeFormatted;
    engine::Quat quatAng = engine::kIdentity;
    int SelLevel0 = 0;
    int SelStyle = 0, SelBackground = 0, SelThemes0 = 0, SelModernMode = 0;
    float StepCount = 0.0f;
    int RunStep = 0;
    float BusyTime = 0.0f; // hint lock
    engine::ObjectRef SeledExpFinal, SeledExpFinal1;
    bool EnableTouchFlag = false;

    // --- bonus pictures ---
    std::array<engine::ObjectRef, 10> BonusScoreObject;
    std::array<bool, 10> BonusScoreExist{};
    std::array<float, 10> BonusScoreTime{};

    // --- records ---
    float RecordTime = 0.0f;
    int RecordCount = 0;
    int RecordScore = 0;

    // --- panels (objects of the text controls) ---
    engine::ObjectRef Text_Level, Text_Tile, Text_Time, Text_Best, Text_Wins, Text_Score,
        Text_Message, TextHint;
    engine::ObjectRef FinalPanelObj, FinalText;

    // --- input ---
    engine::ObjectRef _camPlayer; // the object of the camera picking rays are cast through
    engine::Ray _ray;
    engine::RaycastHit _rayhit;
    float _fDistance = 20.0f;
    float CheckRayTime = 0.0f;
    float CheckTouchTime = 0.0f;
    float CheckTouchTime1 = 0.0f;
    engine::Touch ScrTouch0, ScrTouch1;
    float ScrTouchDistanceo = 0.0f;
    engine::Vec3 initialTouch0Position{0.0f}, initialTouch1Position{0.0f};
    bool ScrZoom = false;
    bool ScrRot = false;
    float CamRotScale = 0.0f;
    float RotRepeatTime = 0.0f;
    bool MouseDownFlag = false;

    void onCreate() override;
    void onUpdate() override;
    void onGui() override;

    // Buttons.
    void OnButtonHome();
    void OnButtonHint();
    void OnButtonReshuffle();
    void OnButtonAgain();
    void OnButtonNext();
    void SetHintValue();

    // Records.
    void ReadRecord(int ret, int rel);
    void WriteRecord(int ret, int rel, int val);

    // Panels.
    void CreateBakcground();
    void CreateAllPanel();
    void InitGuiPanel();
    void InitFinalPanel();
    void ShowMessageOneTime();
    void ShowMessage();
    void CreateExpFinal();
    // The clock text of `e` seconds ("mm:ss", minutes not capped at 60).
    static std::string FormatClock(float e);

    // Bonus pictures.
    void CreateBonusScoreObject(int value);
    void UpdateBonusScoreObject(float dt);

    // Input routines.
    void KeyProc();
    void CheckRayProc(float dt);
    void TouchProc(float dt);

  private:
    void setText(const engine::ObjectRef& obj, const std::string& text);
    void UpdateClock();
    void Dispatch();
    void StepMachine();
};

} // namespace game
