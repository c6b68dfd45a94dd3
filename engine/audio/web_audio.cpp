// Web Audio: each clip, made in the page by the maker the game gave (Audio::sounds()), becomes an
// AudioBuffer;
// each sound a buffer source through a master gain and a compressor (nothing clips however many
// meet). Browsers keep an AudioContext suspended until the page is touched, so it is resumed on
// the first touch, click or key.
#include <emscripten/emscripten.h>

#include "engine/audio/audio.h"
#include "engine/audio/backends.h"

namespace engine {

namespace {

// The bodies are JavaScript, which clang-format would break.
// clang-format off

// The AudioContext is made once the first frame is drawn (making one takes tens of
// milliseconds), or at the first touch if that comes sooner; sounds asked for before then are
// not heard (nor would they be: a context stays suspended until the page is touched).
EM_JS(int, ts_wa_init, (), {
    var AC = window.AudioContext || window.webkitAudioContext;
    if (!AC) return 0;
    var a = { ctx: null, buffers: {}, clips: {} };
    a.buffer = function(name) {
        var c = a.clips[name];
        var buf = a.ctx.createBuffer(1, c.samples.length, c.rate);
        buf.copyToChannel(c.samples, 0);
        a.buffers[name] = buf;
    };
    a.open = function() {
        if (a.ctx) return;
        a.ctx = new AC();
        var comp = a.ctx.createDynamicsCompressor();
        comp.threshold.value = -6; comp.ratio.value = 12;
        a.master = a.ctx.createGain();
        a.master.connect(comp); comp.connect(a.ctx.destination);
        Object.keys(a.clips).forEach(a.buffer);
    };
    var resume = function() {
        a.open();
        if (a.ctx.state !== "running") a.ctx.resume();
    };
    ["touchstart", "touchend", "mousedown", "keydown"].forEach(function(type) {
        window.addEventListener(type, resume, { capture: true, passive: true });
    });
    // A task queued in the first frame's callback runs once that frame is on its way.
    requestAnimationFrame(function() { setTimeout(a.open, 0); });
    Module["tilestackAudio"] = a;
    return 1;
});

EM_JS(void, ts_wa_clip, (const char* name, const float* samples, int count, int rate), {
    var a = Module["tilestackAudio"];
    var key = UTF8ToString(name);
    a.clips[key] = { samples: HEAPF32.slice(samples >> 2, (samples >> 2) + count), rate: rate };
    if (a.ctx) a.buffer(key);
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

bool startWebAudio(const std::string&, const AudioLog& log) {
    if (!ts_wa_init()) {
        if (log) log("audio: this browser has no Web Audio");
        return false;
    }
    // The sounds are made here, not downloaded: at the first sound asked for, so that they cost
    // the start nothing.
    Audio& audio = Audio::get();
    audio.backend = [log, made = false](const std::string& name, float pitch, float gain) mutable {
        if (!made) {
            made = true;
            Audio& a = Audio::get();
            for (const Audio::Source& s : a.sounds()) {
                SoundClip clip = s.make();
                ts_wa_clip(s.name.c_str(), clip.samples.data(),
                           static_cast<int>(clip.samples.size()), clip.rate);
                a.addClip(s.name, std::move(clip));
            }
            if (log) log("audio: " + std::to_string(a.sounds().size()) + " sounds for Web Audio");
        }
        ts_wa_play(name.c_str(), pitch, gain);
    };
    audio.vibrator = [](int ms) { ts_wa_vibrate(ms); };
    return true;
}

} // namespace engine
