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
// milliseconds), or at the first touch if that comes sooner. A context starts suspended and
// runs some time after the first touch (up to two seconds in some browsers): sounds asked for
// before it runs wait for it, up to kept.ms, and are then played with their spacing.
//
// Every Web Audio call is guarded: the first one that throws (or a resume that fails) closes
// the context and turns the game's sound off with one line in the log; play goes on.
EM_JS(int, ts_wa_init, (), {
    var AC = window.AudioContext || window.webkitAudioContext;
    if (!AC) return 0;
    var a = { ctx: null, buffers: {}, clips: {}, played: 0, started: 0, dead: false,
              waiting: [], kept: { ms: 2500, count: 8 } };
    a.fail = function(where, e) {
        if (a.dead) return;
        a.dead = true;
        a.waiting = [];
        var ctx = a.ctx;
        a.ctx = null;
        try { if (ctx) ctx.close().catch(function() {}); } catch (ignored) {}
        out("audio: Web Audio failed (" + where + ": " + String((e && e.name) || e) +
            "); the game goes on without sound");
    };
    a.buffer = function(name) {
        var c = a.clips[name];
        var buf = a.ctx.createBuffer(1, c.samples.length, c.rate);
        buf.copyToChannel(c.samples, 0);
        a.buffers[name] = buf;
    };
    a.start = function(s, when) {
        var buf = a.buffers[s.key];
        if (!buf) return;
        var src = a.ctx.createBufferSource();
        src.buffer = buf;
        src.playbackRate.value = s.pitch;
        var g = a.ctx.createGain();
        g.gain.value = s.gain;
        src.connect(g); g.connect(a.master);
        src.start(when);
        a.started++;
    };
    // The sounds that waited for the context, those still fresh, spaced as they were asked for.
    a.flush = function() {
        if (!a.ctx || a.ctx.state !== "running" || a.waiting.length === 0) return;
        var now = performance.now();
        var fresh = a.waiting.filter(function(s) { return now - s.at <= a.kept.ms; });
        a.waiting = [];
        if (fresh.length === 0) return;
        var first = fresh[0].at, base = a.ctx.currentTime;
        try {
            fresh.forEach(function(s) { a.start(s, base + (s.at - first) / 1000); });
        } catch (e) { a.fail("playing", e); }
    };
    a.open = function() {
        if (a.ctx || a.dead) return;
        try {
            a.ctx = new AC();
            var comp = a.ctx.createDynamicsCompressor();
            comp.threshold.value = -6; comp.ratio.value = 12;
            a.master = a.ctx.createGain();
            a.master.connect(comp); comp.connect(a.ctx.destination);
            Object.keys(a.clips).forEach(a.buffer);
            a.ctx.onstatechange = a.flush;
        } catch (e) { a.fail("starting", e); }
    };
    var resume = function() {
        a.open();
        if (!a.ctx || a.ctx.state === "running") return;
        try {
            Promise.resolve(a.ctx.resume()).then(a.flush, function(e) { a.fail("resuming", e); });
        } catch (e) { a.fail("resuming", e); }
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
    if (!a.ctx) return;
    try { a.buffer(key); } catch (e) { a.fail("making a sound", e); }
});

EM_JS(void, ts_wa_play, (const char* name, float pitch, float gain), {
    var a = Module["tilestackAudio"];
    a.played++;
    if (a.dead) return;
    var s = { key: UTF8ToString(name), pitch: pitch, gain: gain, at: performance.now() };
    if (!a.ctx || a.ctx.state !== "running") {
        // Kept until the context runs; the oldest gives way.
        a.waiting.push(s);
        if (a.waiting.length > a.kept.count) a.waiting.shift();
        return;
    }
    try { a.start(s, 0); } catch (e) { a.fail("playing", e); }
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
