/*
 * Starts the program and then serves its advertising. The language is settled on creation, the ad
 * settings go to the SDK on start, and the update counts down to the menu scene. Screens ask for
 * ads by raising static flags; the step machine takes one flag at a time and carries it out, in
 * some cases after a short wait. What the SDK reports goes out through events that the banner,
 * interstitial and rewarded ads share. The same update also times the notice about failed saving.
 */
#include "game/startup/start_script.h"

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "game/startup/texts.h"

namespace game {

std::string StartScript::Langauge;
int StartScript::SystemNowYear = 0;
// The flags are static, so a screen can raise one without holding the start object. Raising a flag
// again before it is taken still makes a single request.
bool StartScript::InterstitialShowFlag = false;
bool StartScript::InterstitialReloadFlag = false;
bool StartScript::InterstitialCloseFlag = false;
bool StartScript::BannerViewReloadFlag = false;
bool StartScript::BannerViewCloseFlag = false;
bool StartScript::InterstitialLoadedFlag = false;
bool StartScript::ReqInterstitialFlag = false;

// The identifiers are taken from the ad settings when the SDK starts (main reads them first).
std::string StartScript::AD_BANNER_ID;
std::string StartScript::AD_INTER_ID;
std::string StartScript::AD_REWARD_ID = "";
std::string StartScript::APP_ID;
std::string StartScript::TEST_ID = "";

// Other names pass through unchanged: "German" stays "German".
std::string StartScript::FoldLanguage(const std::string& name) {
    if (name == "ChineseTraditional" || name == "ChineseSimplified") return "Chinese";
    return name;
}

// StepCount is not touched, so a step already under way still runs to its end.
void StartScript::ResetFlags() {
    InterstitialShowFlag = InterstitialReloadFlag = InterstitialCloseFlag = false;
    BannerViewReloadFlag = BannerViewCloseFlag = false;
}

void StartScript::onCreate() {
    // The object has to outlive the load of "Menu", because the step machine, the held ads and the
    // save notice all live on it.
    object().keepOnLoad();
    Langauge = FoldLanguage(runtime().system().language);
}

void StartScript::onStart() {
    SystemNowYear = runtime().system().localDate().year;
    runtime().log().write("Start  " + std::to_string(SystemNowYear));
    InitAds();
}

void StartScript::onUpdate() {
    // The outer test fails once the time is used up, so the menu is loaded a single time. With
    // frames of 0.25 s, the 0.75 s run out on the third update.
    if (StartTime > 0.0f) {
        StartTime -= runtime().time().deltaTime;
        if (StartTime <= 0.0f) Start1();
    }
    // Runs before the step machine, so a reload raised here can be taken in the same frame.
    FollowOrientation();
    StepMachine(runtime().time().deltaTime);
    SaveNotice(runtime().time().deltaTime);
}

// --- the notice that saving has failed ------------------------------------------------------

void StartScript::SaveNotice(float dt) {
    engine::Runtime& rt = runtime();
    // saveNoticeShown_ stays set after the notice is gone, so a store that keeps failing does not
    // bring it back.
    if (!saveNoticeShown_ && rt.prefs().saveFailed()) {
        saveNoticeShown_ = true;
        saveNoticeLeft_ = kSaveNoticeSeconds;
        // A canvas of its own under this object, so it lives through scene loads, drawn over
        // every screen and the ads; it lets taps through to what lies under it.
        engine::Object& cv = rt.create("SaveNotice", &object());
        auto& canvas = cv.add<engine::Canvas>();
        canvas.referenceResolution = engine::Vec2(1280.0f, 720.0f);
        canvas.scaleMode = engine::CanvasScale::ShorterSide;
        canvas.sortingOrder = 2000;
        engine::Object& panel = rt.create("Panel", &cv);
        auto& pr = panel.add<engine::UiRect>();
        // The panel spans 4% to 96% of the canvas width. With its pivot on its top edge, it hangs
        // 24 units below the top of the canvas and is 110 units high.
        pr.anchorMin = engine::Vec2(0.04f, 1.0f);
        pr.anchorMax = engine::Vec2(0.96f, 1.0f);
        pr.pivot = engine::Vec2(0.5f, 1.0f);
        pr.anchoredPosition = engine::Vec2(0.0f, -24.0f);
        pr.sizeDelta = engine::Vec2(0.0f, 110.0f);
        auto& back = panel.add<engine::Image>();
        back.color = engine::Vec4(0.08f, 0.06f, 0.14f, 0.92f);
        back.fit = engine::ImageFit::Stretch;
        back.raycastTarget = false;
        engine::Object& label = rt.create("Text", &panel);
        label.add<engine::UiRect>().stretch(24, 8, 24, 8);
        auto& text = label.add<engine::Text>();
        const bool chinese = Langauge == "Chinese";
        text.text = chinese ? kSaveNoticeChinese : kSaveNoticeEnglish;
        text.fallbackText = chinese ? kSaveNoticeEnglish : "";
        text.fontSize = 34.0f;
        text.color = engine::Vec4(1.0f, 0.93f, 0.7f, 1.0f);
        text.alignment = engine::TextAnchor::MiddleCenter;
        text.bestFit = true;
        // Held as a reference rather than a pointer, so the end of the timer can check that the
        // canvas still exists before destroying it.
        saveNotice_ = cv.ref();
        rt.log().write("Save notice: " + text.text);
    }
    // Covers both the time before any notice and the time after it has been removed.
    if (saveNoticeLeft_ <= 0.0f) return;
    saveNoticeLeft_ -= dt;
    if (saveNoticeLeft_ <= 0.0f)
        if (engine::Object* o = saveNotice_.get()) rt.destroy(o);
}

void StartScript::FollowOrientation() {
    // An adaptive banner is sized for one orientation: when the screen turns, the banner shown
    // is replaced by one asked for the new orientation, as a screen asks for a fresh banner.
    const engine::Screen& s = runtime().screen();
    // A square screen counts as portrait, here and in RequestBannerAd; the two tests must agree,
    // or the banner would be reloaded again and again.
    const bool landscape = s.width > s.height;
    if (!bannerView || !bannerWanted_ || landscape == bannerLandscape_) return;
    if (StepCount == 3100 || StepCount == 3101) return; // a new banner is on its way already
    // If another step is running, the flag stays raised until the machine is idle. RequestBannerAd
    // then records the new orientation, which ends the condition above.
    BannerViewReloadFlag = true;
}

void StartScript::Start1() {
    runtime().loadScene("Menu");
}

// --- advertising ---------------------------------------------------------------------------

void StartScript::InitAds() {
    // Copied before the SDK is initialized, because the completion handler leads to
    // RequestBannerAd, which reads AD_BANNER_ID.
    AD_BANNER_ID = ads::settings().bannerUnitId;
    AD_INTER_ID = ads::settings().interstitialUnitId;
    APP_ID = ads::settings().appId;
    ads::sdk::setIosAppPauseOnBackground(true);
    ads::RequestConfiguration config;
    config.childDirected = ads::ChildDirected::Unspecified;
    config.testDeviceIds = {"SIMULATOR", "TEST_ID"};
    ads::sdk::setRequestConfiguration(config);
    // The copy is translated at this moment, so the language must already have been folded in
    // onCreate.
    ads::setHouseCopy({Tr("House banner"), Tr("House interstitial"), Tr("House close")});
    ads::sdk::initialize(
        [this](const ads::InitializationStatus& s) { HandleInitCompleteAction(s); });
}

// bannerWanted_ starts out true, so the first banner needs no flag from a screen.
void StartScript::HandleInitCompleteAction(const ads::InitializationStatus&) {
    // The SDK may call back from elsewhere: the banner is requested on the game thread.
    engine::ObjectRef self = object().ref();
    // The task carries an object reference and looks the component up again when it runs, so it
    // does nothing if the object has gone by then. bannerWanted_ is also read at that point, so a
    // close handled in the meantime is respected.
    ads::main_thread::post([self] {
        if (engine::Object* o = self.get())
            if (auto* s = o->get<StartScript>(); s && s->bannerWanted_) s->RequestBannerAd();
    });
}

// One request setup serves the banner, the interstitial and the rewarded ad.
ads::AdRequest StartScript::CreateAdRequest() const {
    return ads::AdRequest::Builder()
        .addTestDevice("SIMULATOR")
        .addTestDevice(TEST_ID)
        .addKeyword("")
        .tagForChildDirectedTreatment(true)
        .addExtra("max_ad_content_rating", "PG")
        .addExtra("color_bg", "9B30FF")
        .build();
}

// Replaces the banner held before, so at most one exists.
void StartScript::RequestBannerAd() {
    DestroyBannerAd();
    const ads::AdSize size =
        ads::AdSize::anchoredAdaptive(ads::Orientation::Current, ads::AdSize::kFullWidth);
    // Remembered for FollowOrientation, which compares it with the screen on each update.
    bannerLandscape_ = runtime().screen().width > runtime().screen().height;
    bannerView = std::make_unique<ads::BannerView>(AD_BANNER_ID, size, ads::AdPosition::Bottom);
    // The handlers are attached before load, so that a result arriving at once is not missed. They
    // pass on neither the error nor which kind of ad it came from.
    bannerView->onAdLoaded += [this] { OnAdLoadedEvent(); };
    bannerView->onAdFailedToLoad += [this](ads::AdError) { OnAdFailedToLoadEvent(); };
    bannerView->onAdOpening += [this] { OnAdOpeningEvent(); };
    bannerView->onAdClosed += [this] { OnAdClosedEvent(); };
    bannerView->onAdLeavingApplication += [this] { OnAdLeavingApplicationEvent(); };
    bannerView->load(CreateAdRequest());
}

void StartScript::RequestAndLoadInterstitialAd() {
    DestroyInterstitialAd();
    interstitialAd = std::make_unique<ads::InterstitialAd>(AD_INTER_ID);
    interstitialAd->onAdLoaded += [this] { OnAdLoadedEvent(); };
    interstitialAd->onAdFailedToLoad += [this](ads::AdError) { OnAdFailedToLoadEvent(); };
    interstitialAd->onAdOpening += [this] { OnAdOpeningEvent(); };
    interstitialAd->onAdClosed += [this] { OnAdClosedEvent(); };
    interstitialAd->onAdLeavingApplication += [this] { OnAdLeavingApplicationEvent(); };
    interstitialAd->load(CreateAdRequest());
}

void StartScript::ShowInterstitialAd() {
    // An interstitial that is absent or not yet loaded is skipped without waiting; the request is
    // then spent, and a screen has to raise the flag again.
    if (interstitialAd && interstitialAd->isLoaded()) interstitialAd->show();
}

void StartScript::DestroyBannerAd() {
    // Returning early without a banner lets both a close and a new request call this without
    // checking first.
    if (!bannerView) return;
    bannerView->destroy();
    bannerView.reset();
}

void StartScript::DestroyInterstitialAd() {
    if (!interstitialAd) return;
    interstitialAd->destroy();
    interstitialAd.reset();
}

// Rewarded ads have no request flag and no state in the step machine; they are loaded and shown by
// direct calls.
void StartScript::RequestAndLoadRewardedAd() {
    // The one held before is not destroyed first; it is let go.
    rewardedAd = std::make_unique<ads::RewardedAd>(AD_REWARD_ID);
    rewardedAd->onAdLoaded += [this] { OnAdLoadedEvent(); };
    rewardedAd->onAdFailedToLoad += [this](ads::AdError) { OnAdFailedToLoadEvent(); };
    rewardedAd->onAdOpening += [this] { OnAdOpeningEvent(); };
    rewardedAd->onAdFailedToShow += [this](ads::AdError) { OnAdFailedToShowEvent(); };
    // The reward's details are dropped; listeners learn only that one was earned.
    rewardedAd->onUserEarnedReward += [this](ads::Reward) { OnUserEarnedRewardEvent(); };
    rewardedAd->onAdClosed += [this] { OnAdClosedEvent(); };
    rewardedAd->load(CreateAdRequest());
}

void StartScript::ShowRewardedAd() {
    if (rewardedAd) rewardedAd->show();
}

// StepCount 0 means idle; other values name the step to run in this frame. A state that ends by
// setting 0 lets the next flag be taken on the following update.
void StartScript::StepMachine(float dt) {
    if (StepCount == 0) {
        struct Take {
            bool* flag;
            int state;
        } const order[] = {{&InterstitialShowFlag, 2000},
                           {&InterstitialReloadFlag, 2100},
                           {&InterstitialCloseFlag, 2200},
                           {&BannerViewReloadFlag, 3100},
                           {&BannerViewCloseFlag, 3200}};
        // The first raised flag in this order wins and the others stay raised. With a show and a
        // banner reload both waiting, the show runs in this frame and the reload starts in the
        // next.
        for (const Take& t : order) {
            if (*t.flag) {
                *t.flag = false;
                StepCount = t.state;
                break;
            }
        }
    }
    // Counted before the switch, so a wait set below first shrinks on the next update. At 0.016 s
    // a frame, a wait of 0.1 s ends on the seventh update after it was set.
    if (StepTime >= 0.0f) StepTime -= dt;
    switch (StepCount) {
    case 2000:
        ShowInterstitialAd();
        StepCount = 0;
        break;
    case 2100:
        StepTime = 0.1f;
        // The old ad goes first and the new one is asked for only after the wait, in state 2101.
        DestroyInterstitialAd();
        runtime().log().write("Reload  Interstitial ");
        StepCount = 2101;
        break;
    case 2101:
        if (StepTime > 0.0f) break;
        RequestAndLoadInterstitialAd();
        StepCount = 0;
        break;
    case 2200:
        DestroyInterstitialAd();
        runtime().log().write("Reload  Interstitial ");
        StepCount = 0;
        break;
    case 3100:
        // Set before the wait, so an SDK start that completes meanwhile also finds the banner
        // wanted.
        bannerWanted_ = true;
        StepTime = 0.1f;
        StepCount = 3101;
        break;
    case 3101:
        if (StepTime > 0.0f) break;
        // The old banner stays up during the wait; RequestBannerAd removes it just before creating
        // the new one.
        StepCount = 0;
        RequestBannerAd();
        break;
    case 3200:
        // Also keeps FollowOrientation and a late SDK start from bringing the banner back.
        bannerWanted_ = false;
        DestroyBannerAd();
        StepCount = 0;
        break;
    default:
        break;
    }
}

} // namespace game
