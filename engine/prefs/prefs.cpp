#include "engine/prefs/prefs.h"

#include "engine/prefs/prefs_text.h"

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

// ---- MemoryPrefs ---------------------------------------------------------------------------

int MemoryPrefs::getInt(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
}

bool MemoryPrefs::hasKey(const std::string& key) const {
    return values_.count(key) > 0;
}

void MemoryPrefs::setInt(const std::string& key, int value) {
    values_[key] = value;
}

void MemoryPrefs::deleteKey(const std::string& key) {
    values_.erase(key);
}

// ---- FilePrefs -----------------------------------------------------------------------------

namespace {

static_assert(sizeof(int) == sizeof(std::int32_t), "values are stored as 32-bit integers");

constexpr std::string_view kHeader = "# tilestack preferences 1";
constexpr std::string_view kHeaderStart = "# tilestack preferences";
// A store of a few hundred keys is a few kilobytes; anything far larger is not ours.
constexpr off_t kMaxFileSize = 1 << 20;
// Bad lines reported one by one; the rest are counted in one line, so junk cannot flood the log.
constexpr int kMaxLineReports = 8;

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Keys the file can hold and read back unchanged.
bool fileKey(std::string_view key) {
    if (key.empty() || key.front() == '#') return false;
    for (char c : key) {
        auto u = static_cast<unsigned char>(c);
        if (u < 0x21 || u > 0x7e || c == '=') return false;
    }
    return true;
}

using prefs_text::Parse;
using prefs_text::quoted;

std::string errorText(int err) {
    return std::strerror(err);
}

std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Creates `dir` and its parents; returns what went wrong, or an empty string.
std::string makeFolders(const std::string& dir) {
    for (size_t i = 1; i <= dir.size(); ++i) {
        if (i < dir.size() && dir[i] != '/') continue;
        std::string part = dir.substr(0, i);
        if (::mkdir(part.c_str(), 0755) == 0) continue;
        int err = errno;
        struct stat st;
        if (::stat(part.c_str(), &st) == 0) {
            if (S_ISDIR(st.st_mode)) continue;
            return part + " is not a folder";
        }
        return "creating folder " + part + ": " + errorText(err);
    }
    return "";
}

bool writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Replaces `path` by `text`: a fresh temporary file in the same folder, flushed to disk, then
// renamed over the old file, so the old file stays whole until the new one is complete.
// Returns what went wrong (without the random temporary name, so a repeated failure reads the
// same), or an empty string.
std::string writeAtomically(const std::string& path, const std::string& text) {
    std::string dir = folderOf(path);
    if (std::string err = makeFolders(dir); !err.empty()) return err;
    std::string temp = path + ".tmp-XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0) return "creating a temporary file: " + errorText(errno);
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    std::string err;
    if (!writeAll(fd, text))
        err = "writing the temporary file: " + errorText(errno);
    else if (::fsync(fd) != 0)
        err = "flushing the temporary file: " + errorText(errno);
    if (::close(fd) != 0 && err.empty()) err = "closing the temporary file: " + errorText(errno);
    if (err.empty() && ::rename(temp.c_str(), path.c_str()) != 0)
        err = "replacing the file: " + errorText(errno);
    if (!err.empty()) {
        ::unlink(temp.c_str());
        return err;
    }
    // Make the rename itself durable; not every file system allows this, and it is not needed
    // for the file to be whole.
    int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return "";
}

// Removes temporary files a writer killed between creating and renaming them left next to
// `path` ("<name>.tmp-" and six characters). Only files older than a minute go, so another
// process writing the same file at this moment keeps its own.
void removeStaleTemps(const std::string& path) {
    const std::string dir = folderOf(path);
    const size_t slash = path.rfind('/');
    const std::string prefix =
        (slash == std::string::npos ? path : path.substr(slash + 1)) + ".tmp-";
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    const std::time_t now = std::time(nullptr);
    while (const dirent* e = ::readdir(d)) {
        const std::string_view name = e->d_name;
        if (name.size() != prefix.size() + 6 || !name.starts_with(prefix)) continue;
        const std::string full = dir + "/" + std::string(name);
        struct stat st;
        if (::lstat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode) && now - st.st_mtime > 60)
            ::unlink(full.c_str());
    }
    ::closedir(d);
}

