// Pictures with words in the player's language: the baker draws a Chinese version of each such
// picture under its name with "_zh"; when the interface speaks Chinese, the picture's own path
// shows that version, so every screen and component keeps loading the paths it knows.
#pragma once

namespace engine {
class Runtime;
}

namespace content {

// Points every picture that has a Chinese version at the version of the interface's language.
// Cheap and idempotent: the scenes call it as they are built.
void useLanguagePictures(engine::Runtime& rt);

} // namespace content
