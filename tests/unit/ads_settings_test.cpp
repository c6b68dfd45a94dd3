// The ad settings file as the game meets it: read in main with the guards of the preference
// file, found beside the executable, and the SDK's start-up completion handed to the game
// thread whatever thread the provider finishes on.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "ads/ads.h"
#include "engine/core/runtime.h"
#include "engine/prefs/prefs.h"
#include "harness/command.h"

namespace fs = std::filesystem;

namespace {

class AdsSettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "ads-settings-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        if (const char* env = std::getenv("TILESTACK_ADS_CONFIG")) savedEnv_ = env;
        saved_ = ads::settings();
    }
    void TearDown() override {
        if (savedEnv_)
            ::setenv("TILESTACK_ADS_CONFIG", savedEnv_->c_str(), 1);
        else
            ::unsetenv("TILESTACK_ADS_CONFIG");
        ads::setSettings(saved_);
        ads::setProvider(nullptr);
        ads::reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    void write(const std::string& path, const std::string& text) {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    std::string dir_;
    std::optional<std::string> savedEnv_;
    ads::Settings saved_;
};

} // namespace

// The game itself started with TILESTACK_ADS_CONFIG naming something that is not a settings
// file: it starts at once, says what is wrong in one line and serves the house ads.
#ifdef TS_TILESTACK_EXE
TEST_F(AdsSettingsTest, TheGameStartsWhateverTheVariableNames) {
    std::string garbage;
    for (int i = 0; i < 3000; ++i) {
        const char c = static_cast<char>((i * 7919) % 251 + 1);
        garbage += c == '\n' || c == '\r' || c == '=' ? 'x' : c; // one line of junk
    }
    write(dir_ + "/garbage.conf", garbage + "\nbanner_unit = b-1\n");
    ASSERT_EQ(::mkfifo((dir_ + "/pipe").c_str(), 0600), 0);
    struct Case {
        std::string value;
        std::string message;
    };
    const std::vector<Case> cases = {
        {dir_ + "/pipe", "ads: cannot read " + dir_ + "/pipe (named by TILESTACK_ADS_CONFIG): " +
                             "it is not a regular file; using the built-in house ads"},
        {"/dev/zero", "ads: cannot read /dev/zero (named by TILESTACK_ADS_CONFIG): it is not a "
                      "regular file; using the built-in house ads"},
        {dir_ + "/missing.conf", "ads: cannot read " + dir_ + "/missing.conf (named by " +
                                     "TILESTACK_ADS_CONFIG): no such file; using the built-in " +
                                     "house ads"},
        {dir_ + "/garbage.conf", "ads: " + dir_ + "/garbage.conf line 1: not a key = value line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        for (const char* args : {"--help", "--headless --frames 2"}) {
            const std::string command = "TILESTACK_ADS_CONFIG='" + c.value + "' timeout 60 '" +
                                        TS_TILESTACK_EXE + "' " + args + " --prefs '" + dir_ +
                                        "/prefs.txt' 2>&1";
            const testing_harness::CommandOutput r = testing_harness::runCommand(command);
            EXPECT_EQ(r.status, 0) << args << "\n" << r.text;
            // --help returns before the settings are read.
            if (std::string(args) == "--help")
                EXPECT_EQ(r.text.find("ads:"), std::string::npos) << r.text;
            else
                EXPECT_NE(r.text.find(c.message), std::string::npos) << r.text;
        }
    }
}
#endif

// Without the variable, ads.conf beside the executable is read, before the working folder's;
// a file that is too large, and bad lines, are reported; what is left out takes the house
// values.
TEST_F(AdsSettingsTest, SettingsFileBesideTheExecutableAndItsFaults) {
    ::unsetenv("TILESTACK_ADS_CONFIG");
    const std::string exe = dir_ + "/bin/tilestack";
    struct Case {
        const char* name;
        std::string text; // of bin/ads.conf
        std::string banner, inter;
        bool test;
        std::vector<std::string> messages;
    };
    const std::vector<Case> cases = {
        {"beside the executable",
         "banner_unit = unit/b\r\ninterstitial_unit = unit/i\rtest_mode = yes\n",
         "unit/b",
         "unit/i",
         true,
         {}},
        {"bad lines",
         "banner_unit = unit/b\nhello\nbanner_size = 3\ntest_mode = maybe\n",
         "unit/b",
         "house-interstitial",
         false,
         {"ads: " + exe.substr(0, exe.size() - 9) +
              "ads.conf line 2: not a key = value line: " + "\"hello\"; ignored",
          "line 3: unknown key \"banner_size\"; ignored",
          "line 4: test_mode wants 1, 0, true, false, yes or no, not \"maybe\"; read as off"}},
        {"too large",
         "banner_unit = unit/b\n" + std::string(70000, '#') + "\n",
         "house-banner",
         "house-interstitial",
         false,
         {"ads.conf: it is larger than 65536 bytes; using the built-in house ads"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write(dir_ + "/bin/ads.conf", c.text);
        std::vector<std::string> log;
        ads::loadSettings(exe, [&](const std::string& line) { log.push_back(line); });
        EXPECT_EQ(ads::settings().bannerUnitId, c.banner);
        EXPECT_EQ(ads::settings().interstitialUnitId, c.inter);
        EXPECT_EQ(ads::settings().appId, "house-app");
        EXPECT_EQ(ads::settings().testMode, c.test);
        ASSERT_EQ(log.size(), c.messages.size());
        for (size_t i = 0; i < log.size(); ++i)
            EXPECT_NE(log[i].find(c.messages[i]), std::string::npos) << log[i];
    }
}

namespace {

// A provider that finishes its start on a thread of its own, as a real SDK may.
class ThreadedProvider : public ads::HouseProvider {
  public:
    void initialize(std::function<void(const ads::InitializationStatus&)> done) override {
        std::thread([done] { done(ads::InitializationStatus{}); }).join();
    }
};

} // namespace

TEST_F(AdsSettingsTest, StartCompletionFromAnotherThreadRunsOnTheGameThread) {
    engine::MemoryPrefs prefs;
    engine::Runtime rt(prefs);
    ThreadedProvider provider;
    ads::setProvider(&provider);
    std::optional<std::thread::id> ranOn;
    ads::sdk::initialize([&](const ads::InitializationStatus&) {
        ranOn = std::this_thread::get_id();
        EXPECT_TRUE(ads::sdk::initialized());
    });
    EXPECT_FALSE(ranOn);
    EXPECT_FALSE(ads::sdk::initialized());
    ads::pump(0.0f);
    ASSERT_TRUE(ranOn);
    EXPECT_EQ(*ranOn, std::this_thread::get_id());
    EXPECT_TRUE(ads::sdk::initialized());
}
