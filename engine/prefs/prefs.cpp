#include "engine/prefs/prefs.h"

#include "engine/core/resources.h"
#include "engine/prefs/prefs_text.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string_view>

#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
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
// A file over the cap is read for its key=value lines, up to this much of it; its readable keys
// are kept up to half the cap, so the rewritten file leaves room for the game's own keys.
constexpr off_t kMaxSalvageRead = 64 << 20;
constexpr size_t kMaxSalvageKept = kMaxFileSize / 2;
// A line longer than this is not a key=value line of ours (only checked in an oversized file).
constexpr size_t kMaxSalvageLine = 4096;
// How long a write waits for another copy of the game to finish its own.
constexpr int kLockWaitMs = 2000;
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

// Replaces `path` by `text`: a fresh temporary file in the same folder with the permission bits
// `mode`, flushed to disk, then renamed over the old file, so the old file stays whole until the
// new one is complete.
// Returns what went wrong (without the random temporary name, so a repeated failure reads the
// same), or an empty string.
std::string writeAtomically(const std::string& path, const std::string& text, mode_t mode) {
    std::string dir = folderOf(path);
    if (std::string err = makeFolders(dir); !err.empty()) return err;
    std::string temp = path + ".tmp-XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0) return "creating a temporary file: " + errorText(errno);
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    std::string err;
    if (::fchmod(fd, mode) != 0)
        err = "setting the temporary file's mode: " + errorText(errno);
    else if (!writeAll(fd, text))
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

// The file a path names: symbolic links followed (a dangling one to where its target would
// be), so a write replaces the target and leaves the link in place.
std::string resolveLinks(std::string path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        std::string target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n <= 0 || static_cast<size_t>(n) >= target.size()) return path;
        target.resize(static_cast<size_t>(n));
        path = target.front() == '/' ? target : folderOf(path) + "/" + target;
    }
    return path;
}

// Splits a stream of bytes into lines: CR, LF and CRLF each end a line (a CRLF split across two
// chunks included). `line(text, terminated, overlong)` gets each line without its end; the last
// one is unterminated when the stream does not end in a line end. With a length limit, a longer
// line is passed cut to the limit and flagged.
class LineSplitter {
  public:
    using Sink = std::function<void(std::string_view, bool terminated, bool overlong)>;
    LineSplitter(Sink sink, size_t limit) : sink_(std::move(sink)), limit_(limit) {}

    void feed(std::string_view chunk) {
        for (size_t i = 0; i < chunk.size();) {
            if (afterCr_ && chunk[i] == '\n') ++i; // the LF of a CRLF
            afterCr_ = false;
            const size_t end = chunk.find_first_of("\r\n", i);
            const size_t stop = end == std::string_view::npos ? chunk.size() : end;
            append(chunk.substr(i, stop - i));
            if (end == std::string_view::npos) break;
            afterCr_ = chunk[end] == '\r';
            sink_(partial_, true, overlong_);
            partial_.clear();
            overlong_ = false;
            i = end + 1;
        }
    }
    void finish() {
        if (!partial_.empty() || overlong_) sink_(partial_, false, overlong_);
        partial_.clear();
    }

  private:
    void append(std::string_view part) {
        if (limit_ > 0 && partial_.size() + part.size() > limit_) {
            part = part.substr(0, limit_ - std::min(limit_, partial_.size()));
            overlong_ = true;
        }
        partial_.append(part);
    }
    Sink sink_;
    size_t limit_;
    std::string partial_;
    bool afterCr_ = false;
    bool overlong_ = false;
};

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

FilePrefs::~FilePrefs() {
    unlock();
}

int FilePrefs::getInt(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
}

bool FilePrefs::hasKey(const std::string& key) const {
    return values_.count(key) > 0;
}

bool FilePrefs::hasUnreadLine(const std::string& key) const {
    for (const Line& line : file_.lines)
        if (line.key == key && !line.parsed) return true;
    return file_.tail && file_.tail->key == key;
}

void FilePrefs::setInt(const std::string& key, int value) {
    auto it = values_.find(key);
    const bool differs = it == values_.end() || it->second != value;
    values_[key] = value;
    if (!fileKey(key)) {
        report("key " + quoted(key) + " cannot be stored in the file; its value holds for this " +
               "run only");
        return;
    }
    // The game's value also replaces a line of this key that could not be read.
    if (differs || hasUnreadLine(key))
        changed(key, value);
    else if (failed_ && batch_ == 0)
        save();
}