std::string joinPath(std::string base, const char* rest) {
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + "/" + rest;
}

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

} // namespace

FilePrefs::FilePrefs(std::string path, PrefsLogSink log)
    : path_(std::move(path)), log_(std::move(log)) {
    load();
}

int FilePrefs::getInt(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
}

bool FilePrefs::hasKey(const std::string& key) const {
    return values_.count(key) > 0;
}

void FilePrefs::setInt(const std::string& key, int value) {
    auto it = values_.find(key);
    bool changed = it == values_.end() || it->second != value;
    values_[key] = value;
    if (!fileKey(key)) {
        report("key " + quoted(key) + " cannot be stored in the file; its value holds for this " +
               "run only");
        return;
    }
    // The game's value replaces a line of this key that could not be read.
    for (Line& line : lines_) {
        if (line.key == key && !line.parsed) {
            line.parsed = true;
            changed = true;
        }
    }
    if (tail_ && tail_->key == key) {
        tail_.reset();
        changed = true;
    }
    if (changed || dirty_) save();
}

void FilePrefs::deleteKey(const std::string& key) {
    bool changed = values_.erase(key) > 0;
    if (!fileKey(key)) return;
    size_t before = lines_.size();
    std::erase_if(lines_, [&](const Line& line) { return !line.parsed && line.key == key; });
    changed = changed || lines_.size() != before;
    if (tail_ && tail_->key == key) {
        tail_.reset();
        changed = true;
    }
    if (changed || dirty_) save();
}

std::string FilePrefs::defaultPath() {
    if (std::string path = environment("TILESTACK_PREFS"); !path.empty()) return path;
    if (std::string data = environment("XDG_DATA_HOME"); !data.empty() && data.front() == '/')
        return joinPath(data, "tilestack/prefs.txt");
    if (std::string home = environment("HOME"); !home.empty())
        return joinPath(home, ".local/share/tilestack/prefs.txt");
    return "tilestack-prefs.txt";
}

void FilePrefs::load() {
    auto cannotRead = [this](const std::string& why) {
        keepFile_ = true;
        report("cannot read " + path_ + ": " + why + "; starting with no stored values");
    };
    if (path_.empty()) {
        keepFile_ = true;
        report("no file given; values hold for this run only");
        return;
    }
    removeStaleTemps(path_);
    // Non-blocking, so a named pipe in the file's place cannot hang the start.
    int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        int err = errno;
        // Nothing stored yet (a path through a plain file cannot hold one either).
        if (err == ENOENT || err == ENOTDIR) return;
        return cannotRead(errorText(err));
    }
    struct stat st;
    std::string problem;
    if (::fstat(fd, &st) != 0)
        problem = errorText(errno);
    else if (S_ISDIR(st.st_mode))
        problem = "it is a folder";
    else if (!S_ISREG(st.st_mode))
        problem = "it is not a regular file";
    else if (st.st_size > kMaxFileSize)
        problem = "it is larger than 1 MiB";
    std::string text;
    char buf[8192];
    while (problem.empty()) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) problem = errorText(errno);
        if (n <= 0) break;
        text.append(buf, static_cast<size_t>(n));
        if (text.size() > static_cast<size_t>(kMaxFileSize)) problem = "it is larger than 1 MiB";
    }
    ::close(fd);
    if (!problem.empty()) return cannotRead(problem);
    parse(text);
}

