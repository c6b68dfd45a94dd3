// The advertising layer's executor and settings.
#include <gtest/gtest.h>

#include <thread>

#include "ads/ads.h"

// The posted lambda captures locals by reference, which works because the queue is run inside this
// test while they are still alive.
TEST(Ads, ActionsPostedFromAnotherThreadRunOnlyWhenTheGameThreadRunsThem) {
    ads::reset();
    const auto game = std::this_thread::get_id();
    std::thread::id ranOn;
    int runs = 0;
    std::thread t([&] {
        ads::main_thread::post([&] {
            ranOn = std::this_thread::get_id();
            ++runs;
        });
    });
    // Joining first means the post has certainly happened and makes reading runs free of a data
    // race, so the zero shows that posting alone runs nothing.
    t.join();
    EXPECT_EQ(runs, 0);
    ads::main_thread::run();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(ranOn, game);
    // The second run must find the queue empty: an action runs once.
    ads::main_thread::run();
    EXPECT_EQ(runs, 1);
}

TEST(Ads, SettingsAreReadFromKeyValueLines) {
    // The lines mix spacing around the equals sign, a carriage return, a comment, a line without a
    // key and one without an equals sign; none may disturb the good values.
    const ads::Settings s = ads::parseSettings("# ad account\n"
                                               "banner_unit = unit/banner-1\n"
                                               "interstitial_unit=unit/inter-2\r\n"
                                               "app_id =  app~3 \n"
                                               "garbage line\n"
                                               "=novalue\n"
                                               "test_mode = true\n");
    EXPECT_EQ(s.bannerUnitId, "unit/banner-1");
    EXPECT_EQ(s.interstitialUnitId, "unit/inter-2");
    EXPECT_EQ(s.appId, "app~3");
    EXPECT_TRUE(s.testMode);
    EXPECT_FALSE(ads::parseSettings("test_mode = no").testMode);
}