void FilePrefs::deleteKey(const std::string& key) {
    const bool had = values_.erase(key) > 0;
    if (!fileKey(key)) return;
    if (had || hasUnreadLine(key))
        changed(key, std::nullopt);
    else if (failed_ && batch_ == 0)
        save();
}

void FilePrefs::changed(const std::string& key, std::optional<int> value) {
    pending_[key] = value;
    if (batch_ == 0) save();
}

void FilePrefs::beginBatch() {
    if (batch_++ > 0) return;
    lock();
    refresh();
}

void FilePrefs::endBatch() {
    if (batch_ == 0 || --batch_ > 0) return;
    if (!pending_.empty() || failed_) save();
    unlock();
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
    if (path_.empty()) {
        keepFile_ = true;
        report("no file given; values hold for this run only");
        return;
    }
    const std::string file = resolveLinks(path_);
    removeStaleTemps(file);
    if (std::string problem = read(file, file_, false); !problem.empty()) {
        keepFile_ = true;
        report("cannot read " + path_ + ": " + problem + "; starting with no stored values");
        return;
    }
    values_ = file_.values;
}

std::string FilePrefs::read(const std::string& file, Contents& out, bool quiet) {
    out = Contents{};
    // Non-blocking, so a named pipe in the file's place cannot hang the start. Nothing there is
    // nothing stored yet (a path through a plain file cannot hold one either).
    const OpenedFile opened = openRegularFile(file);
    if (opened.missing) return "";
    if (opened.fd < 0) return opened.error;
    const int fd = opened.fd;
    std::string problem;
    if (opened.size == 0) {
        ::close(fd);
        if (!quiet) report(path_ + " is empty; starting with no stored values");
        return "";
    }

    // A file over the cap keeps only its readable key=value lines (the salvage).
    bool salvage = opened.size > kMaxFileSize;
    int listed = 0, unlisted = 0;
    auto problemAt = [&](size_t lineNo, const std::string& what) {
        if (salvage || quiet) return;
        if (listed == kMaxLineReports) {
            ++unlisted;
            return;
        }
        ++listed;
        report(path_ + " line " + std::to_string(lineNo) + ": " + what);
    };
    std::vector<bool> shadowed;           // per entry of lines: a later line has the same key
    std::map<std::string, size_t> lineOf; // key -> entry of lines that holds it
    std::set<std::string> repeated;
    size_t kept = 0, dropped = 0;
    // The last line of a key wins: an earlier one is forgotten.
    auto forgetEarlier = [&](const std::string& key) {
        auto it = lineOf.find(key);
        if (it == lineOf.end()) return false;
        shadowed[it->second] = true;
        out.values.erase(key);
        lineOf.erase(it);
        return true;
    };
    size_t lineNo = 0;
    auto onLine = [&](std::string_view raw, bool terminated, bool overlong) {
        ++lineNo;
        if (out.tail) return; // nothing follows a cut last line
        std::string_view line = trim(raw);
        if (lineNo == 1 && line.substr(0, kHeaderStart.size()) == kHeaderStart) {
            if (line != kHeader)
                problemAt(lineNo, "unknown header " + quoted(line) + "; reading its lines anyway");
            return;
        }
        Line entry{"", std::string(raw), false};
        size_t eq = line.find('=');
        bool comment = line.empty() || line.front() == '#';
        if (!comment && eq != std::string::npos && !overlong) {
            std::string_view key = trim(line.substr(0, eq));
            if (fileKey(key)) entry.key = key;
        }
        if (!terminated) {
            if (salvage) {
                ++dropped;
                return;
            }
            problemAt(lineNo, "no line end (file cut short?) in " + quoted(raw) +
                                  (entry.key.empty() ? "; ignored and kept as it is"
                                                     : "; read as missing, replaced when the "
                                                       "game next stores it"));
            forgetEarlier(entry.key);
            out.tail = std::move(entry);
            return;
        }
        if (comment) {
            if (salvage) {
                ++dropped;
                return;
            }
            out.lines.push_back(std::move(entry));
            shadowed.push_back(false);
            return;
        }
        int value = 0;
        Parse error = Parse::NotNumber;
        std::string_view valueText;
        if (!entry.key.empty()) {
            valueText = trim(line.substr(eq + 1));
            error = prefs_text::parseInt(valueText, true, value);
        }
        if (salvage) {
            const bool known = lineOf.count(entry.key) > 0;
            if (error != Parse::Ok || (!known && kept + raw.size() > kMaxSalvageKept)) {
                ++dropped;
                return;
            }
            if (!known) kept += raw.size() + 1;
        }
        if (eq == std::string::npos) {
            problemAt(lineNo, "not a key=value line: " + quoted(raw) + "; kept as it is");
        } else if (entry.key.empty()) {
            problemAt(lineNo, "unreadable key in " + quoted(raw) + "; kept as it is");
        } else {
            if (forgetEarlier(entry.key) && repeated.insert(entry.key).second)
                problemAt(lineNo, entry.key + " appears more than once; the last line wins");
            if (error == Parse::Ok) {
                entry.parsed = true;
                out.values[entry.key] = value;
            } else {
                problemAt(lineNo, "value of " + entry.key +
                                      (error == Parse::OutOfRange ? " is beyond the 32-bit range: "
                                                                  : " is not a whole number: ") +
                                      quoted(valueText) +
                                      "; read as missing, replaced when the game next stores it");
            }
            lineOf[entry.key] = out.lines.size();
        }
        out.lines.push_back(std::move(entry));
        shadowed.push_back(false);
    };
    LineSplitter splitter(onLine, salvage ? kMaxSalvageLine : 0);
    char buf[65536];
    off_t total = 0;
    bool cut = false;
    while (true) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) problem = errorText(errno);
        if (n <= 0) break;
        total += n;
        if (total > kMaxFileSize && !salvage) {
            // The file grew while it was read: read it again as an oversized one.
            ::close(fd);
            return read(file, out, quiet);
        }
        splitter.feed(std::string_view(buf, static_cast<size_t>(n)));
        if (total >= kMaxSalvageRead) {
            cut = true;
            break;
        }
    }
    ::close(fd);
    if (!problem.empty()) return problem;
    splitter.finish();
    if (unlisted > 0)
        report(path_ + ": " + std::to_string(unlisted) + " more bad lines not listed");
    if (salvage && !quiet)
        report(path_ + " is larger than 1 MiB; kept its " + std::to_string(lineOf.size()) +
               " readable keys" + (cut ? " from its first 64 MiB" : "") + " and dropped " +
               std::to_string(dropped) + " other lines; the next write leaves a smaller file");

    std::vector<Line> lines;
    for (size_t i = 0; i < out.lines.size(); ++i)
        if (!shadowed[i]) lines.push_back(std::move(out.lines[i]));
    out.lines = std::move(lines);
    return "";
}

