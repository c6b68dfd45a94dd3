#include "game/startup/start_script.h"

#include "engine/core/object.h"
#include "engine/core/runtime.h"

namespace game {

std::string StartScript::Langauge;
int StartScript::SystemNowYear = 0;
bool StartScript::InterstitialShowFlag = false;
bool StartScript::InterstitialReloadFlag = false;
bool StartScript::InterstitialCloseFlag = false;
bool StartScript::BannerViewReloadFlag = false;
bool StartScript::BannerViewCloseFlag = false;
bool StartScript::InterstitialLoadedFlag = false;
bool StartScript::ReqInterstitialFlag = false;

std::string StartScript::FoldLanguage(const std::string& name) {
    if (name == "ChineseTraditional" || name == "ChineseSimplified") return "Chinese";
    return name;
}

void StartScript::onCreate() {
    object().keepOnLoad();
    Langauge = FoldLanguage(runtime().system().language);
}

void StartScript::onStart() {
    SystemNowYear = runtime().system().localDate().year;
    runtime().log().write("Start  " + std::to_string(SystemNowYear));
}

void StartScript::onUpdate() {
    if (StartTime > 0.0f) {
        StartTime -= runtime().time().deltaTime;
        if (StartTime <= 0.0f) Start1();
    }
}

void StartScript::Start1() {
    runtime().loadScene("Menu");
}

} // namespace game
