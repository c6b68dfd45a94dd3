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
// in decimal (32-bit). Reading is tolerant: blanks around keys and values, blank lines and '#'
// comments are accepted; when a key appears twice the last line wins. Keys must be printable
// ASCII without blanks or '=' and must not begin with '#'; other keys are kept for the run only.
class FilePrefs : public Prefs {
  public:
    // Reads `path` at once (a missing file is an empty store). Never throws.
    FilePrefs(std::string path, PrefsLogSink log);
    int getInt(const std::string& key) const override;
    bool hasKey(const std::string& key) const override;
    // Writes the whole store to `path` before returning (temporary file + rename).
    void setInt(const std::string& key, int value) override;
    void deleteKey(const std::string& key) override;

    const std::string& path() const { return path_; }
    // Default location: $TILESTACK_PREFS if set and non-empty, else
    // $XDG_DATA_HOME/tilestack/prefs.txt if XDG_DATA_HOME is absolute, else
    // $HOME/.local/share/tilestack/prefs.txt, else "tilestack-prefs.txt" in the working folder.
    static std::string defaultPath();

  private:
    // One line of the file in file order (the header excluded).
    struct Line {
        std::string key;     // the key the line names; empty when none could be read
        std::string text;    // the line as read, written back unchanged unless `parsed`
        bool parsed = false; // written back as key=value from values_
    };

    void load();
    void parse(const std::string& text);
    bool save();
    void report(const std::string& line) const;

    std::string path_;
    PrefsLogSink log_;
    std::map<std::string, int> values_;
    // Lines that could not be parsed are kept verbatim and written back, so a later write never
    // destroys what a newer or hand-edited file held; a line naming a key is dropped once the
    // game writes or deletes that key.
    std::vector<Line> lines_;
    // A last line without a line end (a cut file): read as missing, written back last and still
    // unterminated, so it is never mistaken for a complete value.
    std::optional<Line> tail_;
    bool keepFile_ = false; // the file exists but could not be read: never replace it
    bool dirty_ = false;    // the last write failed; the next change retries it
    mutable std::set<std::string> reported_;
};

// Replaces the file at `path` by `text` the way the store writes its own file (a temporary file,
// flushed, renamed over the old one). Returns what went wrong, or an empty string.
std::string replaceFileAtomically(const std::string& path, const std::string& text);

} // namespace engine
