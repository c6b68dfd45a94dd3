// Preference store of the web build: the browser's local storage.
//
// Each key is stored as an item "tilestack:" + key holding the value in plain decimal, so the
// game's values never meet another app's items on the same site; items without the prefix are
// never read, written or listed. A key is read from storage once, when the game first asks for
// it, and kept in memory from then on; a batch reads its keys again, so a record written by
// another tab of the game is counted.
//
// A stored text that is not a plain decimal 32-bit integer ("-" and digits only) reads as missing
// and is reported once in the log. When storage cannot be used at all (disabled, private mode)
// or refuses a write (full), that is reported once, the game goes on with the values in memory,
// and every later change tries again to write what is still unsaved.
#pragma once

#ifdef __EMSCRIPTEN__

#include <map>
#include <set>
#include <string>

#include "engine/prefs/prefs.h"

namespace engine {

class WebPrefs : public Prefs {
  public:
    static constexpr const char* kPrefix = "tilestack:";

    explicit WebPrefs(PrefsLogSink log);
    int getInt(const std::string& key) const override;
    bool hasKey(const std::string& key) const override;
    void setInt(const std::string& key, int value) override;
    void deleteKey(const std::string& key) override;
    // A batch reads its keys from storage again (another tab of the game may have changed
    // them) and writes its changes together at its end.
    void beginBatch() override;
    void endBatch() override;
    bool saveFailed() const override { return failed_; }

  private:
    struct Entry {
        bool present = false;
        int value = 0;
    };
    const Entry& lookup(const std::string& key) const;
    void save();
    void report(const std::string& line) const;

    PrefsLogSink log_;
    mutable std::map<std::string, Entry> cache_;
    std::set<std::string> unsaved_; // keys whose value (or removal) is not in storage yet
    int batch_ = 0;
    bool failed_ = false;
    mutable std::set<std::string> reported_;
};

} // namespace engine

#endif // __EMSCRIPTEN__
