// A short message on a band over the play screen's top bar, clear of the board: when the board
// is about to reshuffle by itself (no pair left), it says so for as long as the board waits, at
// least 1.5 s, and waits with the board while the game is paused; other parts of the screen can
// say something for a moment (no hint left). It sits on its own text control and listens to the
// board on "Scripts".
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace game {

class PlayNotice : public engine::Component {
  public:
    static constexpr float kShowAfter = 0.5f;
    static constexpr float kSayTime = 1.5f;

    void onUpdate() override;

    // Shows the text of `key` (in the player's language) for `seconds`.
    void Say(const char* key, float seconds = kSayTime);

    float ShowLeft = 0.0f; // seconds the message still shows
    std::string Shown;     // the key of the message shown, "" when none

  private:
    engine::ObjectRef scripts_;
};

} // namespace game
