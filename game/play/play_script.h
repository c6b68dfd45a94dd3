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
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/input/input.h"
#include "engine/math/math.h"
#include "engine/physics/physics.h"
#include "engine/ui/controls.h"
#include "game/counts.h"
#include "game/play/bonus_layout.h"

namespace game {

class PlayScript : public engine::Component {
  public:
    // --- tunables (seconds unless stated) ---
    static constexpr int kHintsPerGame = game::kHintsPerGame;
    // Button lock: 0.5 s at creation and after every command carried out, 0.75 s from the
    // press of Again, Next, Hint or Reshuffle until the dispatch. Hint lock: 1 s after a hint.
    static constexpr float kButtonLock = 0.5f, kButtonLockOnPress = 0.75f;
    static constexpr float kHintLock = 1.0f;
    // Start of a game: the camera to z = -9 with a tilt request of -60; the level goes out
    // after 0.3 s, then 0.5 s and 0.4 s of waiting. The end: the final panel 0.5 s after the
    // clear.
    static constexpr float kCameraStartZ = -9.0f;
    static constexpr int kCameraStartTilt = -60;
    static constexpr float kLevelStartDelay = 0.3f, kAfterStartWait = 0.5f, kBeforePlayWait = 0.4f;
    static constexpr float kFinalPanelDelay = 0.5f;
    // The clock stops at its last value below 6000 s.
    static constexpr double kClockCap = 6000.0;
    // A record: scores below 5 are none; the win count stops at 999999.
    static constexpr int kRecordMinScore = 5, kRecordCountMax = 999999;
    // Bonus pictures: ten slots, 100 units above the pair, shown 2.35 s: still until 2 s are
    // left, then rising by 0.0002 screen heights per second, fading (x 0.9 per pass) in the
    // last 0.5 s.
    static constexpr int kBonusSlots = 10;
    static constexpr float kBonusLift = 100.0f, kBonusTime = 2.35f, kBonusRiseFrom = 2.0f;
    static constexpr float kBonusRise = 0.0002f, kBonusFadeTime = 0.5f, kBonusFade = 0.9f;
    // On the screen a picture keeps 0.02 screen widths from the screen's sides, and 0.02 of the
    // screen's shorter side from the panel, the controls and the other pictures; shown
    // together, the later ones give way.
    static constexpr float kBonusMargin = 0.02f;
    // The final panel's two effects, at (-0.6, 1.65, 0.5) and (0.6, 1.65, 0.5), twice their size.
    static constexpr float kFinalEffectX = 0.6f, kFinalEffectY = 1.65f, kFinalEffectZ = 0.5f;
    static constexpr float kFinalEffectScale = 2.0f;
    // Input. Picking: rays up to 20 units, a pick attempt locks picking for 0.25 s. Touch locks:
    // 0.05 s at a press, 0.15 s at a release, 0.3 s while no finger touches, 3 s from creation
    // until the game runs. One finger turns and tilts after 0.25 s of holding: moves past the
    // drag threshold (1.5 pixels from where the drag took hold, then 0.1) send the move, clamped
    // to 60 pixels, times 1.5. Two fingers zoom by 0.1 of 1.5 times the change of their distance
    // once it exceeds 1. Page Up and Page Down zoom by 15.
    static constexpr float kPickDistance = 20.0f, kPickLock = 0.25f;
    static constexpr float kTouchLockOnPress = 0.05f, kTouchLockOnRelease = 0.15f;
    static constexpr float kTouchLockIdle = 0.3f, kStartTouchLock = 3.0f;
    static constexpr float kHoldBeforeTurn = 0.25f;
    static constexpr float kDragThresholdFirst = 1.5f, kDragThreshold = 0.1f;
    static constexpr float kDragClamp = 60.0f, kCamRotScale = 1.5f;
    static constexpr float kPinchScale = 1.5f, kPinchMin = 1.0f, kPinchToZoom = 0.1f;
    static constexpr int kKeyZoom = 15;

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
    float KeyBusyTime = kButtonLock;
    int GameOverType = 0;      // 0 playing, 2 cleared
    double StartRunTime = 0.0; // on the engine's clock, which a float would blur after hours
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
    std::array<engine::ObjectRef, kBonusSlots> BonusScoreObject;
    std::array<bool, kBonusSlots> BonusScoreExist{};
    std::array<float, kBonusSlots> BonusScoreTime{};
    // Where each picture would stand (above its pair, rising), and how far up or down the
    // screen (pixels) it stands from there to keep clear.
    std::array<engine::Vec3, kBonusSlots> BonusScoreBase{};
    std::array<float, kBonusSlots> BonusScoreShift{};
    engine::ObjectRef BonusCamera, ScreenCanvas, ScreenTitle;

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
    float _fDistance = kPickDistance;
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
    // The gesture of the pointer held now turned or tilted the view, or had two fingers: its
    // release is no tap. Cleared when the pointer goes down.
    bool GestureMovedFlag = false;
    // Two fingers have touched since the screen was last free of fingers: the gesture stays a
    // pinch or pan to its end, and a finger left on the screen never turns the view.
    bool TwoFingerGesture = false;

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
    // From the last pair until the final panel is up the game is being cleared: Home and Hint
    // are refused, so the clear is always counted.
    bool Clearing() const;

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
    static std::string FormatClock(double e);

    // Bonus pictures.
    void CreateBonusScoreObject(int value);
    void UpdateBonusScoreObject(float dt);
    // Puts the pictures shown where they stand clear of each other and of the controls.
    void PlaceBonusScoreObjects();

    // Input routines.
    void KeyProc();
    // Notes whether the gesture of the held pointer is a drag or a pinch (GestureMovedFlag).
    void TrackGesture();
    void CheckRayProc(float dt);
    void TouchProc(float dt);

  private:
    void setText(const engine::ObjectRef& obj, const std::string& text);
    // Kept from frame to frame so that placing the bonus pictures allocates nothing.
    std::vector<ScreenBox> bonusControls_, bonusPlaced_, bonusBlockers_;
    // The controls' boxes are read again when a picture comes up after none, when the view
    // changes size, and every kBonusControlFrames frames (a walk of the whole canvas).
    static constexpr int kBonusControlFrames = 10;
    int bonusControlsAge_ = kBonusControlFrames;
    float bonusControlsView_[4] = {0, 0, 0, 0};
    void UpdateClock();
    void Dispatch();
    void StepMachine();
};

} // namespace game
