// The preference file shared and mistreated: two copies of the game writing it at once, files
// too large, with other line ends, linked, with their own mode or read-only, and a cleared
// level's record, which must land in one write.
#include "engine/prefs/prefs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "content/content.h"
#include "engine/core/runtime.h"
#include "game/menu/menu_script.h"
#include "game/play/play_script.h"
#include "harness/prefs_dir.h"

namespace fs = std::filesystem;
using engine::FilePrefs;

using testing_harness::writeFile;

namespace {

const std::string kHeader = "# tilestack preferences 1\n";

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

mode_t modeOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

using PrefsMergeTest = testing_harness::PrefsDirTest;

// The play screen of a game whose store is `prefs`, ready to write records.
struct PlayScreen {
    engine::Runtime rt;
    explicit PlayScreen(engine::Prefs& prefs) : rt(prefs) {
        rt.log().echo = false;
        content::registerAll(rt);
        game::MenuScript::SelLevelC = 12;
        rt.loadScene("MainGame");
        rt.frame(1.0f / 60.0f);
    }
    game::PlayScript& play() { return *rt.find("GameManager")->get<game::PlayScript>(); }
};

} // namespace

// Two processes play level 12 at the same time on one file, each clearing it 25 times with
// rising scores and changing a setting of its own in between: every win of both is counted,
// the best score is the best of both, and neither setting is lost.
TEST_F(PrefsMergeTest, TwoCopiesPlayingAtOnceLoseNothing) {
    constexpr int kWins = 25;
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    std::vector<pid_t> children;
    for (int copy = 0; copy < 2; ++copy) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(go[1]);
            FilePrefs prefs(path_, nullptr);
            PlayScreen screen(prefs);
            char start;
            if (::read(go[0], &start, 1) != 0) ::_exit(3); // both start when the pipe closes
            for (int i = 1; i <= kWins; ++i) {
                screen.play().WriteRecord(0, 12, copy == 0 ? 100 + i : 200 + i);
                prefs.setInt(copy == 0 ? "SelStyle" : "SelPageC", i);
            }
            ::_exit(prefs.saveFailed() ? 2 : 0);
        }
        children.push_back(pid);
    }
    ::close(go[0]);
    ::close(go[1]);
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    FilePrefs after(path_, sink());
    EXPECT_EQ(after.getInt("RecordCount0_12"), 2 * kWins);
    EXPECT_EQ(after.getInt("RecordScore0_12"), 200 + kWins);
    EXPECT_EQ(after.getInt("SelStyle"), kWins);
    EXPECT_EQ(after.getInt("SelPageC"), kWins);
    EXPECT_TRUE(log_.empty()) << log_.front();
}

// A clear writes its best score and win count in one replacement of the file, so no crash can
// keep one without the other.
TEST_F(PrefsMergeTest, AClearsRecordIsOneWrite) {
    writeFile(path_, kHeader + "RecordScore0_12=300\nRecordCount0_12=4\n");
    FilePrefs prefs(path_, sink());
    PlayScreen screen(prefs);
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // Each write makes a temporary file of its own name (events of one name would merge).
    ASSERT_GE(::inotify_add_watch(watch, dir_.c_str(), IN_CREATE), 0);
    screen.play().WriteRecord(0, 12, 830);
    int writes = 0;
    alignas(inotify_event) char buf[4096];
    for (ssize_t n; (n = ::read(watch, buf, sizeof buf)) > 0;)
        for (char* p = buf; p < buf + n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(p);
            if (e->len > 0 && std::string(e->name).starts_with("prefs.txt.tmp-")) ++writes;
            p += sizeof(inotify_event) + e->len;
        }
    ::close(watch);
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(readFile(path_), kHeader + "RecordScore0_12=830\nRecordCount0_12=5\n");
}

