// The start-up object's advertising step machine, checked against the calls the SDK records.
#include <gtest/gtest.h>

#include <algorithm>

#include "ads/ads.h"
#include "engine/ui/canvas.h"
#include "game/startup/start_script.h"
#include "harness/game_harness.h"

using game::StartScript;
using testing_harness::GameHarness;

namespace {

class AdScheduleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testing_harness::resetProcessStatics();
        g.boot();
        // The step machine on its own: the menu that the start-up object hands over to raises
        // flags of its own, so an empty scene stands in for it here.
        g.rt.registerScene("Menu", [](engine::Runtime&) {});
        g.step(1);
        start = g.find("StartScript")->get<StartScript>();
    }
    void TearDown() override { testing_harness::resetProcessStatics(); }

    // Index of the first call line starting with `prefix` at or after `from`, or -1.
    int indexOf(const std::string& prefix, int from = 0) const {
        const auto& log = ads::callLog();
        for (int i = from; i < static_cast<int>(log.size()); ++i)
            if (log[i].rfind(prefix, 0) == 0) return i;
        return -1;
    }
    int countOf(const std::string& prefix) const {
        return static_cast<int>(
            std::count_if(ads::callLog().begin(), ads::callLog().end(),
                          [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
    }
    int liveBanners() const {
        int n = 0;
        for (ads::Ad* a : ads::houseProvider().live())
            if (dynamic_cast<ads::BannerView*>(a)) ++n;
        return n;
    }

    GameHarness g;
    StartScript* start = nullptr;
    const float dt = 0.01f;
};

TEST_F(AdScheduleTest, StartUpConfiguresInitialisesAndRequestsABannerOnTheGameThread) {
    const auto& log = ads::callLog();
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[0], "sdk.setIosAppPauseOnBackground true");
    EXPECT_EQ(log[1], "sdk.setRequestConfiguration child=unspecified devices=[SIMULATOR,TEST_ID]");
    EXPECT_EQ(log[2], "sdk.initialize");
    EXPECT_EQ(indexOf("banner.create"), -1);
    g.run(0.5f, dt);
    const int done = indexOf("sdk.initialized");
    ASSERT_GE(done, 0);
    const int size = indexOf("size.anchoredAdaptive width=-1", done);
    const int create = indexOf("banner.create unit=" + StartScript::AD_BANNER_ID, done);
    const int load = indexOf("banner.load", done);
    ASSERT_GE(size, 0);
    EXPECT_LT(size, create);
    EXPECT_LT(create, load);
    EXPECT_NE(log[create].find(" bottom"), std::string::npos);
    EXPECT_EQ(log[load], "banner.load unit=" + StartScript::AD_BANNER_ID +
                             " devices=[SIMULATOR,] keywords=[] child=true "
                             "extras=[max_ad_content_rating=PG,color_bg=9B30FF]");
}

TEST_F(AdScheduleTest, BothMenuFlagsTakeTheInterstitialFirstThenTheBanner) {
    g.run(0.5f, dt); // start-up banner in place
    ads::callLog().clear();
    StartScript::InterstitialReloadFlag = true;
    StartScript::BannerViewReloadFlag = true;
    g.step(1, dt);
    EXPECT_EQ(start->StepCount, 2101);
    EXPECT_FALSE(StartScript::InterstitialReloadFlag);
    EXPECT_TRUE(StartScript::BannerViewReloadFlag); // waits for an idle frame
    EXPECT_TRUE(g.logged("Reload  Interstitial "));
    int frames = 0;
    while (indexOf("interstitial.create") < 0 && frames < 100) {
        g.step(1, dt);
        ++frames;
    }
    EXPECT_GE(frames, 9); // 0.1 s at 0.01 s a frame
    EXPECT_LE(frames, 11);
    EXPECT_EQ(indexOf("banner."), -1);
    g.step(1, dt);
    EXPECT_EQ(start->StepCount, 3101);
    g.run(0.15f, dt);
    const int destroy = indexOf("banner.destroy");
    const int create = indexOf("banner.create");
    ASSERT_GE(destroy, 0);
    EXPECT_LT(indexOf("interstitial.load"), destroy);
    EXPECT_LT(destroy, create); // the old banner goes before the new one is made
    EXPECT_EQ(liveBanners(), 1);
}

TEST_F(AdScheduleTest, ShowWaitsForTheReloadAndIsDroppedWhenNotLoaded) {
    StartScript::InterstitialReloadFlag = true;
    g.step(1, dt);
    g.run(0.05f, dt);
    StartScript::InterstitialShowFlag = true; // Play pressed within 0.1 s of the menu
    g.run(0.2f, dt);
    EXPECT_FALSE(StartScript::InterstitialShowFlag);
    EXPECT_GE(indexOf("interstitial.create"), 0);
    EXPECT_EQ(countOf("interstitial.show"), 0); // not loaded yet: nothing shown, not repeated
    g.run(1.0f, dt);
    EXPECT_EQ(countOf("interstitial.show"), 0);
    // Once it has loaded, the next request shows it.
    StartScript::InterstitialShowFlag = true;
    g.step(1, dt);
    EXPECT_EQ(countOf("interstitial.show"), 1);
    ASSERT_TRUE(start->interstitialAd);
    EXPECT_TRUE(start->interstitialAd->isShowing());
}

TEST_F(AdScheduleTest, CloseWithoutABannerPassesAndNeverTwoBannersAreHeld) {
    StartScript::BannerViewCloseFlag = true; // before the SDK has made any banner
    g.step(1, dt);
    EXPECT_EQ(countOf("banner.destroy"), 0);
    EXPECT_EQ(start->StepCount, 0);
    for (int i = 0; i < 20; ++i) {
        StartScript::BannerViewReloadFlag = true;
        if (i % 3 == 0) StartScript::BannerViewCloseFlag = true;
        for (int f = 0; f < 15; ++f) {
            g.step(1, dt);
            ASSERT_LE(liveBanners(), 1);
        }
    }
    EXPECT_GT(countOf("banner.create"), 10);
}

TEST_F(AdScheduleTest, FailedLoadsOnlyInvokeTheFailureListeners) {
    ads::houseProvider().failLoads = true;
    int failed = 0, loaded = 0;
    start->OnAdFailedToLoadEvent += [&] { ++failed; };
    start->OnAdLoadedEvent += [&] { ++loaded; };
    StartScript::InterstitialReloadFlag = true;
    g.run(1.5f, dt);
    EXPECT_EQ(failed, 2); // the start-up banner and the interstitial
    EXPECT_EQ(loaded, 0);
    EXPECT_EQ(start->StepCount, 0); // no retry, nothing stuck
}

} // namespace

namespace {

TEST_F(AdScheduleTest, HouseAdsDrawTheBannerAndAnInterstitialThatATapCloses) {
    engine::Object* banner = g.rt.find("AdsSdk")->findChild("HouseAds/Banner");
    engine::Object* inter = g.rt.find("AdsSdk")->findChild("HouseAds/Interstitial");
    ASSERT_TRUE(banner && inter);
    EXPECT_FALSE(banner->activeSelf());
    g.run(1.0f, dt); // initialised, banner requested and filled
    EXPECT_TRUE(banner->activeSelf());
    StartScript::BannerViewCloseFlag = true;
    g.step(2, dt);
    EXPECT_FALSE(banner->activeSelf()); // taken down for play
    StartScript::InterstitialReloadFlag = true;
    g.run(1.0f, dt);
    StartScript::InterstitialShowFlag = true;
    g.step(2, dt);
    EXPECT_TRUE(inter->activeSelf());
    int closed = 0;
    start->OnAdClosedEvent += [&] { ++closed; };
    g.tap(testing_harness::controlCentre(*inter->findChild("Close")));
    g.step(1, dt);
    EXPECT_FALSE(inter->activeSelf());
    EXPECT_EQ(closed, 1);
}

} // namespace
