// What the front ends share: the frame clock's rule, hiding, and the preference store.
#include "engine/platform/platform.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/core/runtime.h"
#ifdef __EMSCRIPTEN__
#include "engine/prefs/web_prefs.h"
#endif

namespace engine {

void Platform::setHidden(bool hidden) {
    if (hidden == hidden_) return;
    hidden_ = hidden;
    if (hidden)
        rt_.input().cancelAll();
    else
        resume_ = true;
    if (audio_) audio_->visibility(hidden);
    rt_.setHidden(hidden); // the game pauses (and keeps its game in progress)
    if (onVisibility) onVisibility(hidden);
}

float Platform::delta(double now) {
    float dt = kResumeDelta;
    if (!resume_) {
        dt = static_cast<float>(now - last_);
        if (!(dt >= 0.0f)) dt = 0.0f; // a clock that goes back
        dt = std::min(dt, kMaxDelta);
    }
    resume_ = false;
    last_ = now;
    return dt;
}

#ifndef __EMSCRIPTEN__ // the web's are in web.cpp
std::string systemLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(name); v && *v) return v;
    return "";
}

std::string defaultAssetRoot(const char* argv0) {
    if (const char* env = std::getenv("TILESTACK_ASSETS"); env && *env) return env;
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) exe = std::filesystem::absolute(argv0 ? argv0 : ".", ec);
    return (exe.parent_path() / "assets").string();
}
#endif

std::unique_ptr<Prefs> makeStorage(const std::string& path, PrefsLogSink log) {
#ifdef __EMSCRIPTEN__
    (void)path;
    return std::make_unique<WebPrefs>(std::move(log));
#else
    return std::make_unique<FilePrefs>(path.empty() ? FilePrefs::defaultPath() : path,
                                       std::move(log));
#endif
}

} // namespace engine