void FilePrefs::parse(const std::string& text) {
    if (text.empty()) {
        report(path_ + " is empty; starting with no stored values");
        return;
    }
    int listed = 0;
    int unlisted = 0;
    auto problem = [&](size_t lineNo, const std::string& what) {
        if (listed == kMaxLineReports) {
            ++unlisted;
            return;
        }
        ++listed;
        report(path_ + " line " + std::to_string(lineNo) + ": " + what);
    };
    std::vector<bool> shadowed;           // per entry of lines_: a later line has the same key
    std::map<std::string, size_t> lineOf; // key -> entry of lines_ that holds it
    std::set<std::string> repeated;
    // The last line of a key wins: an earlier one is forgotten.
    auto forgetEarlier = [&](const std::string& key) {
        auto it = lineOf.find(key);
        if (it == lineOf.end()) return false;
        shadowed[it->second] = true;
        values_.erase(key);
        lineOf.erase(it);
        return true;
    };

    size_t start = 0;
    size_t lineNo = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        bool terminated = end != std::string::npos;
        if (!terminated) end = text.size();
        std::string_view raw(text.data() + start, end - start);
        start = end + 1;
        ++lineNo;
        std::string_view line = trim(raw);
        if (lineNo == 1 && line.substr(0, kHeaderStart.size()) == kHeaderStart) {
            if (line != kHeader)
                problem(lineNo, "unknown header " + quoted(line) + "; reading its lines anyway");
            continue;
        }
        Line entry{"", std::string(raw), false};
        size_t eq = line.find('=');
        bool comment = line.empty() || line.front() == '#';
        if (!comment && eq != std::string::npos) {
            std::string_view key = trim(line.substr(0, eq));
            if (fileKey(key)) entry.key = key;
        }
        if (!terminated) {
            problem(lineNo, "no line end (file cut short?) in " + quoted(raw) +
                                "; ignored and kept as it is");
            forgetEarlier(entry.key);
            tail_ = std::move(entry);
            break;
        }
        if (!comment) {
            if (eq == std::string::npos) {
                problem(lineNo, "not a key=value line: " + quoted(raw) + "; kept as it is");
            } else if (entry.key.empty()) {
                problem(lineNo, "unreadable key in " + quoted(raw) + "; kept as it is");
            } else {
                if (forgetEarlier(entry.key) && repeated.insert(entry.key).second)
                    problem(lineNo, entry.key + " appears more than once; the last line wins");
                std::string_view valueText = trim(line.substr(eq + 1));
                int value = 0;
                const Parse error = prefs_text::parseInt(valueText, true, value);
                if (error == Parse::Ok) {
                    entry.parsed = true;
                    values_[entry.key] = value;
                } else {
                    problem(lineNo,
                            "value of " + entry.key +
                                (error == Parse::OutOfRange ? " is beyond the 32-bit range: "
                                                            : " is not a whole number: ") +
                                quoted(valueText) + "; read as missing, kept as it is");
                }
                lineOf[entry.key] = lines_.size();
            }
        }
        lines_.push_back(std::move(entry));
        shadowed.push_back(false);
    }
    if (unlisted > 0)
        report(path_ + ": " + std::to_string(unlisted) + " more bad lines not listed");

    std::vector<Line> kept;
    for (size_t i = 0; i < lines_.size(); ++i)
        if (!shadowed[i]) kept.push_back(std::move(lines_[i]));
    lines_ = std::move(kept);
}

bool FilePrefs::save() {
    if (keepFile_) {
        report("not writing " + path_ + " (it could not be read, and replacing it could lose " +
               "what it holds); changes hold for this run only");
        return false;
    }
    std::string text = std::string(kHeader) + "\n";
    std::set<std::string> written;
    auto put = [&](const std::string& key, int value) {
        text += key + "=" + std::to_string(value) + "\n";
        written.insert(key);
    };
    for (const Line& line : lines_) {
        if (!line.parsed) {
            text += line.text + "\n";
        } else if (auto it = values_.find(line.key); it != values_.end()) {
            put(line.key, it->second);
        }
    }
    for (const auto& [key, value] : values_)
        if (fileKey(key) && written.count(key) == 0) put(key, value);
    if (tail_) text += tail_->text;

    std::string failure = writeAtomically(path_, text);
    dirty_ = !failure.empty();
    if (dirty_)
        report("cannot write " + path_ + ": " + failure +
               "; the new values hold for this run only");
    return !dirty_;
}

void FilePrefs::report(const std::string& line) const {
    std::string text = "prefs: " + line;
    if (!reported_.insert(text).second) return;
    if (log_)
        log_(text);
    else
        std::fprintf(stderr, "%s\n", text.c_str());
}

std::string replaceFileAtomically(const std::string& path, const std::string& text) {
    return writeAtomically(path, text);
}

} // namespace engine
