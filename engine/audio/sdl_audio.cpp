// SDL2's audio: the default device, mono float samples, the mixer pulled from SDL's thread.
#include <SDL.h>

#ifdef __linux__
#include <dlfcn.h>
#endif

#include "engine/audio/audio.h"
#include "engine/audio/backends.h"

namespace engine {

namespace {
SDL_AudioDeviceID device = 0;
int deviceRate = 44100;

#ifdef __linux__
void silentAlsa(const char*, int, const char*, int, const char*, ...) {}
#endif

// ALSA's library prints its own complaints to stderr while SDL probes it (eight lines when there
// is no sound card), beside SDL's own error, which says the same in our one line. The library's
// handler is made silent before SDL opens the device: SDL loads the same copy of the library,
// which stays loaded for the process.
void quietAlsa() {
#ifdef __linux__
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    void* lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return; // no ALSA here: nothing to keep quiet
    if (void* set = dlsym(lib, "snd_lib_error_set_handler"))
        reinterpret_cast<int (*)(Handler)>(set)(silentAlsa);
#endif
}

// SDL gives the length in bytes: 2048 bytes are 512 mono floats.
void pull(void*, Uint8* stream, int len) {
    Audio::get().mixer().mix(reinterpret_cast<float*>(stream),
                             len / static_cast<int>(sizeof(float)), deviceRate);
}
} // namespace

bool startSdlAudio(const std::string& assetRoot, const AudioLog& log) {
    if (device) return true;
    quietAlsa();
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
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (!device) {
        if (log) log(std::string("audio: no output device: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    deviceRate = have.freq;
    const int n = loadSounds(assetRoot + "/Sounds", log);
    if (log) log("audio: " + std::to_string(n) + " sounds, " + std::to_string(deviceRate) + " Hz");
    SDL_PauseAudioDevice(device, 0);
    return true;
}

} // namespace engine
