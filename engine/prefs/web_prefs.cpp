// Only the web build has a browser; the headless build compiles this file to nothing.
#ifdef __EMSCRIPTEN__

#include "engine/prefs/web_prefs.h"

#include "engine/prefs/prefs_text.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include <emscripten/emscripten.h>

namespace engine {

namespace {

// Storage is looked up on every call: a page may lose it (or a test may take it away). Each
// change also goes to the durable journal when the program has one (engine/prefs/web_storage.js).
// The bodies are JavaScript, which clang-format would break.
// clang-format off

// The item's text into `out` (cut to `capacity`); returns its full length in bytes, -1 when there
// is no such item, -2 when storage cannot be used (with the error's name in `out`).
EM_JS(int, ts_storage_get, (const char* item, char* out, int capacity), {
    try {
        var value = window.localStorage.getItem(UTF8ToString(item));
        if (value === null) return -1;
        stringToUTF8(value, out, capacity);
        return lengthBytesUTF8(value);
    } catch (e) {
        stringToUTF8(String((e && e.name) || e), out, capacity);
        return -2;
    }
});

// Returns 0, or -2 when storage cannot be used or refuses the write (the error's name in `error`).
EM_JS(int, ts_storage_set, (const char* item, const char* value, char* error, int capacity), {
    try {
        var name = UTF8ToString(item), text = UTF8ToString(value);
        window.localStorage.setItem(name, text);
        if (Module["tilestackStore"]) Module["tilestackStore"].put(name, text);
        return 0;
    } catch (e) {
        stringToUTF8(String((e && e.name) || e), error, capacity);
        return -2;
    }
});

EM_JS(int, ts_storage_remove, (const char* item, char* error, int capacity), {
    try {
        var name = UTF8ToString(item);
        window.localStorage.removeItem(name);
        if (Module["tilestackStore"]) Module["tilestackStore"].put(name, null);
        return 0;
    } catch (e) {
        stringToUTF8(String((e && e.name) || e), error, capacity);
        return -2;
    }
});

// clang-format on

constexpr int kTextCapacity = 64; // far more than any 32-bit value needs

using prefs_text::Parse;
using prefs_text::quoted;

} // namespace

WebPrefs::WebPrefs(PrefsLogSink log) : log_(std::move(log)) {}

int WebPrefs::getInt(const std::string& key) const {
    const Entry& e = lookup(key);
    return e.present ? e.value : 0;
}

bool WebPrefs::hasKey(const std::string& key) const {
    return lookup(key).present;
}

void WebPrefs::setInt(const std::string& key, int value) {
    // A key not read yet, or read as missing (also a bad stored text), is written in any case.
    Entry& e = cache_[key];
    if (!(e.present && e.value == value)) unsaved_.insert(key);
    e.present = true;
    e.value = value;
    save();
}

void WebPrefs::deleteKey(const std::string& key) {
    Entry& e = cache_[key];
    e.present = false;
    e.value = 0;
    unsaved_.insert(key);
    save();
}

void WebPrefs::beginBatch() {
    if (batch_++ > 0) return;
    std::erase_if(cache_, [this](const auto& item) { return unsaved_.count(item.first) == 0; });
}

void WebPrefs::endBatch() {
    if (batch_ > 0 && --batch_ == 0) save();
}

const WebPrefs::Entry& WebPrefs::lookup(const std::string& key) const {
    auto it = cache_.find(key);
    if (it != cache_.end()) return it->second;
    Entry& e = cache_[key];
    const std::string item = kPrefix + key;
    char text[kTextCapacity];
    const int n = ts_storage_get(item.c_str(), text, kTextCapacity);
    if (n == -2) {
        report(std::string("local storage is unavailable (") + text +
               "); values hold for this run only");
    } else if (n >= 0) {
        // A text longer than any 32-bit value is no whole number either (and is read cut).
        int value = 0;
        switch (n >= kTextCapacity ? Parse::NotNumber : prefs_text::parseInt(text, false, value)) {
        case Parse::Ok:
            e.present = true;
            e.value = value;
            break;
        case Parse::NotNumber:
            report("value of " + quoted(item) + " in local storage is not a whole number: " +
                   quoted(text) + "; read as missing, replaced when the game next stores it");
            break;
        case Parse::OutOfRange:
            report("value of " + quoted(item) + " in local storage is beyond the 32-bit range: " +
                   quoted(text) + "; read as missing, replaced when the game next stores it");
            break;
        }
    }
    return e;
}

// Writes every unsaved key; stops at the first failure (the rest waits for the next change).
void WebPrefs::save() {
    if (batch_ > 0) return;
    failed_ = false;
    for (auto it = unsaved_.begin(); it != unsaved_.end();) {
        const std::string item = kPrefix + *it;
        const Entry& e = cache_[*it];
        char error[kTextCapacity] = "";
        const int status = e.present ? ts_storage_set(item.c_str(), std::to_string(e.value).c_str(),
                                                      error, kTextCapacity)
                                     : ts_storage_remove(item.c_str(), error, kTextCapacity);
        if (status != 0) {
            failed_ = true;
            report(std::string("cannot write to local storage (") + error +
                   "); unsaved values hold for this run only");
            return;
        }
        it = unsaved_.erase(it);
    }
}

void WebPrefs::report(const std::string& line) const {
    std::string text = "prefs: " + line;
    if (!reported_.insert(text).second) return;
    if (log_)
        log_(text);
    else
        std::fputs((text + "\n").c_str(), stderr);
}

} // namespace engine

#endif // __EMSCRIPTEN__
