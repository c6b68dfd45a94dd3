// The board's sounds: it sits on "Scripts" beside the board and hears what the board did: a
// first pick, a pair (higher with every pair of a combination, with a short vibration, and a
// bonus sound when it earned one), another face (the first pick moves), a blocked tile, the
// hint markers, a reshuffle during play and the cleared level.
#pragma once

#include "engine/core/component.h"

namespace game {

struct BoardEvent;

class PlaySounds : public engine::Component {
  public:
    void onStart() override;
    // The pitch of the n-th pair of a combination: two semitones a pair, up to an octave.
    static float PairPitch(int chain);

  private:
    void Heard(const BoardEvent& e);
};

} // namespace game
