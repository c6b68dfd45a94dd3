// The camera rig's impulses and limits.
#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "engine/prefs/prefs.h"
#include "game/view/camera_proc.h"

using namespace engine;
using game::CameraProc;

namespace {

// Fixture with a camera rig aimed at a pivot object. Tests send the rig messages by name, as the
// game would, let frames of fixed length pass, and read the resulting position and angles from the
// camera object.
class CameraProcTest : public ::testing::Test {
  protected:
    void SetUp() override {
        rt.log().echo = false;
        Object& pivot = rt.create("Pivot");
        Object& cam = rt.create("Main Camera");
        rig = &cam.add<CameraProc>();
        rig->target = pivot.ref();
        rt.frame(dt); // first frame: the rig starts
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) rt.frame(dt);
    }
    Object& cam() { return rig->object(); }
    float yaw() { return cam().eulerAngles().y; }
    float pitch() { return cam().eulerAngles().x; }

    // Declared before the runtime, which is constructed from it and destroyed first.
    MemoryPrefs prefs;
    Runtime rt{prefs};
    CameraProc* rig = nullptr;
    const float dt = 1.0f / 60.0f;
};

TEST_F(CameraProcTest, StartsBehindTheStackAndCamZPosKeepsXYAndRotation) {
    EXPECT_TRUE(approxEqual(cam().position(), Vec3(0, -0.25f, -12)));
    rt.send(&cam(), "CamZPos", -9.0f);
    EXPECT_TRUE(approxEqual(cam().position(), Vec3(0, -0.25f, -9)));
    EXPECT_NEAR(yaw(), 0.0f, 1e-4f);
}

// A request of 15 gives a speed of 24 degrees per second for 0.1 s. The opposite request must
// change neither speed nor direction, so the yaw ends positive.
TEST_F(CameraProcTest, TurnImpulseRunsForATenthOfASecondAndIgnoresRequestsMeanwhile) {
    rt.send(&cam(), "CamRotX", 15);
    EXPECT_FLOAT_EQ(rig->TargetXSpeed, 24.0f);
    EXPECT_FLOAT_EQ(rig->CamRotXTime, 0.1f);
    rt.send(&cam(), "CamRotX", -90);
    EXPECT_FLOAT_EQ(rig->TargetXSpeed, 24.0f); // ignored while the first runs
    frames(10);
    // 6 or 7 frames of 24 deg/s at 60 frames per second.
    const float turned = yaw();
    // At 0.4 degrees a frame the turn ends between 2.4 and 2.8 degrees. Both counts are allowed
    // because rounding of the summed frame times decides whether a seventh frame runs.
    EXPECT_GT(turned, 24.0f * dt * 6 - 1e-3f);
    EXPECT_LT(turned, 24.0f * dt * 7 + 1e-3f);
    // Turning keeps the distance to the pivot.
    EXPECT_NEAR(glm::length(cam().position()), glm::length(Vec3(0, -0.25f, -12)), 1e-3f);
}

TEST_F(CameraProcTest, TurnAndTiltStopAtTheirLimits) {
    struct Case {
        const char* msg;
        // Angles read back in the range 0 to 360, so 330 means -30 and 319 means -41. A turn is
        // refused only in the direction that leads further out: at 41 a request of 90 does
        // nothing, while -90 still moves the camera.
        float startDeg; // yaw or pitch before the impulse
        float request;
        bool moves;
    } cases[] = {
        {"CamRotX", 39, 90, true},   {"CamRotX", 41, 90, false},   {"CamRotX", 41, -90, true},
        {"CamRotX", 330, -90, true}, {"CamRotX", 319, -90, false}, {"CamRotY", 300, -90, false},
        {"CamRotY", 300, 90, true},  {"CamRotY", 44, 90, true},    {"CamRotY", 46, 90, false},
    };
    for (const Case& c : cases) {
        const bool turn = std::string(c.msg) == "CamRotX";
        cam().setPosition(Vec3(0, 0, -9));
        // Position and rotation are both reset, then swung around the origin together, so that the
        // camera has the start angle while still facing the pivot.
        cam().setEulerAngles(Vec3(0));
        cam().rotateAround(Vec3(0), turn ? Vec3(0, 1, 0) : Vec3(1, 0, 0), c.startDeg);
        const Vec3 before = cam().position();
        rt.send(&cam(), c.msg, c.request);
        frames(1);
        EXPECT_EQ(!approxEqual(before, cam().position()), c.moves)
            << c.msg << " from " << c.startDeg << " with " << c.request;
        // Lets the impulse run out; otherwise the request of the next case would be ignored.
        frames(10);
    }
}

TEST_F(CameraProcTest, ZoomStepsAreCappedAndTheZoomBandIsLimited) {
    rt.send(&cam(), "CamZoom", 20);
    EXPECT_FLOAT_EQ(rig->CamZoomIOSpeed, 8.0f);
    frames(3);
    rt.send(&cam(), "CamZoom", -20);
    EXPECT_FLOAT_EQ(rig->CamZoomIOSpeed, -7.5f);
    // The sum keeps the capped steps, not the requests: 8 - 7.5 = 0.5.
    EXPECT_FLOAT_EQ(rig->CamZoomVal, 0.5f);
    frames(3);
    // Zooming in until the sum reaches 120: further positive requests are ignored, negative
    // ones still act.
    for (int i = 0; i < 40; ++i) {
        // Forty rounds are more than enough: at 8 a step, 15 steps take the sum from 0.5 to 120.5.
        rt.send(&cam(), "CamZoom", 15);
        frames(2);
    }
    EXPECT_GE(rig->CamZoomVal, 120.0f);
    const float val = rig->CamZoomVal;
    rt.send(&cam(), "CamZoom", 15);
    EXPECT_FLOAT_EQ(rig->CamZoomVal, val);
    rt.send(&cam(), "CamZoom", -15);
    EXPECT_FLOAT_EQ(rig->CamZoomVal, val - 7.5f);
    // A zoom moves along the camera's own forward axis, two frames at 60 frames per second.
    frames(3);
    const float z0 = cam().position().z;
    // Accepted again because the negative step brought the sum back below 120. The camera has not
    // been turned, so its forward axis is z and the move can be read from z alone.
    rt.send(&cam(), "CamZoom", 5);
    frames(3);
    EXPECT_NEAR(cam().position().z - z0, 8.0f * dt * 2, 1e-4f);
}

} // namespace
