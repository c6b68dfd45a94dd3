// SDL2's audio: the default device, mono float samples, the mixer pulled from SDL's thread.
#include <SDL.h>

#include "engine/audio/audio.h"
#include "engine/audio/backends.h"

namespace engine {

namespace {
// Zero means no device is open, which is also what a failed open leaves, so a later call can try
// again.
SDL_AudioDeviceID device = 0;
int deviceRate = 44100;

// SDL gives the length in bytes: 2048 bytes are 512 mono floats.
void pull(void*, Uint8* stream, int len) {
    Audio::get().mixer().mix(reinterpret_cast<float*>(stream),
                             len / static_cast<int>(sizeof(float)), deviceRate);
}
} // namespace

bool startSdlAudio(const std::string& assetRoot, const AudioLog& log) {
    if (device) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (log) log(std::string("audio: no audio: ") + SDL_GetError());
        return false;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = pull;
    // Only the frequency may differ from what was asked, so pull() can rely on mono floats.
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (!device) {
        if (log) log(std::string("audio: no output device: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    deviceRate = have.freq;
    const int n = loadSounds(assetRoot + "/Sounds", log);
    if (log) log("audio: " + std::to_string(n) + " sounds, " + std::to_string(deviceRate) + " Hz");
    // SDL opens a device paused; pull() first runs after this, once deviceRate and the clips are
    // in place.
    SDL_PauseAudioDevice(device, 0);
    return true;
}

} // namespace engine
