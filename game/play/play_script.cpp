/*
 * Runs the play screen from the level's start to the result panel. Button handlers only store a
 * number in SelMenuFunction; onUpdate passes it to Dispatch, then lets StepMachine move RunStep
 * through the opening (1000 to 1007) and, once the board reports its end, the finish (10000 to
 * 10002). onGui handles touches, the clock, the texts and the bonus pictures. The board is reached
 * by messages sent to "Scripts" and read through MakeCube's static values, and the countdowns in
 * seconds keep taps, buttons and steps apart.
 */
#include "game/play/play_script.h"
#include "game/backgrounds.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <vector>

#include "engine/core/number_text.h"
#include "engine/core/runtime.h"
#include "engine/prefs/prefs.h"
#include "engine/render/camera.h"
#include "engine/render/renderers.h"
#include "engine/ui/canvas.h"
#include "game/board/make_cube.h"
#include "game/menu/menu_script.h"
#include "game/play/bonus_layout.h"
#include "game/play/play_extras.h"
#include "game/play/tap_assist.h"
#include "game/startup/start_script.h"

namespace game {

using engine::Vec3;

std::string PlayScript::DebugMessageString;
int PlayScript::CurrentScore = 0;
int PlayScript::ReshuffleCount = 0;
int PlayScript::HintCount = 0;
// A request with room for one value: the next onUpdate takes a value of 1 or more, shows its
// picture at BonusScoreOrgPos and sets it back to 0. A second value written before that update
// replaces the first.
int PlayScript::BonusScoreValueFlag = 0;
engine::Vec3 PlayScript::BonusScoreOrgPos{0.0f, 0.0f, 0.0f};
int PlayScript::ExtraScoreValueFlag = 0;

namespace {

std::string backgroundFolder(int background) {
    return std::string("PlayMenu/") + BackgroundLetter(background);
}

std::string describe(Vec3 v) {
    using engine::formatFixed;
    return "(" + formatFixed(v.x, 2) + ", " + formatFixed(v.y, 2) + ", " + formatFixed(v.z, 2) +
           ")";
}

// recordKey("RecordScore", 0, 4) gives "RecordScore0_4". Stored records are found by this exact
// text, so a change of its form would leave earlier records unread.
std::string recordKey(const char* prefix, int ret, int rel) {
    (void)ret; // the slot number is 0 in every read and write: the key holds the digit 0
    return std::string(prefix) + "0" + "_" + std::to_string(rel);
}

} // namespace

// --- creation ----------------------------------------------------------------------------

void PlayScript::onCreate() {
    engine::Runtime& rt = runtime();
    StartScript::BannerViewCloseFlag = true;
    CubeManager = rt.find("Scripts");
    CamManager = rt.find("Main Camera");
    if (!_camPlayer) _camPlayer = CamManager;
    const PlayExtras::Look look = PlayExtras::NextLook(); // a continued game keeps its own
    SelStyle = look.style;
    SelBackground = look.background;
    // The order matters from here: the pictures need SelBackground, and the text references must
    // be filled by InitGuiPanel before ShowMessageOneTime and SetHintValue write through them.
    CreateBakcground();
    CreateAllPanel();
    InitGuiPanel();
    InitFinalPanel();
    CamRotScale = kCamRotScale;
    for (int i = 0; i < kBonusSlots; ++i) {
        BonusScoreObject[i].reset();
        BonusScoreExist[i] = false;
        BonusScoreTime[i] = 0.0f;
        BonusScoreShift[i] = 0.0f;
    }
    SelModernMode = MenuScript::SelModernMode;
    SelThemes0 = MenuScript::SelThemes;
    SelLevel0 = MenuScript::SelLevelC;
    // Read before ShowMessageOneTime, which shows the RecordScore and RecordCount filled in here.
    ReadRecord(0, SelLevel0);
    ShowMessageOneTime();
    ReshuffleCount = 0;
    HintCount = kHintsPerGame;
    SetHintValue();
    DebugMessageString = "";
    EnableTouchFlag = false;
    GameOverType = 0;
    CheckTouchTime1 = kStartTouchLock;
    CurrentScore = 0;
    RunStep = 1000;
}

// --- buttons -------------------------------------------------------------------------------

void PlayScript::OnButtonHome() {
    if (KeyBusyTime > 0.0f || Clearing()) return;
    SelMenuFunction = 3;
}

void PlayScript::OnButtonHint() {
    if (!StartRunFlag || GameOverType != 0 || MakeCube::ShowHintTime > 0.0f || HintCount < 1 ||
        Clearing())
        return;
    SelMenuFunction = 4;
    KeyBusyTime = kButtonLockOnPress;
}

void PlayScript::OnButtonReshuffle() {
    SelMenuFunction = 5;
    KeyBusyTime = kButtonLockOnPress;
}

void PlayScript::OnButtonAgain() {
    // The lock set by the first press makes a quick second tap do nothing, so one level is not
    // loaded twice or skipped.
    if (KeyBusyTime > 0.0f) return;
    SelMenuFunction = 2;
    KeyBusyTime = kButtonLockOnPress;
}

void PlayScript::OnButtonNext() {
    if (KeyBusyTime > 0.0f) return;
    SelMenuFunction = 1;
    KeyBusyTime = kButtonLockOnPress;
}

// True from the last tile's removal until the result panel is up. Home is refused in that time
// because leaving would miss step 10001, which writes the record and ends the saved game; RunStep
// 10002 opens it again.
bool PlayScript::Clearing() const {
    return StartRunFlag && MakeCube::CardAmount <= 0 && RunStep != 10002;
}

void PlayScript::SetHintValue() {
    setText(TextHint, std::to_string(HintCount));
}

// --- the frame ---------------------------------------------------------------------------

void PlayScript::onUpdate() {
    const float dt = runtime().time().deltaTime;
    if (BonusScoreValueFlag >= 1) {
        CreateBonusScoreObject(BonusScoreValueFlag);
        BonusScoreValueFlag = 0;
    }
    if (BusyTime > 0.0f) BusyTime -= dt;
    KeyProc();
    // GameOverType leaves 0 here, so the jump to step 10000 is made once for a game. The early
    // return leaves a command pressed in this frame in SelMenuFunction for the next update.
    if (GameOverType == 0 && StartRunFlag && MakeCube::FinalFlag) {
        GameOverType = 2;
        RunStep = 10000;
        return;
    }
    // The countdown ends a little below zero and then rests: 0.010 s less a frame of 0.016 s gives
    // -0.006 s, which the tests for "> 0" read as free.
    if (KeyBusyTime >= 0.0f) KeyBusyTime -= dt;
    Dispatch();
    // Counted down before StepMachine runs, so a step whose wait ends in this frame also acts in
    // this frame. The value -1 stands for no wait.
    if (StepCount >= 0.0f) StepCount -= dt;
    StepMachine();
}

void PlayScript::Dispatch() {
    engine::Runtime& rt = runtime();
    switch (SelMenuFunction) {
    case 1:
        SelMenuFunction = 0;
        KeyBusyTime = kButtonLock;
        // SelLevelC is static and so carries the choice over the scene load, where onCreate copies
        // it into SelLevel0. With DefMaxLevelC at 10, level 8 leads to 9, while 9 leads to 10,
        // which goes back to 0 and to the "LevelRandom" scene.
        ++MenuScript::SelLevelC;
        if (MenuScript::SelLevelC < MenuScript::DefMaxLevelC) {
            rt.loadScene("MainGame");
        } else {
            MenuScript::SelLevelC = 0;
            rt.log().write("GUI Run to menu");
            rt.loadScene("LevelRandom");
        }
        break;
    case 2:
        SelMenuFunction = 0;
        KeyBusyTime = kButtonLock;
        // SelLevelC is left as it is, so the reloaded scene starts the same level again.
        rt.loadScene("MainGame");
        break;
    case 3:
        SelMenuFunction = 0;
        KeyBusyTime = kButtonLock;
        // Left by Home: the game stays saved, as it stands, for the menu's Continue.
        if (PlayExtras* x = object().get<PlayExtras>()) x->KeepForContinue();
        rt.loadScene("LevelRandom");
        break;
    case 4: {
        SelMenuFunction = 0;
        if (BusyTime > 0.0f) break; // less than 1 s after the last hint: dropped
        // A hint is spent only when the board marks a pair: without one (while it waits for a
        // reshuffle) the request is dropped like one within the lock.
        const float shown = MakeCube::ShowHintTime;
        rt.send(CubeManager.get(), "SetHint", 0);
        // This comparison needs the board to raise ShowHintTime during the send itself. If the
        // message were handled in a later frame, the time would look unchanged here and a hint
        // would be shown without being counted.
        if (MakeCube::ShowHintTime <= shown) break;
        --HintCount;
        SetHintValue();
        BusyTime = kHintLock;
        KeyBusyTime = kButtonLock;
        break;
    }
    case 5:
        SelMenuFunction = 0;
        KeyBusyTime = kButtonLock;
        rt.send(CubeManager.get(), "SetReshuffle", 0);
        break;
    default:
        break;
    }
}

void PlayScript::StepMachine() {
    engine::Runtime& rt = runtime();
    // One step at most runs in a frame, and the StepCount it sets is the wait for the step after
    // it. A step that finds its wait still running returns and is tried again in the next frame.
    const bool waiting = StepCount > 0.0f;
    switch (RunStep) {
    case 1000:
        rt.send(CamManager.get(), "CamZPos", kCameraStartZ);
        rt.send(CamManager.get(), "CamRotY", kCameraStartTilt);
        GameOverType = 0;
        StepCount = kLevelStartDelay;
        RunStep = 1001;
        break;
    case 1001:
        if (waiting) return;
        // The theme is set to 0 whatever onCreate took from the menu, so the message sent is
        // "StartRandom0", with the level as its value.
        SelThemes0 = 0;
        StepCount = kAfterStartWait;
        rt.send(CubeManager.get(), "StartRandom" + std::to_string(SelThemes0), SelLevel0);
        RunStep = 1002;
        break;
    case 1002:
        if (waiting) return;
        GameOverType = 0;
        StepCount = kBeforePlayWait;
        RunStep = 1006;
        break;
    case 1006:
        // This step waits for the board's opening animation, not for a time. Touch and
        // StartRunFlag are turned on together, so tiles can be picked from the moment the clock
        // starts to run.
        if (!MakeCube::StartAniFinalFlag) return;
        EnableTouchFlag = true;
        CheckTouchTime1 = -1.0f;
        GameOverType = 0;
        StartRunFlag = true;
        StepCount = -1.0f;
        RunStep = 1007;
        break;
    case 10000:
        StartScript::BannerViewReloadFlag = true;
        GameOverType = 2;
        StepCount = kFinalPanelDelay;
        StartRunFlag = true;
        RunStep = 10001;
        break;
    case 10001:
        if (waiting) return;
        if (engine::Object* p = FinalPanelObj.get()) p->setActive(true);
        CreateExpFinal();
        setText(FinalText, std::to_string(CurrentScore));
        // Written before the read below, so that RecordScore and RecordCount hold the stored
        // values with this game counted in.
        WriteRecord(0, SelLevel0, CurrentScore);
        // Only now is the game over: a kill before this leaves it to continue.
        PlayExtras::EndSavedGame();
        ReadRecord(0, SelLevel0);
        StartRunFlag = true;
        StepCount = -1.0f;
        RunStep = 10002;
        break;
    default: // 1007 (play) and 10002 (finished): only the commands act
        break;
    }
}

void PlayScript::onGui() {
    engine::Runtime& rt = runtime();
    const float dt = rt.time().deltaTime;
    // The skin styles the screen's message line.
    if (engine::Object* m = Text_Message.get())
        if (auto* t = m->get<engine::Text>()) skin.apply(*t);
    // Until StartRunFlag is set the start time follows the current time, which holds the elapsed
    // time at 0 through the opening; the last value taken becomes the start of the game.
    if (!StartRunFlag) StartRunTime = rt.time().time;
    if (EnableTouchFlag && GameOverType == 0) {
        // TrackGesture goes first because it clears or sets GestureMovedFlag, which CheckRayProc
        // reads when the finger lifts in the same frame. TouchProc goes last, so a drag it notes
        // counts for releases in later frames.
        TrackGesture();
        CheckRayProc(dt);
        TouchProc(dt);
    }
    // Skipped once GameOverType is set, so the clock stays at the finishing time behind the result
    // panel.
    if (GameOverType == 0) UpdateClock();
    ShowMessage();
    UpdateBonusScoreObject(dt);
}

// --- records -------------------------------------------------------------------------------

void PlayScript::ReadRecord(int ret, int rel) {
    engine::Prefs& prefs = runtime().prefs();
    RecordScore = prefs.getInt(recordKey("RecordScore", ret, rel));
    // A stored score below the minimum counts as no record: ShowMessageOneTime then leaves both
    // the best score and the wins empty.
    if (RecordScore < kRecordMinScore) RecordScore = 0;
    RecordCount = prefs.getInt(recordKey("RecordCount", ret, rel));
    runtime().log().write("Read " + std::to_string(rel) + " " + engine::formatG(RecordTime) + " " +
                          std::to_string(RecordCount));
}

void PlayScript::WriteRecord(int ret, int rel, int val) {
    // A score below the minimum adds nothing to the count of wins either.
    if (val < kRecordMinScore) return;
    engine::Prefs& prefs = runtime().prefs();
    engine::PrefsBatch batch(prefs); // the latest stored record in, both keys out in one write
    const std::string scoreKey = recordKey("RecordScore", ret, rel);
    const int old = prefs.getInt(scoreKey);
    // With 900 stored and 700 made, both above the minimum, the score stays 900 and the count
    // below still goes up by one.
    if (old < kRecordMinScore || val > old) prefs.setInt(scoreKey, val);
    const std::string countKey = recordKey("RecordCount", ret, rel);
    const int c = prefs.getInt(countKey);
    if (c < kRecordCountMax) prefs.setInt(countKey, c + 1);
    runtime().log().write("Write c " + std::to_string(rel) + " " + std::to_string(val) + " " +
                          countKey);
}

// --- panels --------------------------------------------------------------------------------

void PlayScript::setText(const engine::ObjectRef& obj, const std::string& text) {
    if (engine::Object* o = obj.get())
        if (auto* t = o->get<engine::Text>()) t->text = text;
}

void PlayScript::CreateBakcground() {
    engine::Runtime& rt = runtime();
    engine::Object* back = rt.find("Background/play_back");
    if (!back) return;
    if (auto* sprite = back->get<engine::SpriteRenderer>())
        sprite->picture =
            rt.resources().loadPicture(backgroundFolder(SelBackground) + "/play_back");
}

void PlayScript::CreateAllPanel() {
    engine::Runtime& rt = runtime();
    // Parent and child are joined into the path of the scene object, folder and picture into the
    // path of the image, hence the leading slashes. An object that is not found is skipped and the
    // remaining rows are still done.
    struct Row {
        const char* parent;
        const char* child;
        const char* picture;
    } const rows[] = {
        {"Panel/Canvas/ControlPanel", "/Title", "/play_top"},
        {"Panel/Canvas/ControlPanel", "/Pbm_Hint", "/pbp_hint"},
        {"Panel/Canvas/ControlPanel", "/Pbm_Home", "/pbp_home"},
        {"Panel/Canvas/FinalPanel", "/ImageFinal", "/done_clear"},
        {"Panel/Canvas/FinalPanel", "/Pbf_Home", "/done_home"},
        {"Panel/Canvas/FinalPanel", "/Pbf_Again", "/done_again"},
        {"Panel/Canvas/FinalPanel", "/Pbf_Next", "/done_next"},
    };
    const std::string folder = backgroundFolder(SelBackground);
    for (const Row& r : rows) {
        engine::Object* o = rt.find(std::string(r.parent) + r.child);
        if (!o) continue;
        if (auto* img = o->get<engine::Image>())
            img->picture = rt.resources().loadPicture(folder + r.picture);
    }
}

void PlayScript::InitGuiPanel() {
    engine::Runtime& rt = runtime();
    const std::string cp = "Panel/Canvas/ControlPanel/";
    // The paths are looked up once, and later writes go through these references. setText does
    // nothing for an empty one, so a renamed scene object shows up as a text that no longer
    // changes, not as a failure.
    Text_Level = rt.find(cp + "Text_Level");
    Text_Tile = rt.find(cp + "Text_Tile");
    Text_Time = rt.find(cp + "Text_Time");
    Text_Best = rt.find(cp + "Text_Best");
    Text_Wins = rt.find(cp + "Text_Wins");
    Text_Score = rt.find(cp + "Text_Score");
    Text_Message = rt.find(cp + "Text_Message");
    TextHint = rt.find(cp + "Pbm_Hint/Text");
    setText(Text_Message, "");
}

void PlayScript::InitFinalPanel() {
    engine::Runtime& rt = runtime();
    FinalPanelObj = rt.find("Panel/Canvas/FinalPanel");
    FinalText = rt.find("Panel/Canvas/FinalPanel/FinalText");
    setText(FinalText, "");
    // The panel stays hidden until step 10001 turns it on through the same reference.
    if (engine::Object* p = FinalPanelObj.get()) p->setActive(false);
}

void PlayScript::ShowMessageOneTime() {
    // Levels count from 0 in the code and from 1 on the screen: SelLevel0 4 shows as 5.
    setText(Text_Level, std::to_string(SelLevel0 + 1));
    if (RecordScore <= 0) {
        setText(Text_Best, "");
        setText(Text_Wins, "");
    } else {
        setText(Text_Best, std::to_string(RecordScore));
        setText(Text_Wins, std::to_string(RecordCount));
    }
}

void PlayScript::ShowMessage() {
    // With 36 tiles and 7 pairs this reads "36(7)".
    setText(Text_Tile, std::to_string(MakeCube::CardAmount) + "(" +
                           std::to_string(MakeCube::enPairAmounmt) + ")");
    setText(Text_Time, FinalTimeFormatted);
    setText(Text_Score, std::to_string(CurrentScore));
    // Emptied in every call, so words put on this line from elsewhere last only until the next
    // onGui; a message that must stay needs another text control.
    setText(Text_Message, "");
}

std::string PlayScript::FormatClock(double e) {
    // Rounding to the millisecond comes before the split, so 59.9996 becomes 60.0 and reads 01:00,
    // not 00:59. A time of 125.4 gives m = 2 and s = 5, written 02:05.
    const double ms = std::round(e * 1000.0) / 1000.0;
    const long long m = static_cast<long long>(std::floor(ms / 60.0));
    const long long s = static_cast<long long>(std::floor(ms - static_cast<double>(m) * 60.0));
    // "mm:ss", each at least two digits (formatted every frame, so without printf).
    char buf[48];
    // Two 64-bit numbers of at most 20 characters each and the colon need 41 characters, so they
    // fit in the buffer and to_chars has room for any value.
    char* p = buf;
    for (const long long v : {m, s}) {
        if (p != buf) *p++ = ':';
        if (v >= 0 && v < 10) *p++ = '0';
        p = std::to_chars(p, buf + sizeof buf, v).ptr;
    }
    return std::string(buf, p);
}

void PlayScript::UpdateClock() {
    // CurrentRunTime keeps the last time below kClockCap. Beyond the cap that time is shown
    // instead, so the clock stands still while the game goes on.
    double e = runtime().time().time - StartRunTime;
    if (e < kClockCap)
        CurrentRunTime = static_cast<float>(e);
    else
        e = CurrentRunTime;
    // Rounded to the millisecond, a time just below the cap would read 100:00.
    FinalTimeFormatted = FormatClock(std::min(e, kClockCap - 0.001));
}

void PlayScript::CreateExpFinal() {
    engine::Runtime& rt = runtime();
    const Vec3 spots[2] = {Vec3(-kFinalEffectX, kFinalEffectY, kFinalEffectZ),
                           Vec3(kFinalEffectX, kFinalEffectY, kFinalEffectZ)};
    engine::ObjectRef* slots[2] = {&SeledExpFinal, &SeledExpFinal1};
    for (int i = 0; i < 2; ++i) {
        engine::Object* o = rt.instantiate("MyParticles/MyParticlesOneTimeD1", spots[i], quatAng);
        if (!o) continue;
        o->localScale = Vec3(kFinalEffectScale);
        *slots[i] = o;
    }
}

// --- bonus pictures --------------------------------------------------------------------------

void PlayScript::CreateBonusScoreObject(int value) {
    // Values 1 and 2 give a negative k and no picture. 3 to 5 take the three combo pictures, 6 and
    // 7 both take the "perfect" one, and 8 or more go past the table to "excellent".
    const int k = value - 3;
    if (k < 0) return;
    static const char* const paths[] = {"Bonus/pb_combox3", "Bonus/pb_combox4", "Bonus/pb_combox5",
                                        "Bonus/pb_perfect", "Bonus/pb_perfect"};
    const char* path = k <= 4 ? paths[k] : "Bonus/pb_excellent";
    int slot = -1;
    for (int i = 0; i < kBonusSlots; ++i)
        if (!BonusScoreExist[i]) {
            slot = i;
            break;
        }
    // With all slots in use the new picture is dropped; the ones already showing are not cut
    // short.
    if (slot < 0) return;
    const Vec3 at(BonusScoreOrgPos.x, BonusScoreOrgPos.y + kBonusLift, BonusScoreOrgPos.z);
    engine::Object* o = runtime().instantiate(path, at, quatAng);
    if (!o) return;
    BonusScoreObject[slot] = o;
    o->setPosition(at);
    runtime().log().write("CreateBonusScoreObject   " + describe(BonusScoreOrgPos));
    BonusScoreTime[slot] = kBonusTime;
    BonusScoreExist[slot] = true;
    // The base is where the picture would be if nothing were in its way. PlaceBonusScoreObjects
    // adds the way round the controls on top, so that detour is not fed back into the rise.
    BonusScoreBase[slot] = at;
    BonusScoreShift[slot] = 0.0f;
}

void PlayScript::UpdateBonusScoreObject(float dt) {
    const float rise = static_cast<float>(runtime().screen().height) * kBonusRise * dt;
    for (int i = 0; i < kBonusSlots; ++i) {
        if (!BonusScoreExist[i] || BonusScoreTime[i] <= 0.0f) continue;
        BonusScoreTime[i] -= dt;
        const float t = BonusScoreTime[i];
        if (t > kBonusRiseFrom) continue; // stands still for its first 0.35 s
        engine::Object* o = BonusScoreObject[i].get();
        // The alpha is multiplied once a frame, not set from the time: with a factor of 0.9, ten
        // frames leave about 0.35 of it.
        if (o && t <= kBonusFadeTime)
            if (auto* sprite = o->getInChildren<engine::SpriteRenderer>())
                sprite->color.a *= kBonusFade;
        BonusScoreBase[i].y += rise;
        if (t <= 0.0f) {
            if (o) runtime().destroy(o);
            // Cleared together with the destroy, so the placing below passes over this slot and
            // CreateBonusScoreObject can use it again.
            BonusScoreExist[i] = false;
        }
    }
    PlaceBonusScoreObjects();
}

namespace {

ScreenBox boxOf(const engine::UiRect& ui) {
    // z and w are the opposite corner, not a width and a height.
    const engine::Vec4 r = ui.screenRect();
    return {r.x, r.y, r.z, r.w};
}

// The screen rectangles of the active buttons among the children of `parent` (whose
// localToWorld() is `parentToWorld`), each grown to hold everything the button carries (a
// count's badge stands out of its button). Each object's matrix is worked out once, from its
// parent's. `into`: the box of the button being walked, if any.
void controlBoxes(const engine::Object& parent, const engine::Mat4& parentToWorld, ScreenBox* into,
                  std::vector<ScreenBox>& out) {
    for (const engine::Object* o : parent.children()) {
        if (!o->activeSelf()) continue;
        // A button inside another button gets no box of its own; it only widens the outer one.
        const bool button = !into && o->get<engine::Button>();
        if (!into && !button && o->children().empty()) continue;
        const engine::Mat4 m = o->localToWorld(parentToWorld);
        ScreenBox* box = into;
        if (into || button)
            if (const auto* ui = o->get<engine::UiRect>()) {
                const engine::Vec4 r = ui->screenRect(m);
                if (button) {
                    out.push_back({r.x, r.y, r.z, r.w});
                    box = &out.back();
                } else {
                    // A button from x 10 to 50 with a badge from 45 to 60 ends up as a box from 10
                    // to 60.
                    box->x0 = std::min(box->x0, r.x);
                    box->y0 = std::min(box->y0, r.y);
                    box->x1 = std::max(box->x1, r.z);
                    box->y1 = std::max(box->y1, r.w);
                }
            }
        // A button without a rectangle of its own is outlined by what it carries.
        const bool outline = button && !box;
        if (outline) {
            // The box starts inside out, so the first rectangle found below replaces all four
            // sides. If none is found, x0 is still greater than x1, and the box is taken out again
            // after the walk.
            constexpr float kBig = std::numeric_limits<float>::max();
            out.push_back({kBig, kBig, -kBig, -kBig});
            box = &out.back();
        }
        // Nothing is added to `out` below a button, so `box` stays where it is.
        controlBoxes(*o, m, box, out);
        if (outline && out.back().x0 > out.back().x1) out.pop_back();
    }
}

} // namespace

void PlayScript::PlaceBonusScoreObjects() {
    engine::Runtime& rt = runtime();
    // Pictures all start with kBonusTime, so less time left means an earlier one: with 0.4 s left
    // in slot 2 and 0.9 s in slot 0 the order is 2, 0.
    std::array<int, kBonusSlots> order{};
    int shown = 0;
    for (int i = 0; i < kBonusSlots; ++i)
        if (BonusScoreExist[i] && BonusScoreObject[i]) order[shown++] = i;
    if (shown == 0) {
        // Sets the age to its limit, so the next picture to appear has the controls measured
        // afresh in its first frame.
        bonusControlsAge_ = kBonusControlFrames;
        return;
    }
    // The earliest picture keeps its place; each later one finds room beside those before it.
    // A handful of slots: sorted by insertion (std::sort's code would be most of this function).
    for (int k = 1; k < shown; ++k)
        for (int j = k; j > 0 && BonusScoreTime[order[j]] < BonusScoreTime[order[j - 1]]; --j)
            std::swap(order[j], order[j - 1]);

    // Looks the object up by path only while the reference is empty; a look-up that finds nothing
    // is tried again at the next call.
    auto found = [&rt](engine::ObjectRef& ref, const char* path) {
        if (!ref)
            if (engine::Object* o = rt.find(path)) ref = o;
        return ref.get();
    };
    engine::Object* camObj = found(BonusCamera, "Bonus Camera");
    const auto* cam = camObj ? camObj->get<engine::Camera>() : nullptr;
    const engine::Camera::ScreenProjector screen =
        cam ? cam->screenProjector() : engine::Camera::ScreenProjector{};
    const engine::Camera::PixelRect view = screen.rect;
    // Without a usable view the pictures go to their plain positions. A view of zero height must
    // not get past here, since it would make perUnit 0 and the offsets below are divided by it.
    if (!cam || view.w <= 0.0f || view.h <= 0.0f) {
        for (int k = 0; k < shown; ++k)
            BonusScoreObject[order[k]]->setPosition(BonusScoreBase[order[k]]);
        return;
    }

    // The same side margins as the picture's own slide onto the screen; the gaps between
    // pictures and controls a share of the screen's shorter side.
    const float margin = kBonusMargin * view.w;
    const float gap = kBonusMargin * std::min(view.w, view.h);
    const ScreenBox area{view.x + margin, view.y + gap, view.x + view.w - margin,
                         view.y + view.h - gap};
    std::vector<ScreenBox>& controls = bonusControls_;
    const float viewNow[4] = {view.x, view.y, view.w, view.h};
    // Walking the canvas and its matrices is too much for each frame, so the boxes are kept for
    // kBonusControlFrames frames. A changed view makes them stale at once, because they are in
    // screen pixels.
    if (++bonusControlsAge_ >= kBonusControlFrames ||
        !std::equal(viewNow, viewNow + 4, bonusControlsView_)) {
        bonusControlsAge_ = 0;
        std::copy(viewNow, viewNow + 4, bonusControlsView_);
        controls.clear();
        // The title is added by hand because controlBoxes collects only buttons, and the pictures
        // have to stay clear of the title too.
        if (const engine::Object* title = found(ScreenTitle, "Panel/Canvas/ControlPanel/Title"))
            if (const auto* ui = title->get<engine::UiRect>(); ui && title->activeInHierarchy())
                controls.push_back(boxOf(*ui));
        if (const engine::Object* cv = found(ScreenCanvas, "Panel/Canvas"))
            if (cv->activeInHierarchy()) controlBoxes(*cv, cv->localToWorld(), nullptr, controls);
    }
    std::vector<ScreenBox>& placed = bonusPlaced_; // the pictures before, earliest first
    std::vector<ScreenBox>& blockers = bonusBlockers_;
    placed.clear();

    // The camera's right and up as the screen sees them.
    const Vec3 origin = camObj->position() + camObj->forward();
    // The test point lies in front of the camera so that it can be projected. If a small step
    // along right or up lands on the lower side of the screen axis, that axis is turned round;
    // otherwise a picture would be moved towards what it should avoid.
    const Vec3 o0 = screen(origin);
    Vec3 right = camObj->right(), up = camObj->up();
    if (screen(origin + right * 0.1f).x < o0.x) right = -right;
    if (screen(origin + up * 0.1f).y < o0.y) up = -up;
    // At depth z the view is 2 * z * tanHalf units high, which gives the pixels per unit below:
    // with a field of view of 90 degrees, a depth of 5 and 1000 pixels of height, 1000 / 10 = 100.
    const float tanHalf = std::tan(glm::radians(cam->effectiveFieldOfView()) * 0.5f);

    for (int k = 0; k < shown; ++k) {
        const int i = order[k];
        engine::Object* o = BonusScoreObject[i].get();
        const Vec3 base = BonusScoreBase[i];
        const Vec3 s = screen(base);
        const auto* sprite = o->getInChildren<engine::SpriteRenderer>();
        // These pictures cannot be measured: the width is a divisor below, and so is the depth.
        // They are not added to `placed`, so later pictures do not make room for them.
        if (!sprite || s.z <= 0.01f || sprite->size.x <= 0.0f) {
            o->setPosition(base);
            continue;
        }
        // The picture's size on the screen: as wide as at its depth, at most the screen's
        // width less the margins.
        const float perUnit = view.h / (2.0f * s.z * tanHalf);
        // A sprite of 4 by 1 units at 100 pixels per unit in an area 300 pixels wide counts as 300
        // by 75. The limit also keeps the lower bound of the clamp below from passing its upper
        // one, which std::clamp requires.
        const float w = std::min(sprite->size.x * perUnit, area.x1 - area.x0);
        const float h = w * sprite->size.y / sprite->size.x;
        const float x = std::clamp(s.x, area.x0 + 0.5f * w, area.x1 - 0.5f * w);
        // Starts from the shift found in earlier frames, so dy is only what has to be added now. A
        // picture moved by 30 pixels that is clear in the next frame gets dy 0 and keeps its 30.
        const float y = s.y + BonusScoreShift[i];
        const ScreenBox box{x - 0.5f * w, y - 0.5f * h, x + 0.5f * w, y + 0.5f * h};
        // Clear of the controls and the other pictures; with too many at once, of the later
        // ones (the earliest are the first to go); with no room at all, on the screen.
        std::optional<float> dy;
        // With two pictures placed, the first try avoids the controls and both, the second the
        // controls and the later picture, the third the controls alone.
        for (size_t skip = 0; !dy && skip <= placed.size(); ++skip) {
            blockers.assign(controls.begin(), controls.end());
            blockers.insert(blockers.end(), placed.begin() + static_cast<std::ptrdiff_t>(skip),
                            placed.end());
            dy = ClearShift(box, area, blockers, gap);
        }
        // For an area from 20 to 980 and a box from 950 to 1010 this gives -30, just enough to
        // bring it back in. If the box is taller than the area, its y0 side is the one kept
        // inside.
        if (!dy) dy = std::max(std::min(0.0f, area.y1 - box.y1), area.y0 - box.y0);
        BonusScoreShift[i] += *dy;
        placed.push_back({box.x0, box.y0 + *dy, box.x1, box.y1 + *dy});
        // Pixels become world units again through perUnit: 50 pixels at 100 per unit are 0.5.
        // Moving only along the camera's right and up keeps the depth, and with it the size worked
        // out above.
        o->setPosition(base + right * ((x - s.x) / perUnit) + up * ((y + *dy - s.y) / perUnit));
    }
}

// --- input -----------------------------------------------------------------------------------

void PlayScript::KeyProc() {
    engine::Input& in = runtime().input();
    if (in.keyWentDown(engine::Key::PageUp)) runtime().send(CamManager.get(), "CamZoom", kKeyZoom);
    if (in.keyWentDown(engine::Key::PageDown))
        runtime().send(CamManager.get(), "CamZoom", -kKeyZoom);
}

void PlayScript::CheckRayProc(float dt) {
    engine::Runtime& rt = runtime();
    engine::Input& in = rt.input();
    // A press made during this lock is not noted, so its release finds MouseDownFlag false and
    // picks nothing.
    if (CheckRayTime >= 0.0f) {
        CheckRayTime -= dt;
        return;
    }
    if (MakeCube::BusyTime > 0.0f || MakeCube::RepTime > 0.0f || in.touchCount() > 1) return;
    if (in.pointerWentDown()) {
        MouseDownFlag = true;
        CheckTouchTime = kTouchLockOnPress;
    }
    if (!in.pointerWentUp()) return;
    CheckTouchTime = kTouchLockOnRelease;
    if (!MouseDownFlag) return;
    MouseDownFlag = false;
    // The end of a drag that turned or tilted the view, or of a pinch, is no tap.
    if (GestureMovedFlag) return;
    // Set before the button test, so a tap on a button also holds back picks for kPickLock.
    CheckRayTime = kPickLock;
    // A tap on one of the screen's buttons is the button's, not a pick of the tile behind it.
    if (engine::uiObjectAt(rt, in.pointerPosition())) return;
    engine::Object* camObj = _camPlayer.get();
    engine::Camera* cam = camObj ? camObj->get<engine::Camera>() : nullptr;
    if (!cam) return;
    _ray = cam->screenPointToRay(in.pointerPosition());
    const MakeCube* board = CubeManager ? CubeManager->get<MakeCube>() : nullptr;
    if (engine::Object* tile = TileForTap(rt, *cam, board, in.pointerPosition()))
        rt.send(CubeManager.get(), "SeledObject", tile->name);
}

void PlayScript::TrackGesture() {
    const engine::Input& in = runtime().input();
    if (in.pointerWentDown()) GestureMovedFlag = false;
    // Two fingers down at once: a pinch (a finger lifted in this frame no longer counts).
    int down = 0;
    // Each comparison adds 0 or 1: one finger moving and one just lifted give 1, which is no
    // pinch.
    for (const engine::Touch& t : in.touches())
        down += t.phase != engine::TouchPhase::Ended && t.phase != engine::TouchPhase::Canceled;
    if (down > 1) GestureMovedFlag = true;
}

void PlayScript::TouchProc(float dt) {
    engine::Runtime& rt = runtime();
    engine::Input& in = rt.input();
    const int n = in.touchCount();
    // Stays set until no finger is left, so the finger that remains after a pinch does not begin
    // to turn the view.
    if (n >= 2) TwoFingerGesture = true;
    if (n == 0) {
        TwoFingerGesture = false;
        RotRepeatTime = 0.0f;
        ScrRot = false;
        // Renewed in each frame without a touch, so a new touch first has to outlast this short
        // lock.
        CheckTouchTime = kTouchLockIdle - dt;
        return;
    }
    if (CheckTouchTime >= 0.0f) {
        CheckTouchTime -= dt;
        return;
    }
    if (CheckTouchTime1 >= 0.0f) {
        CheckTouchTime1 -= dt;
        return;
    }
    if (n == 1 && TwoFingerGesture) return;
    if (n == 1) {
        ScrTouch0 = in.touch(0);
        ScrZoom = false;
        RotRepeatTime += dt;
        if (RotRepeatTime <= kHoldBeforeTurn) return;
        float threshold = kDragThreshold;
        if (!ScrRot) {
            // The drag is measured from where the finger is once the hold time has passed. dx and
            // dy are 0 in this frame, and movement made during the hold does not make the view
            // jump.
            initialTouch0Position = Vec3(ScrTouch0.position, 0.0f);
            threshold = kDragThresholdFirst;
        }
        ScrRot = true;
        const float dx = ScrTouch0.position.x - initialTouch0Position.x;
        const float dy = ScrTouch0.position.y - initialTouch0Position.y;
        // The starting point moves only when a turn is sent, so slow drags add up: at 1 pixel a
        // frame and a threshold of 2, the third frame sends 3. With a clamp of 50, a jump of 80
        // sends 50 and the other 30 are dropped.
        if (std::abs(dx) > threshold) {
            rt.send(CamManager.get(), "CamRotX",
                    CamRotScale * std::clamp(dx, -kDragClamp, kDragClamp));
            initialTouch0Position.x = ScrTouch0.position.x;
            GestureMovedFlag = true;
        }
        if (std::abs(dy) > threshold) {
            rt.send(CamManager.get(), "CamRotY",
                    -(CamRotScale * std::clamp(dy, -kDragClamp, kDragClamp)));
            initialTouch0Position.y = ScrTouch0.position.y;
            GestureMovedFlag = true;
        }
        return;
    }
    if (n == 2) {
        ScrRot = false;
        RotRepeatTime = 0.0f;
        ScrTouch0 = in.touch(0);
        ScrTouch1 = in.touch(1);
        const float d = glm::distance(ScrTouch0.position, ScrTouch1.position);
        // The first frame of a pinch only notes the distance, so the zoom starts from the fingers'
        // own spacing.
        if (!ScrZoom) {
            initialTouch0Position = Vec3(ScrTouch0.position, 0.0f);
            initialTouch1Position = Vec3(ScrTouch1.position, 0.0f);
            ScrTouchDistanceo = d;
            ScrZoom = true;
            return;
        }
        const float a = (d - ScrTouchDistanceo) * kPinchScale;
        // Small changes add up here as well, since the reference distance moves only with a zoom:
        // with a scale of 0.1 and a minimum of 0.5, going from 200 to 204 gives 0.4 and waits, and
        // 206 gives 0.6 and zooms.
        if (std::abs(a) > kPinchMin) {
            rt.send(CamManager.get(), "CamZoom", a * kPinchToZoom);
            ScrTouchDistanceo = d;
        }
    }
}

} // namespace game
