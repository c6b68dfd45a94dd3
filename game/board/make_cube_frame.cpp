// The board's per-frame routine: the only place where its timers count down.
#include "game/board/make_cube.h"

#include "engine/core/runtime.h"

namespace game {

void MakeCube::onUpdate() {
    if (Held) return; // paused: nothing counts down, nothing moves
    const float dt = runtime().time().deltaTime;

    // 1. Start animation.
    if (StartAniFalg && !StartAniFinalFlag) {
        UpdateStartAni(dt);
        if (StartAniFinalTime > 0.0f) {
            StartAniFinalTime -= dt;
            if (StartAniFinalTime <= 0.0f) StartAniFinalFlag = true;
        }
    }
    // 2. Combination window.
    if (CardSeledRepeatTime > 0.0f) {
        CardSeledRepeatTime -= dt;
        if (CardSeledRepeatTime <= 0.0f) CardSeledRepeatCount = 0;
    }
    // 3. Flights of removed tiles.
    PreRemovedCubeProc();
    // 4. End of the level, 0.5 s after the last pair.
    if (FinalDelayTime > 0.0f) {
        FinalDelayTime -= dt;
        if (FinalDelayTime <= 0.0f) {
            FinalFlag = true;
            Events.emit(Event(BoardEvent::Kind::End));
        }
    }
    // 5. Hint markers.
    if (ShowHintTime > 0.0f) {
        ShowHintTime -= dt;
        if (ShowHintTime < 0.0f) DestroyHints();
    }
    // 6. Busy time (settles slightly below 0).
    if (BusyTime >= 0.0f) BusyTime -= dt;
    // 7. Reshuffle run. A run that found no pair in all its attempts leaves the board as
    // stuck as before; it is evaluated again as after a removal, so a single free tile spreads
    // its column and otherwise another run follows after the usual wait. With two or more free
    // tiles some run finds a pair, so the board always gets one again.
    if (RepTime > 0.0f) {
        RepTime -= dt;
        if (RepTime <= 0.0f) {
            std::vector<BoardCell> before;
            if (Events.heard()) before = TakeCells();
            ReshuffleRun();
            EmitMove(BoardEvent::Kind::Reshuffle, std::move(before));
            // Tried again a few times at most: a board whose spread finds no place (a lone
            // free tile) cannot be helped by another run.
            if (enPairAmounmt > 0)
                failedRuns_ = 0;
            else if (CardAmount >= 2 && ++failedRuns_ <= kFailedRunRetries)
                EvaluateAfterRemoval();
        }
    }
    // 8. Evaluation after a removal.
    if (MaskCanbeSelectTime > 0.0f) {
        MaskCanbeSelectTime -= dt;
        if (MaskCanbeSelectTime <= 0.0f) EvaluateAfterRemoval();
    }
    // 9. Reshuffle motion.
    MoveRandom();
}

// Which tiles are free and whether a pair is left; a single free tile has its column spread
// onto layer 0, and a board without pairs is reshuffled 1.5 s later at no cost to the player.
void MakeCube::EvaluateAfterRemoval() {
    if (MaskCanbeSelect() == 1) {
        std::vector<BoardCell> before;
        if (Events.heard()) before = TakeCells();
        CaleZAmount();
        EmitMove(BoardEvent::Kind::Spread, std::move(before));
        const int free = MaskCanbeSelect();
        runtime().log().write("yyyyyyy " + std::to_string(free));
        ChangeAllMaterials();
        if (CheckAllEnPair() != 0) {
            MoveTime = kSpreadMoveTime;
            MoveSpeed = kSpreadMoveSpeed;
            BusyTime = kSpreadBusy;
            return;
        }
    } else if (CheckAllEnPair() != 0) {
        ChangeAllMaterials();
        return;
    }
    // No pair left.
    if (ShowHintTime > kHintAfterNoPair) ShowHintTime = kHintAfterNoPair;
    RepTime = kNoPairWait;
    BusyTime = kNoPairBusy;
    ChangeAllMaterials();
    Events.emit(Event(BoardEvent::Kind::ReshuffleDue));
}

} // namespace game
