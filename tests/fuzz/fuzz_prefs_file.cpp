// Fuzzes the preference file: the input is the file's content.
//
// The store is read from the file, every key the file seems to name is read, one key is
// written, and the file is read again by a second store. Checks:
//  - the written key reads back as written, in the same store and (when the file can hold the
//    key) in the store that reads the file again; a key the file cannot hold keeps what the
//    file had;
//  - every other key reads the same before and after the write, in both stores;
//  - the second store, writing nothing, reads exactly what the first one read.
// The key and value written are taken from the input's hash, so every corpus file is just a
// preference file.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/prefs/prefs.h"
#include "fuzz_check.h"

namespace {

// Every text before a '=' on a line (CR, LF and CRLF end lines), trimmed of blanks as the file's
// reader does, and a few keys of the game.
std::vector<std::string> CandidateKeys(std::string_view text) {
    std::set<std::string> keys = {"SelStyle", "SelBackground", "RecordScore0_12", "SelPageC"};
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        std::string_view key = line.substr(0, eq);
        auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
        while (!key.empty() && blank(key.front())) key.remove_prefix(1);
        while (!key.empty() && blank(key.back())) key.remove_suffix(1);
        keys.insert(std::string(key));
        keys.insert(std::string(line.substr(0, eq))); // untrimmed, too
    }
    return {keys.begin(), keys.end()};
}

// Printable ASCII without blanks or '=', not beginning with '#'.
bool FileCanHold(const std::string& key) {
    if (key.empty() || key.front() == '#') return false;
    for (char c : key)
        if (static_cast<unsigned char>(c) < 0x21 || static_cast<unsigned char>(c) > 0x7e ||
            c == '=')
            return false;
    return true;
}

using Reading = std::map<std::string, std::optional<int>>;

Reading Read(const engine::Prefs& prefs, const std::vector<std::string>& keys) {
    Reading r;
    for (const std::string& key : keys) {
        const bool has = prefs.hasKey(key);
        const int value = prefs.getInt(key);
        FUZZ_CHECK_MSG(has || value == 0, key + " is missing but reads " + std::to_string(value));
        r[key] = has ? std::optional<int>(value) : std::nullopt;
    }
    return r;
}

std::string Show(const std::optional<int>& v) {
    return v ? std::to_string(*v) : "missing";
}

uint64_t Hash(std::string_view s) {
    uint64_t h = 14695981039346656037ull; // FNV-1a
    for (char c : s) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return h;
}

std::string folder; // made once per run, under $TMPDIR

void RemoveFolder() {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/fuzz-prefs-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    folder = pattern;
    std::atexit(RemoveFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::AsText(data, size);
    const std::string path = folder + "/prefs.txt";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        FUZZ_CHECK(out.good());
    }
    std::vector<std::string> log;
    auto sink = [&log](const std::string& line) { log.push_back(line); };

    const std::vector<std::string> keys = CandidateKeys(text);
    const uint64_t h = Hash(text);
    const std::string key = keys[h % keys.size()];
    const int value = static_cast<int>(static_cast<uint32_t>(h >> 32));

    engine::FilePrefs first(path, sink);
    const Reading before = Read(first, keys);
    first.setInt(key, value);
    FUZZ_CHECK_MSG(first.hasKey(key) && first.getInt(key) == value, key);
    const Reading after = Read(first, keys);

    engine::FilePrefs second(path, sink);
    const Reading again = Read(second, keys);
    for (const std::string& k : keys) {
        const auto what = [&] {
            return "key \"" + k + "\": read " + Show(before.at(k)) + ", after writing \"" + key +
                   "\" " + Show(after.at(k)) + ", read again " + Show(again.at(k));
        };
        if (k == key) {
            FUZZ_CHECK_MSG(after.at(k) == value, what());
            FUZZ_CHECK_MSG(
                again.at(k) == (FileCanHold(k) ? std::optional<int>(value) : before.at(k)), what());
        } else {
            FUZZ_CHECK_MSG(after.at(k) == before.at(k), what());
            FUZZ_CHECK_MSG(again.at(k) == before.at(k), what());
        }
    }
    // A third store reads what the second read: a write changes the file only where it must.
    second.setInt(key, value);
    engine::FilePrefs third(path, sink);
    FUZZ_CHECK(Read(third, keys) == again);
    for (const std::string& line : log) FUZZ_CHECK_MSG(line.rfind("prefs: ", 0) == 0, line);
    return 0;
}
