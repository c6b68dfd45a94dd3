#include <fstream>
#include <iterator>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/backends.h"

namespace engine {

int loadSounds(const std::string& folder, const AudioLog& log) {
    Audio& audio = Audio::get();
    int loaded = 0;
    for (const std::string& name : Audio::soundNames()) {
        const std::string path = folder + "/" + name + ".wav";
        std::ifstream in(path, std::ios::binary);
        std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
        SoundClip clip;
        if (!in.is_open() || !decodeWav(bytes, clip)) {
            if (log) log("audio: no sound " + path);
            continue;
        }
        audio.addClip(name, std::move(clip));
        ++loaded;
    }
    return loaded;
}

} // namespace engine
