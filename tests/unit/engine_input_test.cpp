// Touches and the primary pointer.
#include <gtest/gtest.h>

#include "engine/input/input.h"

using namespace engine;

// Feeds touch and key events into an Input and reads its state before and after endFrame(), which
// ends the down and up edges, turns resting touches Stationary and removes ended ones. The first
// finger down drives the pointer until it is lifted or cancelled; others only appear in the touch
// list.
TEST(EngineInput, FirstFingerIsThePrimaryPointerAndEdgesLastOneFrame) {
    Input in;
    in.touchBegan(7, Vec2(10, 20));
    EXPECT_TRUE(in.pointerWentDown());
    EXPECT_EQ(in.pointerPosition(), Vec2(10, 20));
    EXPECT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Began);
    in.endFrame();
    EXPECT_FALSE(in.pointerWentDown());
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Stationary);
    // A second finger is no pointer event.
    in.touchBegan(8, Vec2(100, 100));
    EXPECT_FALSE(in.pointerWentDown());
    in.touchMoved(7, Vec2(15, 25));
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Moved);
    // The step from the last position: (15, 25) - (10, 20).
    EXPECT_EQ(in.touch(0).delta, Vec2(5, 5));
    EXPECT_EQ(in.pointerPosition(), Vec2(15, 25));
    in.endFrame();
    in.touchEnded(8, Vec2(100, 100));
    // Finger 7 is still down and owns the pointer.
    EXPECT_FALSE(in.pointerWentUp());
    in.touchEnded(7, Vec2(16, 26));
    EXPECT_TRUE(in.pointerWentUp());
    EXPECT_EQ(in.touchCount(), 2); // ended touches are seen in the frame they end
    in.endFrame();
    EXPECT_EQ(in.touchCount(), 0);
    EXPECT_FALSE(in.pointerHeld());
}

TEST(EngineInput, CancelledTouchReleasesWithoutAClickAndKeysLastOneFrame) {
    Input in;
    in.touchBegan(1, Vec2(5, 5));
    in.endFrame();
    in.touchCanceled(1);
    // Holding ends without the up edge that a lifted finger gives.
    EXPECT_FALSE(in.pointerWentUp());
    EXPECT_FALSE(in.pointerHeld());
    in.endFrame();
    EXPECT_EQ(in.touchCount(), 0);
    // The next finger is primary again.
    in.touchBegan(2, Vec2(1, 1));
    EXPECT_TRUE(in.pointerWentDown());
    in.keyDown(Key::PageUp);
    EXPECT_TRUE(in.keyWentDown(Key::PageUp));
    EXPECT_FALSE(in.keyWentDown(Key::Escape));
    in.endFrame();
    EXPECT_FALSE(in.keyWentDown(Key::PageUp));
}
