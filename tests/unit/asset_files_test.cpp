// Files the game reads from its asset folder are read only when they are regular files: a named
// pipe, a device or a folder in a file's place is refused at once with its reason, and the game
// goes on (the built-in font, a picture left out).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/ui/ui_draw.h"
#include "harness/command.h"

namespace fs = std::filesystem;

namespace {

#ifdef TS_LSAN_OPTIONS
const std::string kLsanOptions = TS_LSAN_OPTIONS;
#else
const std::string kLsanOptions = "";
#endif

class AssetFilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "asset-files-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string dir_;
};

} // namespace

TEST_F(AssetFilesTest, OnlyRegularFilesAreRead) {
    ASSERT_EQ(::mkfifo((dir_ + "/pipe").c_str(), 0600), 0);
    fs::create_directory(dir_ + "/folder");
    std::ofstream(dir_ + "/big") << std::string(2000, 'x');
    std::ofstream(dir_ + "/small") << "char 65";
    struct Case {
        std::string path;
        bool read, missing;
        const char* error;
    };
    const std::vector<Case> cases = {
        {dir_ + "/pipe", false, false, "it is not a regular file"},
        {"/dev/zero", false, false, "it is not a regular file"},
        {dir_ + "/folder", false, false, "it is a folder"},
        {dir_ + "/none", false, true, "no such file"},
        {dir_ + "/small/below", false, true, "no such file"},
        {dir_ + "/big", false, false, "it is larger than 1000 bytes"},
        {dir_ + "/small", true, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string text = "old", error;
        bool missing = !c.missing;
        EXPECT_EQ(engine::readRegularFile(c.path, 1000, text, error, &missing), c.read);
        EXPECT_EQ(missing, c.missing);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(text, c.read ? "char 65" : "");
    }

    // Font metrics behind a named pipe: the built-in font, and the reason in the log.
    engine::FontCache fonts;
    fonts.setRoot(dir_);
    fs::create_directory(dir_ + "/Fonts");
    ASSERT_EQ(::mkfifo((dir_ + "/Fonts/ui.txt").c_str(), 0600), 0);
    engine::Log log;
    log.echo = false;
    const engine::Picture atlas{"Fonts/ui", "Fonts/ui.png", 64, 64, {0, 0, 1, 1}};
    EXPECT_TRUE(fonts.get(atlas, log).fallback);
    EXPECT_TRUE(log.contains("font: cannot read " + dir_ +
                             "/Fonts/ui.txt: it is not a regular file; using the built-in font"));
}

// The desktop window with a named pipe in place of a picture and of the font metrics: it draws
// its frames, writes its screenshot and exits, instead of freezing on the first frame. Run in
// the debug build with leak checking on, this is also a windowed run that must end without
// leak reports (the GL driver's own are suppressed, see cmake/lsan.supp).
TEST_F(AssetFilesTest, TheWindowRunsWithANamedPipeAmongTheAssets) {
#if !defined(TS_TILESTACK_DESKTOP) || !defined(TS_ASSETS_DIR) || !defined(TS_TILESTACK_EXE)
    GTEST_SKIP() << "the game executable has no window in this build";
#else
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
    const std::string assets = dir_ + "/assets";
    fs::copy(TS_ASSETS_DIR, assets, fs::copy_options::recursive);
    for (const char* file : {"/Menu/title_en.png", "/Fonts/ui.txt"}) {
        fs::remove(assets + file);
        ASSERT_EQ(::mkfifo((assets + file).c_str(), 0600), 0) << file;
    }
    const std::string shot = dir_ + "/shot.png";
    const testing_harness::CommandOutput r = testing_harness::runCommand(
        "timeout 120 env LSAN_OPTIONS=" + kLsanOptions + " " +
        testing_harness::xvfbRun(400, "640x360x24") + "'" + std::string(TS_TILESTACK_EXE) +
        "' --size 640x360 --frames 20 --assets '" + assets + "' --prefs '" + dir_ +
        "/prefs.txt' --screenshot '" + shot + "' 2>&1");
    EXPECT_EQ(r.status, 0) << r.text;
    EXPECT_TRUE(fs::exists(shot));
    EXPECT_NE(r.text.find("it is not a regular file"), std::string::npos) << r.text;
    EXPECT_EQ(r.text.find("LeakSanitizer"), std::string::npos) << r.text;
#endif
}
