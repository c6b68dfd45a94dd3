// The desktop preference store killed at random moments while it writes. A child process keeps
// writing records and settings through FilePrefs and reports every finished write through a
// pipe; the parent kills it with SIGKILL, then reads the file with a fresh store. Every key the
// child had finished writing must read back with its last value (only the one write that was
// under way may have landed or not), and the file must hold nothing the store cannot read.
// The next child starts from the file the last one left, as a restarted game would.
//
// The kill moments and the keys written come from one seed (TS_PREFS_KILL_SEED overrides it);
// the timing of the processes themselves cannot be repeated exactly.
#include "engine/prefs/prefs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "harness/prefs_dir.h"

namespace fs = std::filesystem;

using testing_harness::readFile;

namespace {

constexpr int kKills = 200;
// Values of run r are r * kSpan + 1, r * kSpan + 2, ...: each write stores a value never stored
// before, so "the last value" and "a newer one" can be told apart.
constexpr int kSpan = 1'000'000;

const std::vector<std::string>& keys() {
    static const std::vector<std::string> k = [] {
        std::vector<std::string> v = {"SelStyle", "SelBackground", "SelPageC"};
        for (int level : {0, 1, 2, 3, 12, 57, 130, 221}) {
            v.push_back("RecordScore0_" + std::to_string(level));
            v.push_back("RecordCount0_" + std::to_string(level));
        }
        return v;
    }();
    return k;
}

struct Report {
    std::int32_t key;
    std::int32_t value;
};

// The keys of one child's writes, in order; the parent draws the same sequence.
class KeyDraw {
  public:
    explicit KeyDraw(unsigned seed) : rng_(seed) {}
    int next() { return static_cast<int>(rng_() % keys().size()); }

  private:
    std::mt19937 rng_;
};

// The child: writes until it is killed. A complaint of the store about the file it loads means
// a kill left something unreadable: it exits with 3 at once.
[[noreturn]] void writer(const std::string& path, int out, int base, unsigned seed) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    engine::FilePrefs prefs(path, [](const std::string&) { ::_exit(3); });
    KeyDraw draw(seed);
    for (int i = 0; i < kSpan - 1; ++i) {
        const int k = draw.next();
        prefs.setInt(keys()[static_cast<size_t>(k)], base + i);
        const Report r{k, base + i};
        if (::write(out, &r, sizeof r) != static_cast<ssize_t>(sizeof r)) ::_exit(4);
    }
    ::_exit(0);
}

// The file as the store writes it: the header, then whole "key=value" lines of known keys,
// each key once. Returns what is wrong, or an empty string.
std::string checkFormat(const std::string& text) {
    const std::string header = "# tilestack preferences 1\n";
    if (text.rfind(header, 0) != 0) return "no header";
    if (text.back() != '\n') return "last line cut";
    std::istringstream in(text.substr(header.size()));
    std::string line;
    std::map<std::string, int> seen;
    while (std::getline(in, line)) {
        const size_t eq = line.find('=');
        if (eq == std::string::npos) return "not a key=value line: " + line;
        const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        if (std::find(keys().begin(), keys().end(), key) == keys().end())
            return "unknown key: " + line;
        if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos)
            return "not a value the child wrote: " + line;
        if (++seen[key] > 1) return "key twice: " + key;
    }
    return "";
}

unsigned seedFromEnvironment() {
    const char* s = std::getenv("TS_PREFS_KILL_SEED");
    return s && *s ? static_cast<unsigned>(std::strtoul(s, nullptr, 10)) : 20261223u;
}

using PrefsKillTest = testing_harness::PrefsDirTest;

