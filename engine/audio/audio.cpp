/*
 * Decodes WAV bytes to mono float clips, mixes the sounding ones into one limited stream, and
 * routes sounds asked for by name. A call to play() goes to the backend if one is set, otherwise
 * through clip() to the mixer's start(), and is heard from the next mix(). A voice shares
 * ownership of its clip, so replacing a name in the map leaves a sounding voice intact. Voices are
 * changed under the mixer's mutex, because the desktop calls mix() from its audio thread.
 */
#include "engine/audio/audio.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace engine {

namespace {
std::uint32_t le32(const unsigned char* p) {
    // The top byte is widened first, since 0x80 or more shifted by 24 does not fit an int. Bytes
    // 44 AC 00 00 give 44100.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t le16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
} // namespace

// Walks the chunks after the 12-byte header. The format must come before the data, as `bits` is
// still 0 otherwise, and `out` is written only once both are accepted.
bool decodeWav(const std::vector<unsigned char>& b, SoundClip& out) {
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 ||
        std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return false;
    int channels = 0, bits = 0;
    std::uint32_t rate = 0;
    size_t at = 12;
    while (at + 8 <= b.size()) {
        const std::uint32_t size = le32(b.data() + at + 4);
        const size_t body = at + 8;
        // Subtracting cannot wrap, because the loop condition keeps `body` within the file.
        if (size > b.size() - body) return false;
        if (std::memcmp(b.data() + at, "fmt ", 4) == 0 && size >= 16) {
            if (le16(b.data() + body) != 1) return false; // PCM only
            channels = le16(b.data() + body + 2);
            rate = le32(b.data() + body + 4);
            bits = le16(b.data() + body + 14);
        } else if (std::memcmp(b.data() + at, "data", 4) == 0) {
            if (bits != 16 || (channels != 1 && channels != 2) || rate < 1000 || rate > 192000)
                return false;
            // Two bytes per sample: 10 bytes of stereo make 2 frames, and the odd 2 bytes are
            // dropped.
            const size_t frames = size / (2u * static_cast<size_t>(channels));
            out.rate = static_cast<int>(rate);
            out.samples.resize(frames);
            for (size_t i = 0; i < frames; ++i) {
                float s = 0.0f;
                for (int c = 0; c < channels; ++c)
                    s += static_cast<float>(static_cast<std::int16_t>(
                             le16(b.data() + body + (i * channels + c) * 2))) /
                         32768.0f;
                out.samples[i] = s / static_cast<float>(channels);
            }
            return true;
        }
        // Chunks are padded to an even length, so a size of 5 advances 6.
        at = body + size + (size & 1u);
    }
    return false;
}

void Mixer::start(std::shared_ptr<const SoundClip> clip, float pitch, float gain) {
    // An unknown name arrives here as a null clip and stays silent.
    if (!clip || clip->samples.empty()) return;
    std::lock_guard<std::mutex> lock(mutex_);
    Voice* slot = &voices_[0];
    for (Voice& v : voices_) {
        if (!v.clip) {
            slot = &v;
            break;
        }
        if (v.started < slot->started) slot = &v;
    }
    *slot = Voice{std::move(clip), 0.0, std::max(0.05f, pitch), gain, ++counter_};
}

int Mixer::activeVoices() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(
        std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.clip; }));
}

void Mixer::mix(float* out, int frames, int rate) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::fill(out, out + frames, 0.0f);
    for (Voice& v : voices_) {
        if (!v.clip) continue;
        const std::vector<float>& s = v.clip->samples;
        // Clip samples per output sample: 22050 Hz at pitch 1 into 44100 Hz steps by 0.5. The
        // pitch floor in start() keeps it moving forward.
        const double step = v.pitch * static_cast<double>(v.clip->rate) / rate;
        for (int i = 0; i < frames; ++i) {
            const size_t k = static_cast<size_t>(v.pos);
            // Interpolation needs sample k + 1, so the voice ends at the last one and frees its
            // slot. `s` may dangle after the reset, hence the break.
            if (k + 1 >= s.size()) {
                v.clip.reset();
                break;
            }
            const float t = static_cast<float>(v.pos - static_cast<double>(k));
            out[i] += (s[k] + (s[k + 1] - s[k]) * t) * v.gain;
            v.pos += step;
        }
    }
    // The limiter: instant attack, a recovery of about 50 ms.
    const float recover = 1.0f - std::exp(-1.0f / (0.05f * static_cast<float>(rate)));
    for (int i = 0; i < frames; ++i) {
        const float x = out[i] * volume;
        const float a = std::abs(x);
        // With the gain at 1, a sample of 1.9 halves it and leaves at 0.95. The gain carries over
        // to the next call, so buffers join without a jump.
        if (a * limiter_ > kCeiling) {
            limiter_ = kCeiling / a;
            ++limited_;
        }
        out[i] = x * limiter_;
        // Closes a fixed fraction of the gap to 1, so the gain never passes it.
        limiter_ += (1.0f - limiter_) * recover;
    }
}

Audio& Audio::get() {
    static Audio audio;
    return audio;
}

void Audio::addClip(const std::string& name, SoundClip clip) {
    clips_[name] = std::make_shared<const SoundClip>(std::move(clip));
}

std::shared_ptr<const SoundClip> Audio::clip(const std::string& name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : it->second;
}

void Audio::play(const std::string& name, float pitch, float gain) {
    // Recorded before the mute check and the lookup, so muted and unknown sounds appear too.
    if (recording) events_.push_back({name, pitch});
    if (muted_) return;
    if (backend)
        backend(name, pitch, gain);
    else
        mixer_.start(clip(name), pitch, gain);
}

void Audio::vibrate(int milliseconds) {
    if (!muted_ && vibrator) vibrator(milliseconds);
}

} // namespace engine
