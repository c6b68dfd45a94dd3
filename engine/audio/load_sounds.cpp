#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/backends.h"
#include "engine/core/resources.h"

namespace engine {

namespace {
constexpr size_t kMaxSoundFile =
    4 * 1024 * 1024; // a few seconds of sound; anything larger is not one
} // namespace

int loadSounds(const std::string& folder, const AudioLog& log) {
    Audio& audio = Audio::get();
    int loaded = 0;
    for (const Audio::Source& sound : audio.sounds()) {
        const std::string& name = sound.name;
        const std::string path = folder + "/" + name + ".wav";
        // Only a regular file is read (a named pipe in its place would block the game).
        std::string text, why;
        const bool read = readRegularFile(path, kMaxSoundFile, text, why);
        const std::vector<unsigned char> bytes(text.begin(), text.end());
        SoundClip clip;
        if (!read || !decodeWav(bytes, clip)) {
            if (log) log("audio: no sound " + path);
            continue;
        }
        audio.addClip(name, std::move(clip));
        ++loaded;
    }
    return loaded;
}

} // namespace engine
