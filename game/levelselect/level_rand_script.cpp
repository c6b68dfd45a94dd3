#include "game/levelselect/level_rand_script.h"

#include <algorithm>
#include <initializer_list>
#include <string>

#include "engine/core/runtime.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/controls.h"
#include "game/menu/menu_script.h"
#include "game/startup/start_script.h"
#include "game/startup/texts.h"

namespace game {

namespace {

// `pattern` with each "{n}" replaced by the n-th of `values`.
std::string fill(const char* pattern, std::initializer_list<int> values) {
    std::string out;
    for (const char* p = pattern; *p; ++p) {
        if (p[0] == '{' && p[1] >= '0' && p[1] <= '9' && p[2] == '}') {
            const size_t n = static_cast<size_t>(p[1] - '0');
            if (n < values.size()) out += std::to_string(values.begin()[n]);
            p += 2;
            continue;
        }
        out += *p;
    }
    return out;
}

} // namespace

int LevelRandScript::RunStep = 0;
std::array<int, 250> LevelRandScript::RecordScore{};
std::array<int, 250> LevelRandScript::RecordCount{};

void LevelRandScript::onCreate() {
    SelPage = MenuScript::SelPageC;
    SelThemes = MenuScript::SelThemes;
    if (engine::Object* light = runtime().find("DynamicLight")) {
        LightObject = light;
        LightObjectPos0 = light->position();
        LightObjectPos1 = LightObjectPos0 + engine::Vec3(11.0f, 0.0f, 0.0f);
    }
    // The slots are found by name, "L1 Camera" to "L6 Camera"; QuickShowProc takes its slot digit
    // from the same name.
    for (int i = 0; i < LCamPosMax; ++i)
        LCamManager[i] = runtime().find("L" + std::to_string(i + 1) + " Camera");
    InitPanel();
    // Rounds up, so a partly filled last page counts: 222 levels at 6 a page give 221 / 6 + 1 =
    // 37, and 223 would give 38.
    MenuScript::SelPageMaxC = (MenuScript::DefMaxLevelC - 1) / LCamPosMax + 1;
    runtime().log().write("Clicked!" + std::to_string(MenuScript::SelPageMaxC) + " " +
                          std::to_string(SelThemes));
    // RunStep is static and may still hold 9999 from an earlier visit, so it is set back to the
    // first step here.
    RunStep = 1000;
}

void LevelRandScript::InitPanel() {
    UiMessage = runtime().find("ControlPanel/Message");
    if (engine::Object* o = UiMessage.get())
        if (auto* t = o->get<engine::Text>()) t->text = "";
}

void LevelRandScript::onUpdate() {
    const float dt = runtime().time().deltaTime;
    if (engine::Object* light = LightObject.get()) {
        light->setPosition(engine::moveTowards(light->position(), LightObjectPos1, 5.0f * dt));
        if (light->position().x >= LightObjectPos1.x) light->setPosition(LightObjectPos0);
    }
    if (BusyTime > 0.0f) BusyTime -= dt;
    switch (RunStep) {
    case 1000:
        ReadRecord(0);
        SelPage = MenuScript::SelPageC;
        RunStep = 4000;
        break;
    case 4000:
    case 5000:
        RemoveAllCube();
        CreateAllCube(SelPage);
        ShowPage();
        RunStep += 1;
        break;
    case 9900:
        RunStep = 9999;
        runtime().loadScene("Menu");
        break;
    default:
        break;
    }
    if (runtime().input().keyWentDown(engine::Key::Escape)) runtime().loadScene("Menu");
}

void LevelRandScript::OnButton_home() {
    if (BusyTime > 0.0f) return;
    BusyTime = 0.5f;
    RunStep = 9900;
}

void LevelRandScript::OnButton_ff() {
    if (BusyTime > 0.0f) return;
    BusyTime = 0.2f;
    SelPage = SelPage < 10 ? 0 : SelPage - 10;
    MenuScript::SelPageC = SelPage;
    RunStep = 4000;
    runtime().log().write("sel Left" + std::to_string(SelPage));
}

void LevelRandScript::OnButton_left() {
    if (BusyTime > 0.0f) return;
    BusyTime = 0.2f;
    SelPage = SelPage > 0 ? SelPage - 1 : MenuScript::SelPageMaxC - 1;
    MenuScript::SelPageC = SelPage;
    RunStep = 4000;
    runtime().log().write("sel Left" + std::to_string(SelPage));
}

void LevelRandScript::OnButton_right() {
    if (BusyTime > 0.0f) return;
    BusyTime = 0.2f;
    SelPage = SelPage < MenuScript::SelPageMaxC - 1 ? SelPage + 1 : 0;
    MenuScript::SelPageC = SelPage;
    RunStep = 5000;
}

void LevelRandScript::OnButton_fw() {
    if (BusyTime > 0.0f) return;
    BusyTime = 0.2f;
    // With 37 pages, page 25 goes to 35, and from page 26 on the jump ends at the last page, 36.
    SelPage = SelPage >= MenuScript::SelPageMaxC - 11 ? MenuScript::SelPageMaxC - 1 : SelPage + 10;
    MenuScript::SelPageC = SelPage;
    RunStep = 5000;
}

void LevelRandScript::OnButton_random() {
    if (BusyTime > 0.0f) return;
    BusyTime = 0.5f;
    MenuScript::SelLevelC = runtime().random().range(0, MenuScript::DefMaxLevelC);
    StartScript::BannerViewReloadFlag = true;
    runtime().loadScene("MainGame");
}

void LevelRandScript::OnButton_View(int rei) {
    if (BusyTime > 0.0f) return;
    BusyTime = 0.5f;
    // Slots count from 0: slot 2 on page 3 opens level 2 + 3 * 6 = 20.
    MenuScript::SelLevelC = rei + SelPage * LCamPosMax;
    WriteSetting();
    StartScript::BannerViewReloadFlag = true;
    runtime().loadScene("MainGame");
}

void LevelRandScript::WriteSetting() {
    runtime().prefs().setInt("SelPageC", SelPage);
}

void LevelRandScript::ReadRecord(int) {
    engine::Prefs& prefs = runtime().prefs();
    for (int n = 0; n < 250; ++n) {
        const int score = prefs.getInt("RecordScore0_" + std::to_string(n));
        const int count = prefs.getInt("RecordCount0_" + std::to_string(n));
        RecordScore[n] = score > 0 ? score : 0;
        RecordCount[n] = count > 0 ? count : 0;
    }
}

void LevelRandScript::CreateAllCube(int page) {
    // The theme number is part of the message name; QuickShowProc registers the one ending in 0.
    const std::string msg = "CreateLevelRandom" + std::to_string(SelThemes);
    for (int i = 0; i < LCamPosMax; ++i) {
        int level = page * LCamPosMax + i;
        // A slot past the last level gets -1, for which QuickShowProc builds nothing.
        if (level >= MenuScript::DefMaxLevelC) level = -1;
        runtime().send(LCamManager[i].get(), msg, level);
    }
}

void LevelRandScript::ShowPage() {
    engine::Object* o = runtime().find("ControlPanel/PageText");
    auto* t = o ? o->get<engine::Text>() : nullptr;
    if (!t) return;
    const int first = SelPage * LCamPosMax + 1;
    const int last = std::min((SelPage + 1) * LCamPosMax, MenuScript::DefMaxLevelC);
    t->text = fill(Tr("Levels {0}-{1}  Page {2}/{3}"),
                   {first, last, SelPage + 1, MenuScript::SelPageMaxC});
}

void LevelRandScript::RemoveAllCube() {
    for (int i = 0; i < LCamPosMax; ++i) runtime().send(LCamManager[i].get(), "RemoveCube", i);
}

void ScrollbarControl::onCreate() {
    if (object().get<engine::Scrollbar>()) scrollbar = object().ref();
}

void ScrollbarControl::ListScroll(engine::Object& list) {
    engine::Object* bar = scrollbar.get();
    if (!bar) return;
    auto* sb = bar->get<engine::Scrollbar>();
    if (!sb) return;
    list.localPosition.y = sb->value * 380.0f;
}

} // namespace game
