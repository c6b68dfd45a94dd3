#include "engine/prefs/saved_store.h"

#include "engine/core/resources.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

namespace engine {

namespace {
TextSlot* installed = nullptr;
} // namespace

TextSlot& savedGameSlot() {
    static MemoryTextSlot memory;
    // Chosen on each call: a reference taken earlier still names the old slot after
    // setSavedGameSlot, and no text moves between slots.
    return installed ? *installed : memory;
}

void setSavedGameSlot(TextSlot* slot) {
    installed = slot;
}

FileTextSlot::FileTextSlot(std::string path, PrefsLogSink log)
    : path_(std::move(path)), log_(std::move(log)) {
    removeStaleTemporaries(resolveFileLinks(path_));
}

std::string FileTextSlot::pathBeside(const std::string& prefsPath) {
    const size_t slash = prefsPath.rfind('/');
    const size_t dot = prefsPath.rfind('.');
    // The dot must lie in the last path part and not open it: "x/prefs.txt" loses its ".txt", but
    // "a.b/prefs" and "x/.prefs" keep their whole name before ".game.txt".
    const bool ext = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    return (ext ? prefsPath.substr(0, dot) : prefsPath) + ".game.txt";
}

std::optional<std::string> FileTextSlot::read() {
    // Opened without blocking and read only when it is a regular file of sensible size: a pipe
    // or a link to a device in its place cannot hang the start or fill the memory.
    std::string text, error;
    bool missing = false;
    if (readRegularFile(path_, kMaxBytes, text, error, &missing)) return text;
    if (!missing) report("saved game: cannot read " + path_ + ": " + error);
    return std::nullopt;
}

void FileTextSlot::write(const std::string& text) {
    if (keeping()) return;
    const std::string err = replaceFileAtomically(path_, text);
    if (!err.empty()) report("saved game: cannot write " + path_ + ": " + err);
}

void FileTextSlot::erase() {
    if (keeping()) return;
    // A link stays; the text it leads to goes.
    const std::string file = resolveFileLinks(path_);
    if (std::remove(file.c_str()) != 0 && errno != ENOENT)
        report("saved game: cannot remove " + path_ + ": " + std::strerror(errno));
}

// A read-only file (or something not a file) in the slot's place is the player's: it is neither
// replaced nor removed, and the game goes on without saving.
bool FileTextSlot::keeping() {
    const std::string why = whyKeepFile(resolveFileLinks(path_));
    if (!why.empty())
        report("saved game: leaving " + path_ + " as it is (" + why +
               "); the game in progress is not saved");
    return !why.empty();
}

// The same trouble is reported once, not after every pair.
void FileTextSlot::report(const std::string& line) {
    if (line == lastError_) return;
    lastError_ = line;
    if (log_) log_(line);
}

#ifdef __EMSCRIPTEN__

// The bodies are JavaScript, which clang-format would break.
// clang-format off

// The item's length in bytes (-1: no item, -2: storage unusable); with `out`, its text too.
EM_JS(int, ts_slot_get, (const char* item, char* out, int capacity), {
    try {
        // Touching window.localStorage can itself throw when the browser blocks it, so the lookup
        // stays inside the try.
        var value = window.localStorage.getItem(UTF8ToString(item));
        if (value === null) return -1;
        if (out) stringToUTF8(value, out, capacity);
        return lengthBytesUTF8(value);
    } catch (e) {
        return -2;
    }
});

// 0, or -2 when storage is unusable or refuses (full); `remove` deletes the item instead.
EM_JS(int, ts_slot_set, (const char* item, const char* value, int remove), {
    try {
        var name = UTF8ToString(item), text = remove ? null : UTF8ToString(value);
        if (remove) window.localStorage.removeItem(name);
        else window.localStorage.setItem(name, text);
        // The durable journal as well (engine/prefs/web_storage.js), where the program has one.
        if (Module["tilestackStore"]) Module["tilestackStore"].put(name, text);
        return 0;
    } catch (e) {
        return -2;
    }
});

// clang-format on

WebTextSlot::WebTextSlot(std::string item, PrefsLogSink log)
    : item_(std::move(item)), log_(std::move(log)) {}

std::optional<std::string> WebTextSlot::read() {
    const int n = ts_slot_get(item_.c_str(), nullptr, 0);
    if (n == -2) report("saved game: local storage cannot be read");
    if (n < 0) return std::nullopt;
    // The first call only measured. stringToUTF8 needs room for a closing NUL, so a 5-byte text
    // takes 6 bytes here and the resize drops the last.
    std::string text(static_cast<size_t>(n) + 1, '\0');
    ts_slot_get(item_.c_str(), text.data(), n + 1);
    text.resize(static_cast<size_t>(n));
    return text;
}

void WebTextSlot::write(const std::string& text) {
    if (ts_slot_set(item_.c_str(), text.c_str(), 0) != 0)
        report("saved game: local storage refuses the write");
}

void WebTextSlot::erase() {
    // The final 1 selects removal, a branch that never reads the value argument.
    if (ts_slot_set(item_.c_str(), "", 1) != 0) report("saved game: local storage cannot be used");
}

void WebTextSlot::report(const std::string& line) {
    if (line == lastError_) return;
    lastError_ = line;
    if (log_) log_(line);
}

#endif // __EMSCRIPTEN__

} // namespace engine