bool FilePrefs::refresh() {
    if (keepFile_) return false;
    Contents now;
    if (std::string problem = read(resolveLinks(path_), now, true); !problem.empty()) {
        report("cannot write " + path_ + ": reading it again failed (" + problem +
               "); the new values hold for this run only");
        return false;
    }
    // A key this copy holds but the file no longer does (the file was removed, or written by
    // a copy that never read it) stays, unless a line of the file names it.
    std::map<std::string, int> merged = now.values;
    for (const auto& [held, value] : values_) {
        const std::string& key = held; // a plain name, for the lambda below
        if (!fileKey(key) || merged.count(key) > 0 || pending_.count(key) > 0) continue;
        const bool named = std::any_of(now.lines.begin(), now.lines.end(),
                                       [&](const Line& l) { return l.key == key; }) ||
                           (now.tail && now.tail->key == key);
        if (!named) merged[key] = value;
    }
    for (const auto& [changedKey, value] : pending_) {
        const std::string& key = changedKey;
        // The game's value takes the place of an unread line of its key; a deleted key's line
        // goes.
        for (Line& line : now.lines)
            if (line.key == key) line.parsed = true;
        if (!value) std::erase_if(now.lines, [&](const Line& l) { return l.key == key; });
        if (now.tail && now.tail->key == key) now.tail.reset();
        if (value)
            merged[key] = *value;
        else
            merged.erase(key);
    }
    // Keys the file cannot hold stay for the run.
    for (const auto& [key, value] : values_)
        if (!fileKey(key)) merged[key] = value;
    values_ = std::move(merged);
    file_ = std::move(now);
    return true;
}

