// The game's sounds, handed to the engine: one row each in tools/soundgen's recipe table
// (src/sounds.cpp), which also writes the desktop's WAV files at build time. A sound added
// there is loaded on the desktop and made in the page on the web; the engine plays whatever
// it is given.
#include "content/content.h"

#include <vector>

#include "engine/audio/audio.h"
#include "tools/soundgen/src/sounds.h"

namespace content {

void registerSounds() {
    std::vector<engine::Audio::Source> list;
    for (const soundgen::Sound& s : soundgen::sounds())
        list.push_back({s.name, [&s] {
                            engine::SoundClip clip;
                            clip.rate = soundgen::kRate;
                            clip.samples = soundgen::synthesise(s);
                            return clip;
                        }});
    engine::Audio::get().setSounds(std::move(list));
}

} // namespace content
