// The file that keeps the game in progress is read and written as carefully as the preference
// file: only a regular file of sensible size is read, a link is written through, the file's
// mode is kept, a read-only file is left alone, and a killed writer's temporary files go.
#include "engine/prefs/saved_store.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "harness/prefs_dir.h"

namespace fs = std::filesystem;

using testing_harness::readFile;
using testing_harness::writeFile;

namespace {

class SavedStoreTest : public testing_harness::PrefsDirTest {
  protected:
    void SetUp() override {
        PrefsDirTest::SetUp();
        game_ = dir_ + "/prefs.game.txt";
    }
    std::string game_;
};

// A pipe with no writer would block a plain open for good; /dev/zero and a huge file would be
// read without end. Each is refused at once with one line, and the heap stays small.
TEST_F(SavedStoreTest, OnlyARegularFileOfSensibleSizeIsRead) {
    struct Case {
        const char* name;
        void (*make)(const std::string& path);
        const char* reason;
    } const cases[] = {
        {"named pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         "not a regular file"},
        {"link to /dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); },
         "not a regular file"},
        {"1 GiB sparse file",
         [](const std::string& p) {
             writeFile(p, "tilestack saved game\n");
             fs::resize_file(p, 1ull << 30);
         },
         "larger than"},
        {"folder", [](const std::string& p) { fs::create_directory(p); }, "folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log_.clear();
        fs::remove_all(game_);
        c.make(game_);
        engine::FileTextSlot slot(game_, sink());
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(slot.read().has_value());
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        ASSERT_EQ(log_.size(), 1u);
        EXPECT_NE(log_[0].find(c.reason), std::string::npos) << log_[0];
        EXPECT_TRUE(fs::exists(fs::symlink_status(game_))) << "left where it was";
    }
    struct rusage use {};
    ::getrusage(RUSAGE_SELF, &use);
    EXPECT_LT(use.ru_maxrss, 1024L * 1024L) << "KiB of peak memory: the big file was read";
}

TEST_F(SavedStoreTest, ALinkIsWrittenThroughAndTheModeKept) {
    const std::string target = dir_ + "/elsewhere.txt";
    writeFile(target, "old");
    ::chmod(target.c_str(), 0640);
    fs::create_symlink("elsewhere.txt", game_);
    engine::FileTextSlot slot(game_, sink());
    slot.write("new game");
    EXPECT_TRUE(fs::is_symlink(game_));
    EXPECT_EQ(readFile(target), "new game");
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(slot.read(), "new game");
    // The game's end removes the text, not the link; the next game is written through it again.
    slot.erase();
    EXPECT_TRUE(fs::is_symlink(game_));
    EXPECT_FALSE(fs::exists(target));
    EXPECT_FALSE(slot.read().has_value());
    slot.write("next game");
    EXPECT_TRUE(fs::is_symlink(game_));
    EXPECT_EQ(readFile(target), "next game");
    EXPECT_TRUE(log_.empty()) << log_.front();
}

// Something that is not a plain file in the saved game's place is never replaced: a write
// through a link to /dev/zero must not put a file where the device is.
TEST_F(SavedStoreTest, ReadOnlyOrForeignFilesAreLeftAloneWithOneNotice) {
    struct Case {
        const char* name;
        void (*make)(const std::string& path);
        const char* reason;
    } const cases[] = {
        {"read-only file",
         [](const std::string& p) {
             writeFile(p, "kept");
             ::chmod(p.c_str(), 0444);
         },
         "read-only"},
        {"named pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log_.clear();
        fs::remove_all(game_);
        c.make(game_);
        const auto before = fs::status(game_);
        engine::FileTextSlot slot(game_, sink());
        for (int i = 0; i < 3; ++i) slot.write("game " + std::to_string(i));
        slot.erase();
        ASSERT_EQ(log_.size(), 1u);
        EXPECT_NE(log_[0].find(c.reason), std::string::npos) << log_[0];
        EXPECT_EQ(fs::status(game_).type(), before.type());
        EXPECT_EQ(fs::status(game_).permissions(), before.permissions());
        if (fs::is_regular_file(game_)) {
            EXPECT_EQ(readFile(game_), "kept");
        }
        for (const auto& e : fs::directory_iterator(dir_))
            EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos);
    }
    // /dev/zero itself stays the device (the link's target is not the slot's to replace).
    fs::remove_all(game_);
    fs::create_symlink("/dev/zero", game_);
    engine::FileTextSlot slot(game_, sink());
    slot.write("game");
    EXPECT_TRUE(fs::is_character_file("/dev/zero"));
}

TEST_F(SavedStoreTest, OldTemporaryFilesOfAKilledWriterAreRemoved) {
    const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(5);
    for (const char* name : {"prefs.game.txt.tmp-abc123", "prefs.game.txt.tmp-def456",
                             "prefs.game.txt.tmp-fresh1", "prefs.txt.tmp-abc123"})
        writeFile(dir_ + "/" + name, "half a game");
    for (const char* name :
         {"prefs.game.txt.tmp-abc123", "prefs.game.txt.tmp-def456", "prefs.txt.tmp-abc123"})
        fs::last_write_time(dir_ + "/" + name, old);
    engine::FileTextSlot slot(game_, sink());
    EXPECT_FALSE(slot.read().has_value());
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir_)) left.push_back(e.path().filename());
    std::sort(left.begin(), left.end());
    // A fresh one may be another copy's write in progress; the preferences' own are theirs.
    EXPECT_EQ(left,
              (std::vector<std::string>{"prefs.game.txt.tmp-fresh1", "prefs.txt.tmp-abc123"}));
}

} // namespace
