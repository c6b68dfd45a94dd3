// A fixture for tests of the preference file: a fresh temporary folder per test with the file's
// path in it (not created), the store's log lines collected through sink(), and the folder
// removed afterwards, read-only entries included.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/prefs/prefs.h"

namespace testing_harness {

// The whole file at `path` replaced by `text`.
inline void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// The whole file at `path`, or nothing when it cannot be opened.
inline std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class PrefsDirTest : public ::testing::Test {
  protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        std::string pattern = (fs::temp_directory_path() / "prefs-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        path_ = dir_ + "/prefs.txt";
    }
    void TearDown() override {
        namespace fs = std::filesystem;
        std::error_code ec;
        // A test may leave folders without write or search permission. A link is left as it is:
        // the permissions would be those of its target (a link to /dev/zero would change it).
        for (const auto& entry : fs::recursive_directory_iterator(dir_, ec))
            if (!entry.is_symlink(ec))
                fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir_, ec);
    }
    engine::PrefsLogSink sink() {
        return [this](const std::string& line) { log_.push_back(line); };
    }
    // How many log lines contain `part`.
    size_t logged(const std::string& part) const {
        return static_cast<size_t>(
            std::count_if(log_.begin(), log_.end(), [&](const std::string& line) {
                return line.find(part) != std::string::npos;
            }));
    }

    std::string dir_, path_;
    std::vector<std::string> log_;
};

} // namespace testing_harness
