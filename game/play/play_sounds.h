// The board's sounds: it sits on "Scripts" after the board, so it hears every "SeledObject"
// just after the board has acted on it, and tells from what changed which sound the tap
// makes: a first pick, a pair (higher with every pair of a combination, with a short
// vibration), another face (the first pick moves), a blocked tile, a bonus picture. Between
// taps it hears the hint markers appear.
#pragma once

#include <string>

#include "engine/core/component.h"

namespace game {

class PlaySounds : public engine::Component {
  public:
    PlaySounds();
    void onUpdate() override;
    // The pitch of the n-th pair of a combination: two semitones a pair, up to an octave.
    static float PairPitch(int chain);

  private:
    void Tapped(const std::string& name);
    int seled_ = 0;
    std::string seledName_;
    int cards_ = 0;
    float hint_ = 0.0f;
};

} // namespace game
