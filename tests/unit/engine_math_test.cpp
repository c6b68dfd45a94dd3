// Euler read-back, rotation about a point, moving towards a point and vector equality.
#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "engine/math/math.h"
#include "engine/prefs/prefs.h"

using namespace engine;

TEST(EngineMath, EulerAnglesReadBackInZeroTo360) {
    struct Case {
        Vec3 in, out;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}},       {{0, 10, 0}, {0, 10, 0}},   {{0, -10, 0}, {0, 350, 0}},
        {{-5, 0, 0}, {355, 0, 0}},    {{30, 40, 0}, {30, 40, 0}}, {{0, 360, 0}, {0, 0, 0}},
        {{10, 20, 30}, {10, 20, 30}}, {{0, 0, -45}, {0, 0, 315}}, {{-20, -30, 0}, {340, 330, 0}},
    };
    for (const Case& c : cases) {
        const Vec3 e = toEuler(fromEuler(c.in));
        for (int i = 0; i < 3; ++i) {
            // 359.9999 and 0 are the same angle.
            float d = std::fmod(std::abs(e[i] - c.out[i]), 360.0f);
            d = std::min(d, 360.0f - d);
            EXPECT_LT(d, 1e-3f) << "axis " << i << " of (" << c.in.x << "," << c.in.y << ","
                                << c.in.z << ") read " << e[i];
            EXPECT_GE(e[i], 0.0f);
            EXPECT_LT(e[i], 360.0f);
        }
    }
    EXPECT_FLOAT_EQ(wrap360(-1e-7f), 0.0f);
}

TEST(EngineMath, RotateAroundAnAxisThroughAPoint) {
    MemoryPrefs prefs;
    Runtime rt(prefs);
    Object& cam = rt.create("cam");
    cam.localPosition = Vec3(0, 0, -9);
    // A positive turn about the vertical axis moves a camera in front (at -z) towards -x and
    // turns it to keep facing the pivot: small turns read just above 0, the other way below 360.
    cam.rotateAround(Vec3(0, 0, 0), Vec3(0, 1, 0), 10);
    EXPECT_NEAR(cam.eulerAngles().y, 10.0f, 1e-3f);
    EXPECT_NEAR(cam.position().x, -9.0f * std::sin(glm::radians(10.0f)), 1e-4f);
    EXPECT_NEAR(glm::length(cam.position()), 9.0f, 1e-4f);
    cam.rotateAround(Vec3(0, 0, 0), Vec3(0, 1, 0), -20);
    EXPECT_NEAR(cam.eulerAngles().y, 350.0f, 1e-3f);
    // About the world x axis through a point off the origin.
    Object& o = rt.create("o");
    o.localPosition = Vec3(0, 1, 0);
    o.rotateAround(Vec3(0, 0, 0), Vec3(1, 0, 0), 90);
    EXPECT_TRUE(approxEqual(o.position(), Vec3(0, 0, 1)));
    EXPECT_NEAR(o.eulerAngles().x, 90.0f, 1e-3f);
}

TEST(EngineMath, MoveTowardsLookAtAndEquality) {
    EXPECT_EQ(moveTowards(Vec3(0), Vec3(10, 0, 0), 3), Vec3(3, 0, 0));
    EXPECT_EQ(moveTowards(Vec3(0), Vec3(1, 0, 0), 3), Vec3(1, 0, 0)); // never past
    EXPECT_EQ(moveTowards(Vec3(1), Vec3(1), 0), Vec3(1));
    EXPECT_TRUE(approxEqual(Vec3(1, 2, 3), Vec3(1, 2, 3.000001f)));
    EXPECT_FALSE(approxEqual(Vec3(1, 2, 3), Vec3(1, 2, 3.0001f)));
    const Quat q = lookRotation(Vec3(0, 0, 5));
    EXPECT_TRUE(approxEqual(q * Vec3(0, 0, 1), Vec3(0, 0, 1)));
    const Quat down = lookRotation(Vec3(0, -1, 1));
    EXPECT_NEAR(toEuler(down).x, 45.0f, 1e-3f); // pitching down reads as a positive x angle
}
