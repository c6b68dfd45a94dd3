/*
 * Drives the preference stores through their public calls and compares values, log lines and the
 * exact bytes on disk. Most tests follow one path: a file is laid down by hand or by a store,
 * FilePrefs loads it on construction and reports what it cannot read to sink(), setInt and
 * deleteKey rewrite the file, and a second store on the same path shows what really landed. The
 * fixture's log_ gathers the reports and is cleared where the reports of one opening are counted
 * alone. The last test leaves files aside and checks how the default path follows the environment.
 */
#include "engine/prefs/prefs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <sstream>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "harness/prefs_dir.h"

namespace fs = std::filesystem;
using engine::FilePrefs;
using engine::MemoryPrefs;
using namespace std::string_literals;

using testing_harness::readFile;
using testing_harness::writeFile;

namespace {

// The first line of a file the store creates. Tests compare whole files against it, so a change of
// the written format shows up here at once.
const std::string kHeader = "# tilestack preferences 1\n";

// Directory iteration has no fixed order, so the names are sorted to compare with a literal list.
// An exact list also catches temporary files left behind.
std::vector<std::string> entries(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Every line the store logs starts with its prefix.
class FilePrefsTest : public testing_harness::PrefsDirTest {
  protected:
    // Checks the lines still in log_ when the test ends, then hands over to the base fixture's own
    // cleanup.
    void TearDown() override {
        for (const std::string& line : log_) EXPECT_EQ(line.rfind("prefs: ", 0), 0u) << line;
        PrefsDirTest::TearDown();
    }
};

} // namespace

TEST(MemoryPrefsTest, MissingReadsZeroAndValuesRoundTrip) {
    MemoryPrefs prefs;
    EXPECT_EQ(prefs.getInt("SelStyle"), 0);
    // getInt gives 0 for a missing key, so hasKey is what tells it from a stored 0.
    EXPECT_FALSE(prefs.hasKey("SelStyle"));
    prefs.setInt("SelStyle", 2);
    prefs.setInt("RecordScore0_12", -7);
    EXPECT_EQ(prefs.getInt("SelStyle"), 2);
    EXPECT_EQ(prefs.getInt("RecordScore0_12"), -7);
    prefs.deleteKey("SelStyle");
    EXPECT_FALSE(prefs.hasKey("SelStyle"));
    EXPECT_EQ(prefs.getInt("SelStyle"), 0);
}

TEST_F(FilePrefsTest, ValuesSurviveANewInstanceInANewFolder) {
    const std::string path = dir_ + "/a/b/prefs.txt";
    {
        // The folders a and b do not exist yet; the first write has to create both. The block ends
        // this store before the next one opens, so the values below can only come from the file.
        FilePrefs prefs(path, sink());
        EXPECT_EQ(prefs.getInt("SelStyle"), 0);
        prefs.setInt("SelStyle", 2);
        prefs.setInt("SelBackground", 0);
        prefs.setInt("RecordScore0_12", INT_MAX);
        prefs.setInt("RecordCount0_221", INT_MIN);
        prefs.setInt("SelPageC", 5);
        prefs.deleteKey("SelPageC");
    }
    FilePrefs again(path, sink());
    EXPECT_EQ(again.getInt("SelStyle"), 2);
    // Stored as 0 above: it must come back as a present key, not just read as zero.
    EXPECT_TRUE(again.hasKey("SelBackground"));
    EXPECT_EQ(again.getInt("RecordScore0_12"), INT_MAX);
    EXPECT_EQ(again.getInt("RecordCount0_221"), INT_MIN);
    EXPECT_FALSE(again.hasKey("SelPageC"));
    // Keys stand in the order they were first written.
    EXPECT_EQ(readFile(path), kHeader + "SelStyle=2\nSelBackground=0\n" +
                                  "RecordScore0_12=2147483647\nRecordCount0_221=-2147483648\n");
    EXPECT_EQ(entries(dir_ + "/a/b"), std::vector<std::string>{"prefs.txt"});
    EXPECT_TRUE(log_.empty());
}

TEST_F(FilePrefsTest, UnchangedValueIsNotWrittenAgain) {
    FilePrefs prefs(path_, sink());
    prefs.setInt("SelStyle", 1);
    // A write puts a new file in place of the old one, and both exist until the rename, so their
    // inode numbers differ. An unchanged number therefore means that nothing was written.
    auto inode = [&] {
        struct stat st {};
        ::stat(path_.c_str(), &st);
        return st.st_ino;
    };
    auto first = inode();
    prefs.setInt("SelStyle", 1);
    // Deleting a key that was never stored changes nothing and must not cause a write either.
    prefs.deleteKey("NeverStored");
    EXPECT_EQ(inode(), first);
    prefs.setInt("SelStyle", 2);
    EXPECT_NE(inode(), first); // every real write renames a new file into place
}

TEST_F(FilePrefsTest, BadInputReadsAsMissingAndIsReportedOnce) {
    struct Case {
        const char* name;
        std::string text;
        std::map<std::string, int> readable;
        std::vector<std::string> missing;
        // The exact number of log lines expected from loading the text, so both a lost report and
        // a repeated one fail.
        size_t reports;
    };
    std::string junkLines;
    for (int i = 0; i < 20; ++i) junkLines += "junk line\n";
    // A last line without its newline is not trusted even if it parses, since 83 may be the start
    // of 830. A bad duplicate also takes away the good value before it: SelStyle=1 followed by
    // SelStyle=x reads as missing, with one report for the repeat and one for the value. Spaces
    // around key and value, a plus sign and leading zeros are accepted, so 007 reads as 7.
    const std::vector<Case> cases = {
        {"cut last line",
         kHeader + "SelStyle=1\nRecordScore0_12=83",
         {{"SelStyle", 1}},
         {"RecordScore0_12"},
         1},
        {"binary junk",
         "\x00\xff\xfe\x01garbage\n\x7f\x80=\x01\nSelPageC=3\n"s,
         {{"SelPageC", 3}},
         {},
         2},
        {"hand edited",
         "# my settings\n\n  SelStyle = 2 \n\tSelBackground\t=\t+4\r\nA=007\n",
         {{"SelStyle", 2}, {"SelBackground", 4}, {"A", 7}},
         {},
         0},
        {"not numbers",
         kHeader + "SelStyle=abc\nSelBackground=1.5\nSelPageC=\nB=12x\nC=--1\n",
         {},
         {"SelStyle", "SelBackground", "SelPageC", "B", "C"},
         5},
        {"beyond int32",
         "A=2147483648\nB=-2147483649\nC=2147483647\nD=-2147483648\nE=99999999999999999999\n",
         {{"C", INT_MAX}, {"D", INT_MIN}},
         {"A", "B", "E"},
         3},
        {"duplicate, last wins", "SelStyle=1\nSelStyle=2\nSelStyle=3\n", {{"SelStyle", 3}}, {}, 1},
        {"duplicate, last is bad", "SelStyle=1\nSelStyle=x\n", {}, {"SelStyle"}, 2},
        {"no key or no '='",
         "=5\nhello world\nbad key=1\nSelStyle=1\n",
         {{"SelStyle", 1}},
         {"bad key"},
         3},
        {"newer format", "# tilestack preferences 9\nSelStyle=1\n", {{"SelStyle", 1}}, {}, 1},
        {"empty file", "", {}, {"SelStyle"}, 1},
        {"many bad lines", junkLines, {}, {}, 9}, // eight listed, the rest counted in one line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log_.clear();
        writeFile(path_, c.text);
        FilePrefs prefs(path_, sink());
        // Everything is read twice before the reports are counted, which shows that they come from
        // loading and that asking again for a bad key adds none.
        for (int pass = 0; pass < 2; ++pass) {
            for (const auto& [key, value] : c.readable) {
                EXPECT_TRUE(prefs.hasKey(key)) << key;
                EXPECT_EQ(prefs.getInt(key), value) << key;
            }
            for (const std::string& key : c.missing) {
                EXPECT_FALSE(prefs.hasKey(key)) << key;
                EXPECT_EQ(prefs.getInt(key), 0) << key;
            }
        }
        EXPECT_EQ(log_.size(), c.reports);
    }
}

// A value the game cannot read reads as missing, and the line that reports it says what the next
// write does: the game's value for that key takes its place (three wins in a form the game does
// not read become one win after the next clear, as the log said they would).
TEST_F(FilePrefsTest, AnUnreadableValueIsReportedAsReplacedByTheNextValueAndIs) {
    // Three different reasons give the three reports: text after the number, a number beyond
    // int32, and a last line without its newline.
    writeFile(path_,
              kHeader + "RecordCount0_3=3 wins\nRecordScore0_3=99999999999\nRecordCount0_4=2");
    FilePrefs prefs(path_, sink());
    ASSERT_EQ(log_.size(), 3u);
    for (const std::string& line : log_) {
        EXPECT_EQ(line.find("kept as it is"), std::string::npos) << line;
        EXPECT_NE(line.find("replaced when the game next stores it"), std::string::npos) << line;
    }
    // Counts a win as the game would, by adding one to what the store reads. Both unreadable
    // counts read as 0, so each becomes 1.
    const auto win = [&](int level) {
        const std::string key = "RecordCount0_" + std::to_string(level);
        prefs.setInt(key, prefs.getInt(key) + 1);
    };
    win(3);
    win(4);
    // The score keeps its unreadable text because nothing stored that key; only the two counts are
    // replaced, and the last line now ends properly.
    EXPECT_EQ(readFile(path_),
              kHeader + "RecordCount0_3=1\nRecordScore0_3=99999999999\n" + "RecordCount0_4=1\n");
}

TEST_F(FilePrefsTest, RandomBytesNeitherCrashNorBlockWrites) {
    // The seed is fixed and the output of mt19937 is set by the standard, so the junk is the same
    // in every run.
    std::mt19937 random(7);
    std::string junk;
    for (int i = 0; i < 8192; ++i) junk += static_cast<char>(random() % 256);
    writeFile(path_, junk);
    {
        FilePrefs prefs(path_, sink());
        EXPECT_FALSE(log_.empty());
        prefs.setInt("SelStyle", 2);
        EXPECT_EQ(logged("cannot write"), 0u);
    }
    FilePrefs again(path_, sink());
    EXPECT_EQ(again.getInt("SelStyle"), 2);
    // log_ was not cleared, so this bound covers the reports of both openings: thousands of junk
    // bytes must not flood the log.
    EXPECT_LE(log_.size(), 20u);
}

TEST_F(FilePrefsTest, WriteKeepsUnreadLinesUnlessTheGameWroteTheirKey) {
    // One file with each kind of line the store may meet: a comment, bad values, junk, a blank
    // line, loose spacing, a duplicate and a cut end. The literals are split by line so that each
    // piece is one line of the file.
    writeFile(path_, kHeader + "# hand note\n"
                               "SelStyle=fancy\n"
                               "RecordScore0_1 = 1e5\n"
                               "\x01\x02junk\n"
                               "NewerKey=12\n"
                               "\n"
                               "  SelBackground = 4\n"
                               "RecordCount0_9=7\n"
                               "RecordCount0_9=8\n"
                               "RecordScore0_2=4");
    {
        FilePrefs prefs(path_, sink());
        EXPECT_FALSE(prefs.hasKey("SelStyle"));
        EXPECT_FALSE(prefs.hasKey("RecordScore0_1"));
        EXPECT_FALSE(prefs.hasKey("RecordScore0_2"));
        EXPECT_EQ(prefs.getInt("RecordCount0_9"), 8);
        // The five are SelStyle, RecordScore0_1, the junk line, the second RecordCount0_9 and the
        // cut last line.
        EXPECT_EQ(log_.size(), 5u);
        // Three kinds of change: a key whose line was unreadable, a new key, and the removal of a
        // key that was read.
        prefs.setInt("RecordScore0_1", 50);
        prefs.setInt("SelPageC", 3);
        prefs.deleteKey("NewerKey");
    }
    // Read lines are rewritten in place, unread ones kept verbatim, the cut last line stays
    // last and unterminated; new keys go at the end.
    EXPECT_EQ(readFile(path_), kHeader + "# hand note\n"
                                         "SelStyle=fancy\n"
                                         "RecordScore0_1=50\n"
                                         "\x01\x02junk\n"
                                         "\n"
                                         "SelBackground=4\n"
                                         "RecordCount0_9=8\n"
                                         "SelPageC=3\n"
                                         "RecordScore0_2=4");
    // Cleared so that only the reopening counts. The duplicate was merged into one line and 1e5
    // was replaced by 50, so those two reports must be gone.
    log_.clear();
    FilePrefs again(path_, sink());
    EXPECT_EQ(again.getInt("RecordScore0_1"), 50);
    EXPECT_FALSE(again.hasKey("RecordScore0_2"));
    EXPECT_FALSE(again.hasKey("NewerKey"));
    EXPECT_EQ(log_.size(), 3u); // SelStyle, the junk line, the cut last line

    again.deleteKey("SelStyle"); // deleting a key drops its unread line too
    // The cut line had to stay last while it was unread. Once the game stores its key, it gives
    // way to a normal line that ends with a newline.
    again.setInt("RecordScore0_2", 400);
    EXPECT_EQ(readFile(path_), kHeader + "# hand note\n"
                                         "RecordScore0_1=50\n"
                                         "\x01\x02junk\n"
                                         "\n"
                                         "SelBackground=4\n"
                                         "RecordCount0_9=8\n"
                                         "SelPageC=3\n"
                                         "RecordScore0_2=400\n");
}

TEST_F(FilePrefsTest, KeysTheFileCannotHoldAreRefused) {
    // Each would break the line format or fall outside the accepted characters: a=b would split at
    // the wrong sign, a line break would end the entry early, #x would read back as a comment, and
    // outer spaces would be trimmed away.
    const std::vector<std::string> keys = {"",       "a=b", "a\nb", "a\rb", "tab\tkey", " lead",
                                           "trail ", "#x",  "a b",  "\x01", "\xc3\xa9"};
    {
        FilePrefs prefs(path_, sink());
        prefs.setInt("OK", 1);
        for (const std::string& key : keys) {
            SCOPED_TRACE(key);
            size_t before = log_.size();
            // The key is set twice with different values, yet only the first attempt may log; the
            // later value still has to be the one held in memory.
            prefs.setInt(key, 5);
            prefs.setInt(key, 6);
            EXPECT_EQ(log_.size(), before + 1);
            EXPECT_EQ(prefs.getInt(key), 6); // kept for the run
        }
        // Forces another write while the refused keys are held in memory, to show that they do not
        // slip into the file with it.
        prefs.setInt("OK", 2);
    }
    EXPECT_EQ(readFile(path_), kHeader + "OK=2\n");
    EXPECT_EQ(logged("cannot be stored"), keys.size());
}

// A full disk, produced with a file size limit, which holds for root as well.
TEST_F(FilePrefsTest, FailedWriteKeepsOldFileAndValueForTheRun) {
    // This file must come through the failed writes byte for byte, so it is kept for the
    // comparison.
    const std::string old = kHeader + "RecordScore0_12=830\nRecordCount0_12=1\nSelStyle=1\n";
    writeFile(path_, old);
    FilePrefs prefs(path_, sink());

    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit small = saved;
    // 16 bytes is less than the header line alone, so no complete file can be written. Only the
    // soft limit is lowered, which lets the process raise it again without special rights.
    small.rlim_cur = 16;
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it leaves the
    // write to fail with an error that the store can handle.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // Two writes fail in a row, but the log may hold only one report of it, as checked below.
    prefs.setInt("SelStyle", 2);
    prefs.setInt("SelBackground", 3);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // The limit and the handler belong to the whole process, so both are put back before any check
    // runs.
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(readFile(path_), old);
    EXPECT_EQ(entries(dir_), std::vector<std::string>{"prefs.txt"});
    EXPECT_EQ(prefs.getInt("SelStyle"), 2);
    EXPECT_EQ(prefs.getInt("SelBackground"), 3);
    EXPECT_EQ(logged("cannot write"), 1u);
    EXPECT_EQ(log_.size(), 1u);

    prefs.setInt("SelPageC", 4); // space again: everything the run holds is written
    // SelStyle and SelBackground were set while writing failed, so finding them here shows that
    // the later write carried them along.
    FilePrefs again(path_, sink());
    EXPECT_EQ(again.getInt("SelStyle"), 2);
    EXPECT_EQ(again.getInt("SelBackground"), 3);
    EXPECT_EQ(again.getInt("SelPageC"), 4);
    EXPECT_EQ(again.getInt("RecordScore0_12"), 830);
}

TEST_F(FilePrefsTest, FailedRenameLeavesNoTemporaryFileAndIsRetried) {
    FilePrefs prefs(path_, sink());
    // The directory appears after the store has loaded, so the store takes the path for writable.
    // The temporary file can be written, but a file cannot be renamed over a directory, so the
    // last step is the one that fails.
    ASSERT_TRUE(fs::create_directory(path_));
    writeFile(path_ + "/inside", "keep");

    prefs.setInt("SelStyle", 1);
    EXPECT_EQ(prefs.getInt("SelStyle"), 1);
    EXPECT_EQ(logged("cannot write"), 1u);
    // The one entry is the directory itself; the temporary file must be gone even though its
    // rename failed.
    EXPECT_EQ(entries(dir_), std::vector<std::string>{"prefs.txt"});
    EXPECT_EQ(readFile(path_ + "/inside"), "keep");

    fs::remove_all(path_);
    prefs.setInt("SelStyle", 1); // same value, but the file does not hold it yet
    EXPECT_EQ(readFile(path_), kHeader + "SelStyle=1\n");
}

TEST_F(FilePrefsTest, OldTemporaryFilesOfAKilledWriterAreRemovedAtStart) {
    writeFile(path_, kHeader + "SelStyle=2\n");
    // Five minutes back has to count as old, while a file written just now does not.
    const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(5);
    for (const char* name : {"prefs.txt.tmp-abc123", "prefs.txt.tmp-fresh1", "prefs.txt.tmp-x",
                             "other.txt.tmp-abc123"})
        writeFile(dir_ + "/" + name, "SelStyle=1\n");
    // Only prefs.txt.tmp-fresh1 keeps its new time. The name ending in x is just as old as the one
    // removed but has a shorter suffix, so age alone is not enough for removal.
    for (const char* name : {"prefs.txt.tmp-abc123", "prefs.txt.tmp-x", "other.txt.tmp-abc123"})
        fs::last_write_time(dir_ + "/" + name, old);

    FilePrefs prefs(path_, sink());
    EXPECT_EQ(prefs.getInt("SelStyle"), 2);
    // Only an old file of this store's own temporary name goes; a fresh one may be another
    // writer's, and other names are not ours.
    EXPECT_EQ(entries(dir_), (std::vector<std::string>{"other.txt.tmp-abc123", "prefs.txt",
                                                       "prefs.txt.tmp-fresh1", "prefs.txt.tmp-x"}));
}

TEST_F(FilePrefsTest, FolderThatCannotBeCreatedIsReported) {
    writeFile(dir_ + "/blocker", "plain file");
    // The parent of this path is a plain file, so no folder can be made there. Opening stays
    // silent, and the first write is where the trouble shows.
    FilePrefs prefs(dir_ + "/blocker/prefs.txt", sink());
    EXPECT_TRUE(log_.empty()); // no file yet is no problem
    prefs.setInt("SelStyle", 1);
    prefs.setInt("SelStyle", 2);
    EXPECT_EQ(prefs.getInt("SelStyle"), 2);
    // Two writes failed, and the second one adds no report.
    EXPECT_EQ(logged("cannot write"), 1u);
    EXPECT_EQ(readFile(dir_ + "/blocker"), "plain file");
}

// Something that exists at the path but cannot be read is left alone for the whole run.
TEST_F(FilePrefsTest, UnreadablePathIsReportedAndNeverReplaced) {
    struct Case {
        const char* name;
        std::function<void()> make;
        std::function<void()> check;
    };
    // Opening a pipe for reading normally waits for a writer, and there is none here, so a store
    // that opened it like a plain file would hang the test.
    const std::vector<Case> cases = {
        {"folder",
         [&] {
             fs::create_directory(path_);
             writeFile(path_ + "/inside", "keep");
         },
         [&] { EXPECT_EQ(readFile(path_ + "/inside"), "keep"); }},
        {"named pipe", [&] { ASSERT_EQ(::mkfifo(path_.c_str(), 0600), 0); },
         [&] { EXPECT_TRUE(fs::is_fifo(path_)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log_.clear();
        // The case before leaves a folder or pipe at the path, which has to go before the next one
        // is made.
        fs::remove_all(path_);
        c.make();
        FilePrefs prefs(path_, sink());
        // Loading reports once that it cannot read, and the first setInt once that it will not
        // write. The second setInt adds nothing, which makes two lines in all.
        EXPECT_EQ(logged("cannot read"), 1u);
        EXPECT_EQ(prefs.getInt("SelStyle"), 0);
        prefs.setInt("SelStyle", 2);
        prefs.setInt("SelBackground", 1);
        EXPECT_EQ(prefs.getInt("SelStyle"), 2);
        EXPECT_EQ(logged("not writing"), 1u);
        EXPECT_EQ(log_.size(), 2u);
        EXPECT_EQ(entries(dir_), std::vector<std::string>{"prefs.txt"});
        c.check();
    }
}

// Permission bits do not stop root, so as root the store is opened under an unprivileged
// effective user.
TEST_F(FilePrefsTest, PermissionDeniedIsReportedAndTheFileKept) {
    // Access is denied in two ways: through the file's own mode, and through the mode of the
    // folder around a readable file. The outer folder is opened to all users so that the switched
    // user can still reach both.
    const std::string text = kHeader + "SelStyle=1\n";
    const std::string sub = dir_ + "/sub";
    fs::create_directory(sub);
    writeFile(path_, text);
    writeFile(sub + "/prefs.txt", text);
    ::chmod(dir_.c_str(), 0755);
    ::chmod(path_.c_str(), 0);
    ::chmod(sub.c_str(), 0);

    // Changes only the effective user for as long as it lives, so the real user stays root and the
    // destructor can switch back. A process that is not root needs no switch and leaves ok true.
    struct AsNobody {
        bool switched = false;
        bool ok = true;
        AsNobody() {
            if (::geteuid() != 0) return;
            switched = ::seteuid(65534) == 0;
            ok = switched;
        }
        ~AsNobody() {
            if (switched) {
                EXPECT_EQ(::seteuid(0), 0);
            }
        }
    };
    for (const std::string& path : {path_, sub + "/prefs.txt"}) {
        SCOPED_TRACE(path);
        log_.clear();
        {
            // Declared before the store, so it is destroyed after it: the whole life of the store,
            // its loading and its refused write included, runs without root rights.
            AsNobody user;
            if (!user.ok) GTEST_SKIP() << "cannot drop root rights here";
            FilePrefs prefs(path, sink());
            EXPECT_EQ(prefs.getInt("SelStyle"), 0);
            prefs.setInt("SelStyle", 2);
            EXPECT_EQ(prefs.getInt("SelStyle"), 2);
        }
        EXPECT_EQ(logged("cannot read"), 1u);
        EXPECT_EQ(logged("not writing"), 1u);
    }
    ::chmod(path_.c_str(), 0600);
    ::chmod(sub.c_str(), 0700);
    // The modes are given back first, because a test run by an ordinary user could not read the
    // files otherwise. Neither file may have changed.
    EXPECT_EQ(readFile(path_), text);
    EXPECT_EQ(readFile(sub + "/prefs.txt"), text);
    EXPECT_EQ(entries(dir_), (std::vector<std::string>{"prefs.txt", "sub"}));
    EXPECT_EQ(entries(sub), std::vector<std::string>{"prefs.txt"});
}

TEST(FilePrefsDefaultPathTest, FollowsTheEnvironment) {
    using Env = std::optional<std::string>;
    const char* names[] = {"TILESTACK_PREFS", "XDG_DATA_HOME", "HOME"};
    // Puts the three variables back when the test ends, even after a failed check, since later
    // tests in the process share the environment. An empty optional stands for a variable that was
    // not set, which is unset again rather than given a value.
    struct Restore {
        const char* const* names;
        Env saved[3];
        explicit Restore(const char* const* n) : names(n) {
            // Copies the text into strings, because the pointer from getenv may not outlive the
            // setenv calls below.
            for (int i = 0; i < 3; ++i)
                if (const char* v = std::getenv(names[i])) saved[i] = v;
        }
        ~Restore() {
            for (int i = 0; i < 3; ++i) {
                if (saved[i])
                    ::setenv(names[i], saved[i]->c_str(), 1);
                else
                    ::unsetenv(names[i]);
            }
        }
    } restore(names);

    struct Case {
        Env prefs, data, home;
        std::string expected;
    };
    // The order of choice: TILESTACK_PREFS is taken as the whole path, then XDG_DATA_HOME, then
    // HOME with .local/share, and last a bare file name relative to the working directory. A
    // relative XDG_DATA_HOME is passed over for HOME, and the closing slash of /data/ is not
    // doubled.
    const std::vector<Case> cases = {
        {"/p/mine.txt", "/data", "/home/u", "/p/mine.txt"},
        {"", "/data/", "/home/u", "/data/tilestack/prefs.txt"},
        {std::nullopt, "relative/data", "/home/u", "/home/u/.local/share/tilestack/prefs.txt"},
        {std::nullopt, std::nullopt, "/home/u", "/home/u/.local/share/tilestack/prefs.txt"},
        {std::nullopt, "", "", "tilestack-prefs.txt"},
        {std::nullopt, std::nullopt, std::nullopt, "tilestack-prefs.txt"},
    };
    for (const Case& c : cases) {
        // In the same order as names, so that one index serves both. Each case sets or unsets all
        // three variables, and nothing carries over from the case before or from the user's own
        // environment.
        const Env values[] = {c.prefs, c.data, c.home};
        for (int i = 0; i < 3; ++i) {
            if (values[i])
                ::setenv(names[i], values[i]->c_str(), 1);
            else
                ::unsetenv(names[i]);
        }
        EXPECT_EQ(FilePrefs::defaultPath(), c.expected);
    }
}
