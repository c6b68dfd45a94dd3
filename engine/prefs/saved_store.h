// A text kept beside the preferences and replaced whole: the game in progress lives in one.
//
// FileTextSlot keeps a file next to the preference file, read and written the way the
// preferences are: only a regular file of at most kMaxBytes is read; a write goes to a temporary
// file, flushed and renamed, so a kill leaves the old text or the new one, never a mix; a link
// is written through to its target, which keeps its mode; a read-only file is left alone; a
// killed writer's temporary files are removed. WebTextSlot keeps one item of the browser's local
// storage. MemoryTextSlot is for tests and bots. A slot that cannot be read or written says so once
// in the log and the game goes on.
#pragma once

#include <optional>
#include <string>

#include "engine/prefs/prefs.h"

namespace engine {

class TextSlot {
  public:
    virtual ~TextSlot() = default;
    virtual std::optional<std::string> read() = 0; // nothing stored: nullopt
    virtual void write(const std::string& text) = 0;
    virtual void erase() = 0;
};

class MemoryTextSlot : public TextSlot {
  public:
    std::optional<std::string> read() override { return text_; }
    void write(const std::string& text) override { text_ = text; }
    void erase() override { text_.reset(); }

  private:
    std::optional<std::string> text_;
};

class FileTextSlot : public TextSlot {
  public:
    FileTextSlot(std::string path, PrefsLogSink log);
    std::optional<std::string> read() override;
    void write(const std::string& text) override;
    void erase() override;
    const std::string& path() const { return path_; }
    // The slot's file for a preference file: "game.txt" in the same folder, named after it
    // ("prefs.txt" -> "prefs.game.txt").
    static std::string pathBeside(const std::string& prefsPath);
    // The largest text read: a game of the largest level with every step undoable is a few
    // megabytes at most.
    static constexpr size_t kMaxBytes = 8u << 20;

  private:
    bool keeping();
    void report(const std::string& line);
    std::string path_;
    PrefsLogSink log_;
    std::string lastError_;
};

#ifdef __EMSCRIPTEN__
class WebTextSlot : public TextSlot {
  public:
    WebTextSlot(std::string item, PrefsLogSink log);
    std::optional<std::string> read() override;
    void write(const std::string& text) override;
    void erase() override;

  private:
    void report(const std::string& line);
    std::string item_;
    PrefsLogSink log_;
    std::string lastError_;
};
#endif

// The slot of the game in progress. The front end installs its own; until then (tests, bots)
// it is one in memory for the whole process.
TextSlot& savedGameSlot();
// nullptr: back to the memory slot. The slot must outlive its use.
void setSavedGameSlot(TextSlot* slot);

} // namespace engine