bool FilePrefs::lock() {
    if (lockFd_ >= 0) return true;
    const std::string dir = folderOf(resolveLinks(path_));
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT && makeFolders(dir).empty())
        fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false; // the write reports what is wrong with the folder
    for (int waited = 0;; waited += 10) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) break;
        if (errno != EWOULDBLOCK && errno != EINTR) {
            ::close(fd);
            return false;
        }
        if (waited >= kLockWaitMs) {
            report("another copy of the game holds " + dir + " locked; writing without the lock");
            ::close(fd);
            return false;
        }
        ::usleep(10'000);
    }
    lockFd_ = fd;
    return true;
}

void FilePrefs::unlock() {
    if (lockFd_ < 0) return;
    ::flock(lockFd_, LOCK_UN);
    ::close(lockFd_);
    lockFd_ = -1;
}

bool FilePrefs::save() {
    if (keepFile_) {
        failed_ = true;
        report("not writing " + path_ + " (it could not be read, and replacing it could lose " +
               "what it holds); changes hold for this run only");
        return false;
    }
    const bool locked = lockFd_ < 0 && lock();
    struct Unlock {
        FilePrefs* self;
        bool locked;
        ~Unlock() {
            if (locked) self->unlock();
        }
    } unlockAtEnd{this, locked};
    if (!refresh()) {
        failed_ = true;
        return false;
    }

    const std::string file = resolveLinks(path_);
    mode_t mode = 0600; // a new file is the player's own
    struct stat st;
    if (::stat(file.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
        // A file nobody may write (or this user may not) is the player's wish to keep it.
        if ((mode & 0222) == 0 || ::access(file.c_str(), W_OK) != 0) {
            failed_ = true;
            report("cannot write " + path_ + ": the file is read-only; the new values hold for " +
                   "this run only");
            return false;
        }
    }

    auto compose = [&](bool foreign) {
        std::string text = std::string(kHeader) + "\n";
        std::set<std::string> written;
        for (const Line& line : file_.lines) {
            if (!line.parsed) {
                if (foreign) text += line.text + "\n";
            } else if (auto it = values_.find(line.key); it != values_.end()) {
                text += line.key + "=" + std::to_string(it->second) + "\n";
                written.insert(line.key);
            }
        }
        for (const auto& [key, value] : values_)
            if (fileKey(key) && written.count(key) == 0)
                text += key + "=" + std::to_string(value) + "\n";
        if (foreign && file_.tail) text += file_.tail->text;
        return text;
    };
    std::string text = compose(true);
    // The file never grows past what its reader takes whole: lines the game cannot read go
    // first.
    if (text.size() > static_cast<size_t>(kMaxFileSize)) {
        report("dropping the lines of " + path_ + " the game cannot read, to keep it under 1 MiB");
        text = compose(false);
        std::erase_if(file_.lines, [](const Line& l) { return !l.parsed; });
        file_.tail.reset();
    }
    std::string failure = text.size() > static_cast<size_t>(kMaxFileSize)
                              ? "its keys would make it larger than 1 MiB"
                              : writeAtomically(file, text, mode);
    failed_ = !failure.empty();
    if (failed_) {
        report("cannot write " + path_ + ": " + failure +
               "; the new values hold for this run only");
        return false;
    }
    pending_.clear();
    return true;
}

void FilePrefs::report(const std::string& line) const {
    std::string text = "prefs: " + line;
    if (!reported_.insert(text).second) return;
    if (log_)
        log_(text);
    else
        std::fprintf(stderr, "%s\n", text.c_str());
}

std::string resolveFileLinks(const std::string& path) {
    return resolveLinks(path);
}

std::string whyKeepFile(const std::string& file) {
    struct stat st;
    if (::lstat(file.c_str(), &st) != 0) return "";
    if (!S_ISREG(st.st_mode)) return "it is not a regular file";
    // A file nobody may write (or this user may not) is the player's wish to keep it.
    if ((st.st_mode & 0222) == 0 || ::access(file.c_str(), W_OK) != 0) return "it is read-only";
    return "";
}

void removeStaleTemporaries(const std::string& file) {
    removeStaleTemps(file);
}

std::string replaceFileAtomically(const std::string& path, const std::string& text) {
    const std::string file = resolveLinks(path);
    if (std::string why = whyKeepFile(file); !why.empty()) return why;
    struct stat st;
    const mode_t mode = ::stat(file.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0600;
    return writeAtomically(file, text, mode); // an existing file keeps its mode
}

} // namespace engine
