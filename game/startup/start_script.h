// The start-up object: lives across every scene. Detects the language, notes the year, and
// hands over to the main menu 0.75 s after its first frame. It also holds the advertising
// request flags that the screens raise.
#pragma once

#include <string>

#include "engine/core/component.h"

namespace game {

class StartScript : public engine::Component {
  public:
    // Language name for the menus; the two Chinese variants are folded to "Chinese".
    static std::string Langauge;
    static int SystemNowYear;

    // Advertising request flags: screens raise them, the step machine takes and lowers them.
    static bool InterstitialShowFlag;
    static bool InterstitialReloadFlag;
    static bool InterstitialCloseFlag;
    static bool BannerViewReloadFlag;
    static bool BannerViewCloseFlag;
    // Never raised or read.
    static bool InterstitialLoadedFlag;
    static bool ReqInterstitialFlag;

    float StartTime = 0.75f;

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;

    void Start1();

    // Folds "ChineseSimplified" and "ChineseTraditional" to "Chinese".
    static std::string FoldLanguage(const std::string& name);
};

} // namespace game
