// The audio front ends. Each takes the game's sounds (Audio::get().sounds(), given by the game's
// content) into Audio::get() and makes them heard: the desktop from "Sounds/<name>.wav" under
// the asset folder, the web by making each clip in the page. A missing file or device is logged
// and the game stays silent.
#pragma once

#include <functional>
#include <string>

namespace engine {

using AudioLog = std::function<void(const std::string&)>;

// Loads every sound of Audio::get().sounds() from `folder`; returns how many loaded.
int loadSounds(const std::string& folder, const AudioLog& log);

// Desktop: opens SDL2's default output device and pulls the mixer from its thread (SDL_Quit
// closes it).
bool startSdlAudio(const std::string& assetRoot, const AudioLog& log);

// Web: hands every sound to Web Audio; the browser's audio starts at the first touch, click
// or key (browsers allow no sound before), and a pair buzzes through navigator.vibrate.
bool startWebAudio(const std::string& assetRoot, const AudioLog& log);

} // namespace engine
