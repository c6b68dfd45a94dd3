// Ray casts against box colliders and camera rays through viewport rectangles.
#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "engine/physics/physics.h"
#include "engine/prefs/prefs.h"
#include "engine/render/camera.h"

using namespace engine;

namespace {

class PhysicsTest : public ::testing::Test {
  protected:
    Object& box(const char* name, Vec3 pos, Vec3 size = Vec3(1.0f)) {
        Object& o = rt.create(name);
        o.localPosition = pos;
        o.add<BoxCollider>().size = size;
        return o;
    }
    MemoryPrefs prefs;
    Runtime rt{prefs};
};

TEST_F(PhysicsTest, NearestHitWithinDistanceSkippingInactiveObjects) {
    box("far", Vec3(0, 0, 10));
    Object& near = box("near", Vec3(0, 0, 5));
    box("aside", Vec3(3, 0, 2));
    const Ray ray{Vec3(0, 0, 0), Vec3(0, 0, 1)};
    RaycastHit hit;
    ASSERT_TRUE(raycast(rt, ray, 20.0f, hit));
    EXPECT_EQ(hit.object->name, "near");
    EXPECT_NEAR(hit.distance, 4.5f, 1e-5f);
    EXPECT_TRUE(approxEqual(hit.point, Vec3(0, 0, 4.5f)));
    EXPECT_FALSE(raycast(rt, ray, 4.0f, hit)); // beyond the limit
    near.setActive(false);
    ASSERT_TRUE(raycast(rt, ray, 20.0f, hit));
    EXPECT_EQ(hit.object->name, "far");
    near.setActive(true);
    near.get<BoxCollider>()->enabled = false;
    ASSERT_TRUE(raycast(rt, ray, 20.0f, hit));
    EXPECT_EQ(hit.object->name, "far");
}

TEST_F(PhysicsTest, RotatedAndScaledBoxesUnderAParent) {
    Object& mast = rt.create("MjMast");
    mast.localPosition = Vec3(0, 1, 0);
    Object& tile = box("tile", Vec3(0), Vec3(0.26f, 0.3f, 0.17f));
    tile.setEulerAngles(Vec3(0, 180, 0));
    tile.setParent(&mast, false);
    tile.localScale = Vec3(2.0f);
    RaycastHit hit;
    // The box spans y 1 +- 0.3 after scaling.
    EXPECT_TRUE(raycast(rt, Ray{Vec3(0, 1.25f, -5), Vec3(0, 0, 1)}, 20.0f, hit));
    EXPECT_NEAR(hit.distance, 5.0f - 0.17f, 1e-4f);
    EXPECT_FALSE(raycast(rt, Ray{Vec3(0, 1.35f, -5), Vec3(0, 0, 1)}, 20.0f, hit));
}

// Rays just inside and just outside the corners of a turned, unevenly scaled box under a
// moved parent, and an object with two boxes.
TEST_F(PhysicsTest, RaysGrazingTheCornersOfTurnedBoxes) {
    Object& mast = rt.create("MjMast");
    mast.localPosition = Vec3(1, -2, 3);
    mast.setEulerAngles(Vec3(10, 20, 30));
    Object& tile = box("tile", Vec3(0), Vec3(0.26f, 0.3f, 0.17f));
    tile.get<BoxCollider>()->center = Vec3(0.05f, 0, 0);
    tile.setParent(&mast, false);
    tile.localPosition = Vec3(0.5f, 0.25f, -1);
    tile.localRotation = fromEuler(Vec3(0, 180, 45));
    tile.localScale = Vec3(3, 0.5f, 1);
    const Mat4 m = tile.localToWorld();
    const BoxCollider& b = *tile.get<BoxCollider>();
    const Vec3 axis = glm::normalize(Vec3(m[2])); // the box's local z, in the world
    for (int corner = 0; corner < 8; ++corner) {
        const Vec3 s((corner & 1) ? 1 : -1, (corner & 2) ? 1 : -1, (corner & 4) ? 1 : -1);
        for (float k : {0.98f, 1.02f}) {
            // Across the box along its z, through a point near the corner's edge.
            Vec3 local = b.center + 0.5f * b.size * s * Vec3(k, k, 0.0f);
            const Vec3 at = Vec3(m * Vec4(local, 1.0f));
            RaycastHit hit;
            const bool inside = k < 1.0f;
            EXPECT_EQ(raycast(rt, Ray{at - axis * 5.0f, axis}, 20.0f, hit), inside)
                << "corner " << corner << " at " << k;
        }
    }
    Object& two = rt.create("two");
    two.add<BoxCollider>().center = Vec3(0, 10, 0);
    two.add<BoxCollider>().center = Vec3(0, 20, 0);
    RaycastHit hit;
    ASSERT_TRUE(raycast(rt, Ray{Vec3(0, 20, -5), Vec3(0, 0, 1)}, 20.0f, hit));
    EXPECT_EQ(hit.collider, two.components()[1].get());
}

// Casts keep a list of the objects with boxes: boxes added after a cast count in the next one,
// and destroyed objects no longer do.
TEST_F(PhysicsTest, BoxesAddedOrDestroyedAfterACast) {
    const Ray ray{Vec3(0, 0, 0), Vec3(0, 0, 1)};
    RaycastHit hit;
    Object& far = box("far", Vec3(0, 0, 10));
    ASSERT_TRUE(raycast(rt, ray, 20.0f, hit));
    EXPECT_EQ(hit.object, &far);
    Object& plain = rt.create("plain");
    plain.localPosition = Vec3(0, 0, 5);
    ASSERT_TRUE(raycast(rt, ray, 20.0f, hit));
    EXPECT_EQ(hit.object, &far);
    plain.add<BoxCollider>(); // the object was there before: only its box is new
    ASSERT_TRUE(raycast(rt, ray, 20.0f, hit));
    EXPECT_EQ(hit.object, &plain);
    rt.destroy(&plain);
    rt.frame(1.0f / 60);
    ASSERT_TRUE(raycast(rt, ray, 20.0f, hit));
    EXPECT_EQ(hit.object, &far);
    // Another runtime's boxes are its own.
    MemoryPrefs otherPrefs;
    Runtime other{otherPrefs};
    EXPECT_FALSE(raycast(other, ray, 20.0f, hit));
    Object& mine = other.create("mine");
    mine.localPosition = Vec3(0, 0, 3);
    mine.add<BoxCollider>();
    ASSERT_TRUE(raycast(other, ray, 20.0f, hit));
    EXPECT_EQ(hit.object, &mine);
    ASSERT_TRUE(raycast(rt, ray, 20.0f, hit));
    EXPECT_EQ(hit.object, &far);
}

TEST_F(PhysicsTest, ScreenPointRaysThroughAViewportRectangle) {
    rt.screen().width = 1000;
    rt.screen().height = 500;
    Object& camObj = rt.create("Main Camera");
    camObj.localPosition = Vec3(0, 0, -9);
    Camera& cam = camObj.add<Camera>();
    cam.rect = Vec4(0.5f, 0.0f, 0.5f, 1.0f); // right half of the screen
    // The centre of the viewport looks straight ahead.
    Ray r = cam.screenPointToRay(Vec2(750, 250));
    EXPECT_TRUE(approxEqual(r.direction, Vec3(0, 0, 1)));
    EXPECT_NEAR(r.origin.z, -9.0f + cam.nearClip, 1e-5f);
    // Points project back onto the screen point they came from, y up from the bottom.
    for (Vec2 p : {Vec2(510, 10), Vec2(990, 490), Vec2(600, 400)}) {
        const Ray ray = cam.screenPointToRay(p);
        const Vec3 s = cam.worldToScreenPoint(ray.point(7.0f));
        EXPECT_NEAR(s.x, p.x, 1e-2f);
        EXPECT_NEAR(s.y, p.y, 1e-2f);
    }
    const Vec3 up = cam.worldToScreenPoint(Vec3(0, 1, 0));
    EXPECT_GT(up.y, 250.0f); // higher in the world is higher on the screen
    EXPECT_NEAR(up.z, 9.0f, 1e-4f);
    const Vec3 right = cam.worldToScreenPoint(Vec3(1, 0, 0));
    EXPECT_GT(right.x, 750.0f); // +x is to the right
    // A ray through a tile's projected point hits it.
    Object& tile = rt.create("MJ:0:4:2:0");
    tile.localPosition = Vec3(0.4f, -0.3f, 0.5f);
    tile.add<BoxCollider>().size = Vec3(0.26f, 0.3f, 0.17f);
    const Vec3 sp = cam.worldToScreenPoint(tile.position());
    RaycastHit hit;
    ASSERT_TRUE(raycast(rt, cam.screenPointToRay(Vec2(sp.x, sp.y)), 20.0f, hit));
    EXPECT_EQ(hit.object, &tile);
}

} // namespace