// Files the store meets on disk. Each is read, one setting is written, and a fresh store reads
// the file back.
TEST_F(PrefsMergeTest, OddFilesKeepTheirValues) {
    std::string junk;
    while (junk.size() < (2u << 20)) junk += "some foreign line that is not a setting at all\n";
    const std::string nearlyFull = "#" + std::string((1 << 20) - 50, 'x') + "\n";
    struct Case {
        const char* name;
        std::function<void()> make;
        std::map<std::string, int> read; // what the first store reads
        const char* message;             // a part of a log line the first store writes
        std::function<void()> check;     // after the write
    };
    const std::string target = dir_ + "/real/target.txt";
    const std::vector<Case> cases = {
        {"over 1 MiB: its keys stay, the rest goes",
         [&] {
             writeFile(path_, kHeader + "RecordScore0_12=830\n" + junk + "RecordCount0_12=3\n" +
                                  "SelStyle=2\n# a comment\n");
         },
         {{"RecordScore0_12", 830}, {"RecordCount0_12", 3}, {"SelStyle", 2}},
         "larger than 1 MiB",
         [&] {
             const std::string text = readFile(path_);
             EXPECT_TRUE(text == kHeader + "RecordScore0_12=830\nRecordCount0_12=3\n" +
                                     "SelStyle=2\nSelPageC=7\n")
                 << text.size() << " bytes";
         }},
        {"nearly 1 MiB of foreign lines: never written past the cap",
         [&] { writeFile(path_, kHeader + nearlyFull + "RecordScore0_12=830\n"); },
         {{"RecordScore0_12", 830}},
         nullptr,
         [&] {
             EXPECT_LE(fs::file_size(path_), 1u << 20);
             FilePrefs again(path_, nullptr);
             EXPECT_EQ(again.getInt("RecordScore0_12"), 830);
         }},
        {"CR line ends",
         [&] { writeFile(path_, "# tilestack preferences 1\rSelStyle=2\rRecordCount0_12=3\r"); },
         {{"SelStyle", 2}, {"RecordCount0_12", 3}},
         nullptr,
         [&] {
             EXPECT_EQ(readFile(path_), kHeader + "SelStyle=2\nRecordCount0_12=3\nSelPageC=7\n");
         }},
        {"CRLF and mixed line ends",
         [&] { writeFile(path_, kHeader + "SelStyle=2\r\nRecordCount0_12=3\rSelBackground=4\n"); },
         {{"SelStyle", 2}, {"RecordCount0_12", 3}, {"SelBackground", 4}},
         nullptr,
         nullptr},
        {"a link: written through, the link stays",
         [&] {
             fs::create_directory(dir_ + "/real");
             writeFile(target, kHeader + "SelStyle=2\n");
             ::chmod(target.c_str(), 0640);
             fs::create_symlink("real/target.txt", path_);
         },
         {{"SelStyle", 2}},
         nullptr,
         [&] {
             EXPECT_TRUE(fs::is_symlink(path_));
             EXPECT_EQ(readFile(target), kHeader + "SelStyle=2\nSelPageC=7\n");
             EXPECT_EQ(modeOf(target), 0640u);
         }},
        {"its own mode",
         [&] {
             writeFile(path_, kHeader + "SelStyle=2\n");
             ::chmod(path_.c_str(), 0644);
         },
         {{"SelStyle", 2}},
         nullptr,
         [&] { EXPECT_EQ(modeOf(path_), 0644u); }},
        {"read-only: kept as it is",
         [&] {
             writeFile(path_, kHeader + "SelStyle=2\n");
             ::chmod(path_.c_str(), 0444);
         },
         {{"SelStyle", 2}},
         nullptr,
         [&] {
             EXPECT_EQ(readFile(path_), kHeader + "SelStyle=2\n");
             EXPECT_EQ(modeOf(path_), 0444u);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log_.clear();
        fs::remove_all(dir_);
        fs::create_directory(dir_);
        c.make();
        const bool readOnly = c.name == cases.back().name;
        {
            FilePrefs prefs(path_, sink());
            for (const auto& [key, value] : c.read) EXPECT_EQ(prefs.getInt(key), value) << key;
            if (c.message) {
                EXPECT_TRUE(logged(c.message));
            } else {
                EXPECT_TRUE(log_.empty()) << log_.front();
            }
            prefs.setInt("SelPageC", 7);
            EXPECT_EQ(prefs.getInt("SelPageC"), 7);
            EXPECT_EQ(prefs.saveFailed(), readOnly);
            EXPECT_EQ(logged("read-only") > 0, readOnly);
        }
        if (c.check) c.check();
        FilePrefs again(path_, nullptr);
        for (const auto& [key, value] : c.read) EXPECT_EQ(again.getInt(key), value) << key;
        EXPECT_EQ(again.getInt("SelPageC"), readOnly ? 0 : 7);
    }
}
