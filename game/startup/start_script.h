// The start-up object: lives across every scene. Detects the language, notes the year, starts
// the advertising SDK and hands over to the main menu 0.75 s after its first frame. From then on
// its step machine performs the advertising requests that the screens raise as flags.
#pragma once

#include <memory>
#include <string>

#include "ads/ads.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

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

    // Advertising settings (ad unit and application identifiers come from the ads settings).
    static std::string AD_BANNER_ID;
    static std::string AD_INTER_ID;
    static std::string AD_REWARD_ID;
    static std::string APP_ID;
    static std::string TEST_ID;

    float StartTime = 0.75f;

    // When the preference store cannot save (a read-only place, a full disk), a short notice is
    // drawn over every screen for this long, once per run; the game plays on.
    static constexpr float kSaveNoticeSeconds = 5.0f;
    static constexpr const char* kSaveNoticeEnglish =
        "Your progress cannot be saved on this device. You can keep playing.";
    static constexpr const char* kSaveNoticeChinese = "无法在此设备上保存进度，你可以继续游戏。";

    std::unique_ptr<ads::BannerView> bannerView;
    std::unique_ptr<ads::InterstitialAd> interstitialAd;
    std::unique_ptr<ads::RewardedAd> rewardedAd;
    float StepTime = 0.0f;
    int StepCount = 0;

    // Listeners set up by the start scene; invoked from the ads' events.
    ads::Event<> OnAdLoadedEvent;
    ads::Event<> OnAdFailedToLoadEvent;
    ads::Event<> OnAdOpeningEvent;
    ads::Event<> OnAdFailedToShowEvent;
    ads::Event<> OnUserEarnedRewardEvent;
    ads::Event<> OnAdClosedEvent;
    ads::Event<> OnAdLeavingApplicationEvent;

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;

    void Start1();

    void RequestBannerAd();
    void RequestAndLoadInterstitialAd();
    void ShowInterstitialAd();
    void DestroyBannerAd();
    void DestroyInterstitialAd();
    void RequestAndLoadRewardedAd();
    void ShowRewardedAd();

    // Folds "ChineseSimplified" and "ChineseTraditional" to "Chinese".
    static std::string FoldLanguage(const std::string& name);
    // Lowers the five request flags, as in a fresh process (used by tests).
    static void ResetFlags();

  private:
    // The last banner request of the screens asked for a banner (a reload) rather than none (a
    // close): a late end of the SDK's start puts no banner over a game in play.
    bool bannerWanted_ = true;
    // The orientation the held banner's size was asked for: a turned screen gets a new one.
    bool bannerLandscape_ = false;
    void FollowOrientation();
    bool saveNoticeShown_ = false;
    float saveNoticeLeft_ = 0.0f;
    engine::ObjectRef saveNotice_;
    void SaveNotice(float dt);
    ads::AdRequest CreateAdRequest() const;
    void HandleInitCompleteAction(const ads::InitializationStatus& status);
    void InitAds();
    void StepMachine(float dt);
};

} // namespace game
