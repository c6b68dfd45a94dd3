// Preference store: integers by key; a missing key reads as 0.
//
// Two back ends: MemoryPrefs (tests) and FilePrefs (desktop and headless), which keeps one text
// file and replaces it atomically (write a temporary file, then rename it over the old one), so
// a crash never loses or corrupts what was stored. Anything unreadable in the file reads as
// missing for the affected keys and is reported once through the log sink; a failed write is
// reported and the game goes on.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace engine {

class Prefs {
  public:
    virtual ~Prefs() = default;
    virtual int getInt(const std::string& key) const = 0; // 0 when missing
    virtual bool hasKey(const std::string& key) const = 0;
    virtual void setInt(const std::string& key, int value) = 0;
    virtual void deleteKey(const std::string& key) = 0;

    // A batch: from its start to its end the store reads the values as stored now (by any copy
    // of the game sharing the store), and the changes made inside it are written together, in
    // one write, at its end. Batches nest; use PrefsBatch rather than these two.
    virtual void beginBatch() {}
    virtual void endBatch() {}
    // The last write failed (full disk, read-only place): changes hold for this run only until
    // a later write succeeds.
    virtual bool saveFailed() const { return false; }
};

// Holds a batch open for its lifetime: a read-modify-write of several keys (a level's best
// score and win count) reads the latest values and lands in one write.
class PrefsBatch {
  public:
    explicit PrefsBatch(Prefs& prefs) : prefs_(prefs) { prefs_.beginBatch(); }
    ~PrefsBatch() { prefs_.endBatch(); }
    PrefsBatch(const PrefsBatch&) = delete;
    PrefsBatch& operator=(const PrefsBatch&) = delete;

  private:
    Prefs& prefs_;
};

class MemoryPrefs : public Prefs {
  public:
    int getInt(const std::string& key) const override;
    bool hasKey(const std::string& key) const override;
    void setInt(const std::string& key, int value) override;
    void deleteKey(const std::string& key) override;
    const std::map<std::string, int>& values() const { return values_; }

  private:
    std::map<std::string, int> values_;
};

// Where problems are reported ("prefs: ..." lines); the runtime routes it to the debug log.
using PrefsLogSink = std::function<void(const std::string&)>;

// The file: a first line "# tilestack preferences 1", then one "key=value" line per key, values
// in decimal (32-bit). Reading is tolerant: CR, LF and CRLF all end a line; blanks around keys
// and values, blank lines and '#' comments are accepted; when a key appears twice the last line
// wins. Keys must be printable ASCII without blanks or '=' and must not begin with '#'; other
// keys are kept for the run only. A file over 1 MiB is not ours as it stands: its readable
// key=value lines are kept, everything else in it is dropped (reported), and the next write
// leaves a file of normal size.
//
// Several copies of the game may share one file (two windows, a bot run on the player's file).
// Every write takes an advisory lock (flock on the file's folder), reads the file as it is now,
// applies this copy's changes since its last write key by key and replaces the file, so a
// change another copy made in between is kept. A batch holds the lock from its start, so the
// records it reads are the latest ones. A symbolic link is written through to its target, and
// the target keeps its permission bits; a read-only file is never replaced.
class FilePrefs : public Prefs {
  public:
    // Reads `path` at once (a missing file is an empty store). Never throws.
    FilePrefs(std::string path, PrefsLogSink log);
    ~FilePrefs() override;
    FilePrefs(const FilePrefs&) = delete;
    FilePrefs& operator=(const FilePrefs&) = delete;
    int getInt(const std::string& key) const override;
    bool hasKey(const std::string& key) const override;
    // Writes to `path` before returning (temporary file + rename), unless inside a batch.
    void setInt(const std::string& key, int value) override;
    void deleteKey(const std::string& key) override;
    void beginBatch() override;
    void endBatch() override;
    bool saveFailed() const override { return failed_; }

    const std::string& path() const { return path_; }
    // Default location: $TILESTACK_PREFS if set and non-empty, else
    // $XDG_DATA_HOME/tilestack/prefs.txt if XDG_DATA_HOME is absolute, else
    // $HOME/.local/share/tilestack/prefs.txt, else "tilestack-prefs.txt" in the working folder.
    static std::string defaultPath();

    // One line of the file in file order (the header excluded).
    struct Line {
        std::string key;     // the key the line names; empty when none could be read
        std::string text;    // the line as read, written back unchanged unless `parsed`
        bool parsed = false; // written back as key=value from the values
    };
    // What one reading of the file holds.
    struct Contents {
        std::map<std::string, int> values;
        // Lines that could not be parsed are kept verbatim and written back, so a later write
        // never destroys what a newer or hand-edited file held; a line naming a key is dropped
        // once the game writes or deletes that key.
        std::vector<Line> lines;
        // A last line without a line end (a cut file): read as missing, written back last and
        // still unterminated, so it is never mistaken for a complete value.
        std::optional<Line> tail;
    };

  private:
    void load();
    // Reads the file into `out`; returns what went wrong (a missing file is an empty one).
    std::string read(const std::string& file, Contents& out, bool quiet);
    // Reads the file again and lays this copy's unwritten changes over it.
    bool refresh();
    void changed(const std::string& key, std::optional<int> value);
    bool save();
    bool lock();
    void unlock();
    bool hasUnreadLine(const std::string& key) const;
    void report(const std::string& line) const;

    std::string path_;
    PrefsLogSink log_;
    std::map<std::string, int> values_; // the file as last read, with this copy's changes
    Contents file_;                     // lines and tail of the file as last read
    // This copy's changes not written yet: a value, or none for a deleted key.
    std::map<std::string, std::optional<int>> pending_;
    bool keepFile_ = false; // the file exists but could not be read: never replace it
    bool failed_ = false;   // the last write failed; the next change retries it
    int batch_ = 0;         // depth of open batches
    int lockFd_ = -1;       // the locked folder, while a write or a batch holds it
    mutable std::set<std::string> reported_;
};

// The helpers below treat another file beside the preferences (the game in progress) the way
// the store treats its own.
//
// The file `path` names, symbolic links followed (a dangling link: where its target would be).
std::string resolveFileLinks(const std::string& path);
// Why the file at `file` (links already followed) must not be replaced: "it is read-only", "it
// is not a regular file"; empty when it may be (also when there is none yet).
std::string whyKeepFile(const std::string& file);
// Removes the temporary files a writer killed between creating and renaming them left beside
// `file` (only those older than a minute: a younger one may be another copy's write).
void removeStaleTemporaries(const std::string& file);
// Replaces the file at `path` by `text` the way the store writes its own file (a temporary file,
// flushed, renamed over the old one): through a symbolic link to its target, which keeps its
// permission bits, and never over a file whyKeepFile() keeps. Returns what went wrong, or an
// empty string.
std::string replaceFileAtomically(const std::string& path, const std::string& text);

} // namespace engine
