/*
 * Puts class statics of the game's scripts, the advertising layer and the saved game slot back in
 * one pass, so state left by one test cannot reach the next. It takes no runtime and looks up no
 * scene object, so a fixture can call it before boot as well as in teardown. The values are
 * written out by hand: a static added to one of these scripts needs its own line here.
 */
#include "harness/process_statics.h"

#include "ads/ads.h"
#include "engine/prefs/saved_store.h"
#include "game/board/make_cube.h"
#include "game/board/trigger_script.h"
#include "game/counts.h"
#include "game/levelselect/level_rand_script.h"
#include "game/menu/menu_script.h"
#include "game/play/play_extras.h"
#include "game/play/play_script.h"
#include "game/startup/start_script.h"

namespace testing_harness {

void resetProcessStatics(SavedGame saved) {
    ads::reset();

    using game::StartScript;
    StartScript::Langauge.clear();
    StartScript::SystemNowYear = 0;
    StartScript::ResetFlags();
    StartScript::InterstitialLoadedFlag = StartScript::ReqInterstitialFlag = false;

    using game::MenuScript;
    MenuScript::RunStep = 0;
    MenuScript::InternetExistFlag = false;
    MenuScript::SelModernMode = 0;
    MenuScript::SelLevel = {0, 0, 0};
    MenuScript::SelPage = MenuScript::SelThemes = MenuScript::SelPageMax = 0;
    // DefMaxLevelB and DefMaxLevelC do not start at zero, so they stay out of the zero chains
    // around them.
    MenuScript::DefMaxLevelB = 100;
    MenuScript::SelPageB = MenuScript::SelLevelB = MenuScript::RunMaxSubLevelB = 0;
    MenuScript::SelPageMaxC = 0;
    MenuScript::DefMaxLevelC = game::kLevelCount;
    MenuScript::SelPageC = MenuScript::SelLevelC = MenuScript::RunMaxSubLevelC = 0;
    MenuScript::SelStyle = MenuScript::SelBackground = 0;

    using game::LevelRandScript;
    LevelRandScript::RunStep = 0;
    LevelRandScript::RecordScore.fill(0);
    LevelRandScript::RecordCount.fill(0);

    using game::MakeCube;
    MakeCube::StartAniFinalFlag = false;
    MakeCube::DefMaxX = MakeCube::DefMaxY = MakeCube::DefMaxZ = 0;
    MakeCube::RepTime = MakeCube::BusyTime = MakeCube::ShowHintTime = 0.0f;
    MakeCube::enPairAmounmt = 0;
    MakeCube::FinalFlag = false;
    MakeCube::SeledCount = 0;
    MakeCube::CardDefAmount = MakeCube::CardAmount = 0;
    game::TriggerScript::OverlapCount = 0;

    using game::PlayScript;
    PlayScript::DebugMessageString.clear();
    PlayScript::CurrentScore = PlayScript::ReshuffleCount = PlayScript::HintCount = 0;
    PlayScript::BonusScoreValueFlag = PlayScript::ExtraScoreValueFlag = 0;
    PlayScript::BonusScoreOrgPos = engine::Vec3(0.0f);

    // The next start reads the slot again.
    if (saved == SavedGame::Dropped) {
        // The slot is swapped before the erase, so the erase lands on the in-memory slot and not
        // on one a test had installed.
        engine::setSavedGameSlot(nullptr);
        engine::savedGameSlot().erase();
    }
    // Runs for Kept as well: the text stays, but is read anew as after a restart.
    game::PlayExtras::ReadAgain();
}

} // namespace testing_harness
