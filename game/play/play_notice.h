// A short message over the play view: when the board is about to reshuffle by itself (no
// pair left), it says so for as long as the board waits, at least 1.5 s, and waits with the
// board while the game is paused. It sits on its own text control and listens to the board on
// "Scripts".
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace game {

class PlayNotice : public engine::Component {
  public:
    static constexpr float kShowAfter = 0.5f;

    void onUpdate() override;

    float ShowLeft = 0.0f; // seconds the message still shows

  private:
    engine::ObjectRef scripts_;
};

} // namespace game