TEST_F(PrefsKillTest, KilledWritersNeverLoseAFinishedWrite) {
    const unsigned seed = seedFromEnvironment();
    SCOPED_TRACE("TS_PREFS_KILL_SEED=" + std::to_string(seed));
    std::mt19937 rng(seed);
    std::map<std::string, int> stored; // what the file must hold after the last kill
    int finished = 0, landedInFlight = 0, beforeFirstWrite = 0;

    for (int run = 0; run < kKills; ++run) {
        SCOPED_TRACE("kill " + std::to_string(run));
        const unsigned childSeed = static_cast<unsigned>(rng());
        // Most kills fall in the stream of writes, some in the start (loading, first write).
        const bool early = rng() % 5 == 0;
        const auto delay = std::chrono::microseconds(rng() % (early ? 3000 : 8000));
        const int base = run * kSpan + 1;

        int fds[2];
        ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            writer(path_, fds[1], base, childSeed);
        }
        ::close(fds[1]);
        std::vector<Report> reports;
        auto take = [&](int timeoutMs) {
            pollfd p{fds[0], POLLIN, 0};
            if (::poll(&p, 1, timeoutMs) <= 0) return false;
            Report r{};
            const ssize_t n = ::read(fds[0], &r, sizeof r);
            if (n != static_cast<ssize_t>(sizeof r)) return false;
            reports.push_back(r);
            return true;
        };
        // The child is writing: two writes done, so the kills fall among writes however slow
        // the disk is.
        const bool writing = early || (take(5000) && take(5000));
        std::this_thread::sleep_for(delay);
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        while (take(1000)) {
        }
        ::close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer ended on its own with status " << status
            << (WIFEXITED(status) && WEXITSTATUS(status) == 3
                    ? " (its store reported the file it loaded)"
                    : "");
        ASSERT_TRUE(writing) << "the writer finished no two writes in 5 s each";

        // The finished writes, and the one that may have been under way.
        KeyDraw draw(childSeed);
        for (size_t i = 0; i < reports.size(); ++i) {
            const int k = draw.next();
            ASSERT_EQ(reports[i].key, k);
            ASSERT_EQ(reports[i].value, base + static_cast<int>(i));
            stored[keys()[static_cast<size_t>(k)]] = reports[i].value;
        }
        const std::string inFlightKey = keys()[static_cast<size_t>(draw.next())];
        const int inFlightValue = base + static_cast<int>(reports.size());
        finished += static_cast<int>(reports.size());
        beforeFirstWrite += reports.empty();

        const std::optional<std::string> text = readFile(path_);
        if (stored.empty() && !text) continue; // killed before anything was ever written
        ASSERT_TRUE(text) << "the file is gone";
        ASSERT_EQ(checkFormat(*text), "") << *text;
        std::vector<std::string> complaints;
        engine::FilePrefs fresh(path_,
                                [&](const std::string& line) { complaints.push_back(line); });
        ASSERT_TRUE(complaints.empty()) << complaints.front();
        for (const std::string& key : keys()) {
            SCOPED_TRACE(key);
            const auto it = stored.find(key);
            const bool has = fresh.hasKey(key);
            const int got = fresh.getInt(key);
            if (key == inFlightKey && has && got == inFlightValue) {
                ++landedInFlight;
                stored[key] = got;
                continue;
            }
            ASSERT_EQ(has, it != stored.end());
            if (has) {
                ASSERT_EQ(got, it->second);
            }
        }
    }

    // Kills between creating the temporary file and renaming it leave that file behind; it is
    // never read, and the store itself stays whole.
    int strays = 0;
    for (const auto& e : fs::directory_iterator(dir_))
        if (e.path().filename() != "prefs.txt") ++strays;
    RecordProperty("kills", kKills);
    RecordProperty("finished_writes", finished);
    RecordProperty("in_flight_writes_landed", landedInFlight);
    RecordProperty("kills_before_a_first_write", beforeFirstWrite);
    RecordProperty("stray_temporary_files", strays);
    std::printf("[ kills    ] %d kills, %d finished writes, %d in-flight writes landed, %d kills "
                "before a first write, %d stray temporary files\n",
                kKills, finished, landedInFlight, beforeFirstWrite, strays);
    EXPECT_GT(finished, kKills) << "the kills should fall among the writes";
    EXPECT_EQ(stored.size(), keys().size());
}

} // namespace
