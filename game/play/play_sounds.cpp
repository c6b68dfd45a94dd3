/*
 * Chooses each sound by comparing the board's state with a copy kept from the last update or tap,
 * so the copy must be renewed after every comparison.
 */
#include "game/play/play_sounds.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio.h"
#include "game/board/make_cube.h"
#include "game/play/play_script.h"

namespace game {

PlaySounds::PlaySounds() {
    onString("SeledObject", [this](const std::string& s) { Tapped(s); });
}

float PlaySounds::PairPitch(int chain) {
    // Chain 1 plays at pitch 1, chain 4 at about 1.41, and chain 7 or more at 2.
    return std::pow(2.0f, static_cast<float>(std::clamp(chain - 1, 0, 6)) * 2.0f / 12.0f);
}

void PlaySounds::onUpdate() {
    // ShowHintTime has to jump by more than 1 to count as a new hint; a value running down stays
    // silent.
    if (MakeCube::ShowHintTime > hint_ + 1.0f) engine::Audio::get().play("hint");
    hint_ = MakeCube::ShowHintTime;
    seled_ = MakeCube::SeledCount;
    cards_ = MakeCube::CardAmount;
    if (const MakeCube* b = object().get<MakeCube>()) seledName_ = b->SeledName0;
}

void PlaySounds::Tapped(const std::string& name) {
    const MakeCube* b = object().get<MakeCube>();
    if (!b) return;
    engine::Audio& audio = engine::Audio::get();
    // Tested first, because a removed pair also changes the selection that the later branches look
    // at.
    if (MakeCube::CardAmount == cards_ - 2) {
        audio.play("pair", PairPitch(b->CardSeledRepeatCount));
        audio.vibrate(30);
        if (PlayScript::BonusScoreValueFlag >= 3) audio.play("bonus");
    } else if (MakeCube::SeledCount == 1 && seled_ == 0) {
        audio.play("pick");
    } else if (MakeCube::SeledCount == 1 && b->SeledName0 != seledName_) {
        audio.play("mismatch");
    } else if (MakeCube::BusyTime <= 0.0f && name.rfind("MJ:", 0) == 0 &&
               MakeCube::SeledCount == seled_) {
        // Nothing changed: a tile the rule keeps (the picked tile again is no refusal).
        if (name != b->SeledName0) audio.play("blocked");
    }
    seled_ = MakeCube::SeledCount;
    cards_ = MakeCube::CardAmount;
    seledName_ = b->SeledName0;
}

} // namespace game
