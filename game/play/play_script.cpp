#include "game/play/play_script.h"

namespace game {

std::string PlayScript::DebugMessageString;
int PlayScript::CurrentScore = 0;
int PlayScript::ReshuffleCount = 0;
int PlayScript::HintCount = 0;
int PlayScript::BonusScoreValueFlag = 0;
engine::Vec3 PlayScript::BonusScoreOrgPos{0.0f, 0.0f, 0.0f};
int PlayScript::ExtraScoreValueFlag = 0;

} // namespace game
