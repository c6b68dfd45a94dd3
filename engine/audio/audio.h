// Sound: clips by name, a small mixer and the events the game sends.
//
// The game calls play("pair", pitch) and knows nothing of devices. While `recording`, every
// call is kept in events(), so a test can read what a game would have sounded like; what
// happens next depends
// on the front end: the desktop pulls the mixer from SDL2's audio thread, the web hands each
// event to Web Audio (`backend`), headless does nothing. Muted, events are still recorded but
// nothing sounds and nothing vibrates.
//
// The mixer adds up to kVoices voices (a clip, a pitch, a gain) and passes the sum through a
// limiter: a sample that would go beyond kCeiling lowers the gain at once, which then recovers
// over about 50 ms, so the output never clips however many sounds meet.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

struct SoundClip {
    int rate = 22050;           // samples per second
    std::vector<float> samples; // mono, -1..1
};

// A 16-bit PCM WAV file (mono or stereo, stereo is mixed down); false when it is not one.
bool decodeWav(const std::vector<unsigned char>& bytes, SoundClip& out);

class Mixer {
  public:
    static constexpr int kVoices = 16;
    static constexpr float kCeiling = 0.95f;

    // Starts a voice; the oldest one gives way when all are busy.
    void start(std::shared_ptr<const SoundClip> clip, float pitch, float gain);
    // Fills `out` with `frames` mono samples at `rate` (thread-safe against start()).
    void mix(float* out, int frames, int rate);
    int activeVoices() const;
    // Samples where the limiter had to lower the gain, since the start.
    long long limited() const { return limited_; }
    float volume = 1.0f;

  private:
    struct Voice {
        std::shared_ptr<const SoundClip> clip;
        double pos = 0.0;
        float pitch = 1.0f, gain = 1.0f;
        unsigned long long started = 0;
    };
    mutable std::mutex mutex_;
    std::array<Voice, kVoices> voices_;
    unsigned long long counter_ = 0;
    float limiter_ = 1.0f;
    long long limited_ = 0;
};

struct SoundEvent {
    std::string name;
    float pitch = 1.0f;
};

class Audio {
  public:
    // The process's audio (one per process, like the device behind it).
    static Audio& get();

    void addClip(const std::string& name, SoundClip clip);
    bool hasClip(const std::string& name) const { return clips_.count(name) != 0; }
    std::shared_ptr<const SoundClip> clip(const std::string& name) const;

    void play(const std::string& name, float pitch = 1.0f, float gain = 1.0f);
    // A short buzz on devices that have one.
    void vibrate(int milliseconds);

    void setMuted(bool muted) { muted_ = muted; }
    bool muted() const { return muted_; }

    Mixer& mixer() { return mixer_; }
    bool recording = false;
    const std::vector<SoundEvent>& events() const { return events_; }
    void clearEvents() { events_.clear(); }

    // The web's Web Audio: called for every sound that is to be heard, instead of the mixer.
    std::function<void(const std::string& name, float pitch, float gain)> backend;
    std::function<void(int milliseconds)> vibrator;

    // The sounds the game gives the front ends: the desktop loads "Sounds/<name>.wav" for each,
    // the web makes each clip in the page with `make`. The engine knows no sound by name.
    struct Source {
        std::string name;
        std::function<SoundClip()> make;
    };
    void setSounds(std::vector<Source> sounds) { sounds_ = std::move(sounds); }
    const std::vector<Source>& sounds() const { return sounds_; }

  private:
    std::map<std::string, std::shared_ptr<const SoundClip>> clips_;
    std::vector<Source> sounds_;
    std::vector<SoundEvent> events_;
    Mixer mixer_;
    bool muted_ = false;
};

} // namespace engine
