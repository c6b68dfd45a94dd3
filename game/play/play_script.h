// The play screen's controller. For now it holds the play statics: the channel through which
// the board reports score, bonus events, used reshuffles and layout complaints to the play
// screen. They live for the whole process and survive scene loads.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace game {

class PlayScript : public engine::Component {
  public:
    // Last layout-decoding complaint ("Error Count = " and the count).
    static std::string DebugMessageString;
    // Score of the running game; the board adds the points of every pair.
    static int CurrentScore;
    // Reshuffles left to the player; the board spends one per accepted request.
    static int ReshuffleCount;
    // Hints left to the player.
    static int HintCount;
    // Pending bonus event: 0 = none, else the length of the chain that earned it.
    static int BonusScoreValueFlag;
    // Where the pending bonus is shown.
    static engine::Vec3 BonusScoreOrgPos;
    // Never written; nothing reads it.
    static int ExtraScoreValueFlag;
};

} // namespace game
