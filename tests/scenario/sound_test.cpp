// Sound: the events a scripted game sends (by name, as a test records them), the sound switch,
// and the mixer, which never clips however many sounds meet. The sounds themselves are the ones
// the build made with tools/soundgen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "content/content.h"
#include "engine/audio/audio.h"
#include "engine/audio/backends.h"
#include "game/board/make_cube.h"
#include "game/menu/menu_script.h"
#include "game/play/play_extras.h"
#include "game/play/play_script.h"
#include "game/play/play_sounds.h"
#include "game/startup/start_script.h"
#include "harness/game_harness.h"
#include "tools/soundgen/src/sounds.h"

namespace {

using engine::Vec2;
using game::MakeCube;
using game::PlayExtras;
using game::PlayScript;
using testing_harness::GameHarness;

using engine::Audio;

std::vector<std::string> names(const std::vector<engine::SoundEvent>& events) {
    std::vector<std::string> n;
    for (const auto& e : events) n.push_back(e.name);
    return n;
}

// Lets every voice of the mixer run out (nothing pulls it in a headless test).
void drain() {
    std::vector<float> out(44100 * 3);
    Audio::get().mixer().mix(out.data(), static_cast<int>(out.size()), 44100);
}

class SoundTest : public ::testing::Test {
  protected:
    GameHarness g;
    void SetUp() override {
        Audio::get().recording = true;
        Audio::get().clearEvents();
        Audio::get().setMuted(false);
#ifdef TS_ASSETS_DIR
        content::registerSounds();
        if (!Audio::get().hasClip("pair"))
            engine::loadSounds(std::string(TS_ASSETS_DIR) + "/Sounds", nullptr);
#endif
    }
    void TearDown() override {
        Audio::get().recording = false;
        Audio::get().clearEvents();
        Audio::get().setMuted(false);
        drain();
    }
    // A tile the rule keeps that a tap still reaches (its sides are closed).
    engine::Object* reachableBlockedTile() {
        return g.findTile(
            [&](const game::BoardTile& t) { return !t.free && g.rayReaches(t.object); });
    }
    // A free, reachable tile whose face differs from `face`.
    engine::Object* freeTileNotOf(int face) {
        return g.findTile([&](const game::BoardTile& t) {
            return t.free && t.face != face && g.rayReaches(t.object);
        });
    }
    int faceOf(engine::Object* o) {
        return g.tileOf(o) ? g.tileOf(o)->face : -1;
    }
};

TEST_F(SoundTest, AScriptedGameSendsItsSoundsByName) {
    g.openLevel(0);
    ASSERT_TRUE(g.untilPlaying());
    Audio::get().clearEvents();

    engine::Object* blocked = reachableBlockedTile();
    ASSERT_NE(blocked, nullptr);
    g.tapTile(blocked);
    auto [a, b] = g.reachablePair();
    ASSERT_TRUE(a && b);
    g.tapTile(a);
    engine::Object* other = freeTileNotOf(faceOf(a));
    ASSERT_NE(other, nullptr);
    g.tapTile(other); // another face: the first pick moves there
    ASSERT_EQ(g.board()->SeledName0, other->name);
    g.tapTile(other); // the picked tile again: no sound
    g.tapTile(a);     // and back (another face again)
    g.tapTile(b);     // a pair
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(g.pair());
    g.pressControl("Panel/Canvas/ControlPanel/Pbm_Hint");
    ASSERT_TRUE(g.untilSettled());
    MakeCube::RepTime = 0.01f; // the board reshuffles
    ASSERT_TRUE(g.untilSettled());

    // Each pair begins with the pick of its first tile.
    const std::vector<std::string> want = {"blocked", "pick",  "mismatch", "mismatch", "pair",
                                           "pick",    "pair",  "pick",     "pair",     "pick",
                                           "pair",    "bonus", "button",   "hint",     "reshuffle"};
    EXPECT_EQ(names(Audio::get().events()), want);
    // The pairs of a combination rise.
    std::vector<float> pitch;
    for (const auto& e : Audio::get().events())
        if (e.name == "pair") pitch.push_back(e.pitch);
    ASSERT_EQ(pitch.size(), 4u);
    EXPECT_FLOAT_EQ(pitch[0], 1.0f);
    for (size_t i = 1; i < pitch.size(); ++i) EXPECT_GT(pitch[i], pitch[i - 1]);
}

TEST_F(SoundTest, AClearedLevelSoundsOnceAndTheSwitchSilencesEverythingButIsStored) {
    g.openLevel(0);
    ASSERT_TRUE(g.untilPlaying());
    drain();
    ASSERT_TRUE(g.pair());
    ASSERT_TRUE(Audio::get().hasClip("pair")) << "the sounds were not loaded";
    EXPECT_GT(Audio::get().mixer().activeVoices(), 0);
    drain();
    // Off: the events still come (a test can read them) but nothing sounds.
    g.pressControl("Pbx_Sound");
    EXPECT_EQ(g.prefs.getInt("SoundOn"), 0);
    EXPECT_TRUE(Audio::get().muted());
    EXPECT_TRUE(g.find("Panel/Canvas/PlayControls/Pbx_Sound/Off")->activeInHierarchy());
    drain(); // the press's own click, made while the sound was still on
    Audio::get().clearEvents();
    int pairs = 0;
    for (int i = 0; i < 400 && MakeCube::CardAmount > 0; ++i) {
        if (!g.untilSettled()) break;
        if (g.pair()) ++pairs;
    }
    g.run(2.0f);
    ASSERT_EQ(g.play()->GameOverType, 2);
    const std::vector<std::string> n = names(Audio::get().events());
    EXPECT_EQ(std::count(n.begin(), n.end(), "cleared"), 1);
    EXPECT_EQ(std::count(n.begin(), n.end(), "pair"), pairs);
    EXPECT_EQ(n.back(), "cleared");
    for (const std::string& name : n)
        EXPECT_TRUE(Audio::get().hasClip(name)) << name << " is no sound";
    EXPECT_EQ(Audio::get().mixer().activeVoices(), 0);
    // The next screen keeps the switch as stored.
    g.pressControl("Panel/Canvas/FinalPanel/Pbf_Again");
    g.step(3);
    EXPECT_TRUE(Audio::get().muted());
    g.pressControl("Pbx_Sound");
    EXPECT_EQ(g.prefs.getInt("SoundOn"), 1);
    EXPECT_FALSE(Audio::get().muted());
}

// --- the mixer and the sounds ------------------------------------------------------------------

float peak(const std::vector<float>& v) {
    float p = 0.0f;
    for (float s : v) p = std::max(p, std::abs(s));
    return p;
}

std::vector<float> mixFor(engine::Mixer& m, float seconds, int rate = 44100) {
    std::vector<float> out;
    std::vector<float> block(512);
    for (int n = 0; n < static_cast<int>(seconds * static_cast<float>(rate)); n += 512) {
        m.mix(block.data(), 512, rate);
        out.insert(out.end(), block.begin(), block.end());
    }
    return out;
}

TEST(Mixer, TheMixNeverClipsHoweverManySoundsMeet) {
    auto square = std::make_shared<engine::SoundClip>();
    square->rate = 22050;
    for (int i = 0; i < 22050; ++i) square->samples.push_back((i / 25) % 2 ? 1.0f : -1.0f);
    engine::Mixer m;
    for (int i = 0; i < 20; ++i) m.start(square, 0.5f + 0.1f * static_cast<float>(i), 1.0f);
    const std::vector<float> out = mixFor(m, 1.5f);
    EXPECT_LE(peak(out), engine::Mixer::kCeiling + 1e-6f);
    EXPECT_GT(peak(out), 0.5f); // limited, not silenced
    EXPECT_GT(m.limited(), 0);
    EXPECT_EQ(m.activeVoices(), 0);
}

TEST(Mixer, ASoundThatFitsPassesUnchangedAndVoicesFollowTheirPitch) {
    auto sine = std::make_shared<engine::SoundClip>();
    sine->rate = 44100;
    for (int i = 0; i < 4410; ++i)
        sine->samples.push_back(0.5f * std::sin(static_cast<float>(i) * 0.05f));
    engine::Mixer m;
    m.start(sine, 1.0f, 1.0f);
    const std::vector<float> out = mixFor(m, 0.1f);
    for (size_t i = 0; i + 1 < sine->samples.size(); ++i)
        ASSERT_NEAR(out[i], sine->samples[i], 1e-6f) << "sample " << i;
    EXPECT_EQ(m.limited(), 0);
    // Twice the pitch: the clip is over in half the time.
    m.start(sine, 2.0f, 1.0f);
    mixFor(m, 0.05f + 0.015f);
    EXPECT_EQ(m.activeVoices(), 0);
}

#ifdef TS_ASSETS_DIR
TEST(Sounds, TheGamesSoundsAreSmallDecodeAndStayUnderTheCeilingAllAtOnce) {
    const std::string folder = std::string(TS_ASSETS_DIR) + "/Sounds";
    if (!std::filesystem::exists(folder)) GTEST_SKIP() << "no sounds in this build";
    long long bytes = 0;
    engine::Mixer m;
    content::registerSounds();
    ASSERT_FALSE(Audio::get().sounds().empty());
    for (const Audio::Source& sound : Audio::get().sounds()) {
        const std::string& name = sound.name;
        const std::string path = folder + "/" + name + ".wav";
        ASSERT_TRUE(std::filesystem::exists(path)) << path;
        bytes += static_cast<long long>(std::filesystem::file_size(path));
        std::ifstream in(path, std::ios::binary);
        std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
        auto clip = std::make_shared<engine::SoundClip>();
        ASSERT_TRUE(engine::decodeWav(data, *clip)) << name;
        EXPECT_GT(clip->samples.size(), 500u) << name;
        EXPECT_NEAR(peak(clip->samples), 0.5f, 0.01f) << name;
        for (int k = 0; k < 3; ++k) m.start(clip, game::PlaySounds::PairPitch(k * 3 + 1), 1.0f);
    }
    EXPECT_LE(bytes, 150 * 1024) << "the sounds are larger than the download allows";
    EXPECT_LE(peak(mixFor(m, 1.2f)), engine::Mixer::kCeiling + 1e-6f);
    // A file that is no sound is refused.
    engine::SoundClip clip;
    EXPECT_FALSE(engine::decodeWav({'R', 'I', 'F', 'F', 1, 0, 0, 0, 'W', 'A', 'V', 'E'}, clip));
}

// One table of sounds: each of the recipes is loaded from its file on the desktop and made the
// same in the page on the web, so no sound is heard on one front end only.
TEST(Sounds, EveryRecipeIsLoadedOnTheDesktopAndMadeTheSameForTheWeb) {
    const std::string folder = std::string(TS_ASSETS_DIR) + "/Sounds";
    if (!std::filesystem::exists(folder)) GTEST_SKIP() << "no sounds in this build";
    content::registerSounds();
    const auto& sounds = Audio::get().sounds();
    ASSERT_EQ(sounds.size(), soundgen::sounds().size());
    EXPECT_EQ(engine::loadSounds(folder, nullptr), static_cast<int>(sounds.size()));
    for (const soundgen::Sound& recipe : soundgen::sounds()) {
        SCOPED_TRACE(recipe.name);
        const auto loaded = Audio::get().clip(recipe.name);
        ASSERT_NE(loaded, nullptr) << "silent on the desktop";
        const auto made = std::find_if(sounds.begin(), sounds.end(), [&](const Audio::Source& s) {
            return s.name == recipe.name;
        });
        ASSERT_NE(made, sounds.end());
        const engine::SoundClip web = made->make();
        EXPECT_EQ(web.rate, loaded->rate);
        ASSERT_EQ(web.samples.size(), loaded->samples.size());
        float most = 0.0f;
        for (size_t i = 0; i < web.samples.size(); ++i)
            most = std::max(most, std::abs(web.samples[i] - loaded->samples[i]));
        EXPECT_LT(most, 2.0f / 32768.0f) << "the file is not the recipe's sound";
    }
}
#endif

} // namespace
