/*
 * Subscribes to the board on the same object at start, then answers its events with sounds and,
 * for a pair, a vibration.
 */
#include "game/play/play_sounds.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio.h"
#include "game/board/make_cube.h"

namespace game {

void PlaySounds::onStart() {
    // Without a board on this object nothing is registered, so no sound is ever played from here.
    if (MakeCube* b = object().get<MakeCube>())
        b->Events.listen(object(), [this](const BoardEvent& e) { Heard(e); });
}

float PlaySounds::PairPitch(int chain) {
    // Chain 1 or less gives 1.0, chain 4 gives 2^(6/12), about 1.41, and chain 7 or more stays at
    // 2.0.
    return std::pow(2.0f, static_cast<float>(std::clamp(chain - 1, 0, 6)) * 2.0f / 12.0f);
}

void PlaySounds::Heard(const BoardEvent& e) {
    engine::Audio& audio = engine::Audio::get();
    using Kind = BoardEvent::Kind;
    switch (e.kind) {
    case Kind::Pick:
        audio.play("pick");
        break;
    case Kind::Mismatch:
        audio.play("mismatch");
        break;
    case Kind::Blocked:
        audio.play("blocked");
        break;
    case Kind::Pair:
        audio.play("pair", PairPitch(e.chain));
        audio.vibrate(30);
        if (e.bonus) audio.play("bonus");
        break;
    case Kind::Hint:
        audio.play("hint");
        break;
    case Kind::Reshuffle:
        // The deal's own first shuffle is silent; a spread follows a pair, whose sound it is.
        if (e.inPlay) audio.play("reshuffle");
        break;
    case Kind::End:
        audio.play("cleared");
        break;
    // Listed without a sound rather than left to a default, so compiler switch warnings can catch
    // a new kind.
    case Kind::ReshuffleDue:
    case Kind::Spread:
        break;
    }
}

} // namespace game
