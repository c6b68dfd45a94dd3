// Web Audio: each clip becomes an AudioBuffer; each sound a buffer source through a master
// gain and a compressor (nothing clips however many meet). Browsers keep an AudioContext
// suspended until the page is touched, so it is resumed on the first touch, click or key.
#include <emscripten/emscripten.h>

#include "engine/audio/audio.h"
#include "engine/audio/backends.h"
#include "engine/core/resources.h"

namespace engine {

namespace {

// The bodies are JavaScript, which clang-format would break.
// clang-format off

EM_JS(int, ts_wa_init, (), {
    var AC = window.AudioContext || window.webkitAudioContext;
    if (!AC) return 0;
    var a = { ctx: new AC(), buffers: {} };
    var comp = a.ctx.createDynamicsCompressor();
    comp.threshold.value = -6; comp.ratio.value = 12;
    a.master = a.ctx.createGain();
    a.master.connect(comp); comp.connect(a.ctx.destination);
    var resume = function() { if (a.ctx.state !== "running") a.ctx.resume(); };
    ["touchstart", "touchend", "mousedown", "keydown"].forEach(function(type) {
        window.addEventListener(type, resume, { capture: true, passive: true });
    });
    Module["tilestackAudio"] = a;
    return 1;
});

EM_JS(void, ts_wa_clip, (const char* name, const float* samples, int count, int rate), {
    var a = Module["tilestackAudio"];
    var buf = a.ctx.createBuffer(1, count, rate);
    buf.copyToChannel(HEAPF32.subarray(samples >> 2, (samples >> 2) + count), 0);
    a.buffers[UTF8ToString(name)] = buf;
});

EM_JS(void, ts_wa_play, (const char* name, float pitch, float gain), {
    var a = Module["tilestackAudio"];
    var key = UTF8ToString(name);
    a.played = (a.played || 0) + 1;
    var buf = a.buffers[key];
    if (!buf || a.ctx.state !== "running") return;
    var src = a.ctx.createBufferSource();
    src.buffer = buf;
    src.playbackRate.value = pitch;
    var g = a.ctx.createGain();
    g.gain.value = gain;
    src.connect(g); g.connect(a.master);
    src.start();
});

EM_JS(void, ts_wa_vibrate, (int ms), {
    if (navigator.vibrate) { try { navigator.vibrate(ms); } catch (e) {} }
});

// clang-format on

} // namespace

bool startWebAudio(const std::string& assetRoot, const AudioLog& log) {
    if (!ts_wa_init()) {
        if (log) log("audio: this browser has no Web Audio");
        return false;
    }
    Audio& audio = Audio::get();
    // The sounds come with the pictures that follow the first frame: they are handed to Web
    // Audio once those have arrived (at the first sound asked for after that).
    auto handOver = [assetRoot, log] {
        Audio& a = Audio::get();
        const int n = loadSounds(assetRoot + "/Sounds", log);
        for (const std::string& name : Audio::soundNames())
            if (auto clip = a.clip(name))
                ts_wa_clip(name.c_str(), clip->samples.data(),
                           static_cast<int>(clip->samples.size()), clip->rate);
        if (log) log("audio: " + std::to_string(n) + " sounds for Web Audio");
    };
    if (!filesArriving()) {
        handOver();
        audio.backend = [](const std::string& name, float pitch, float gain) {
            ts_wa_play(name.c_str(), pitch, gain);
        };
    } else {
        audio.backend = [handOver, handed = false](const std::string& name, float pitch,
                                                   float gain) mutable {
            if (!handed && !filesArriving()) {
                handed = true;
                handOver();
            }
            if (handed) ts_wa_play(name.c_str(), pitch, gain);
        };
    }
    audio.vibrator = [](int ms) { ts_wa_vibrate(ms); };
    return true;
}

} // namespace engine
