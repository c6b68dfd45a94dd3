// The draw list the renderer builds without GL: batching, cameras, blending and particles.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>

#include "content/content.h"
#include "engine/core/runtime.h"
#include "engine/prefs/prefs.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/particles.h"
#include "engine/render/renderer.h"
#include "engine/render/renderers.h"

using namespace engine;

namespace {

// These tests place cameras, tiles, sprites and particle bursts in a Runtime, call
// Renderer::build, and compare the resulting draw list and FrameStats with hand-worked numbers.
// The list is nested: a pass holds batches, and a batch points by firstInstance and instanceCount
// into one instances array shared by the whole list. A build reflects the scene as it stands at
// that moment, so tests change objects or the screen size and then build again before reading
// results.
struct RenderFixture : ::testing::Test {
    MemoryPrefs prefs;
    // Must stay below prefs: members are constructed in declaration order, and rt takes prefs in
    // its constructor.
    Runtime rt{prefs};
    Renderer renderer;

    RenderFixture() {
        rt.log().echo = false;
        content::registerPictures(rt);
        content::registerMeshes(rt);
    }

    Camera& camera(const std::string& name, Vec3 pos, float depth = 0) {
        Object& o = rt.create(name);
        o.localPosition = pos;
        auto& c = o.add<Camera>();
        c.depth = depth;
        return c;
    }

    // Face materials as the board makes them: normal and dark looks share one atlas.
    std::shared_ptr<const Material> face(const std::string& style, int i, bool dark) {
        Material m;
        // The path tells the two looks apart while the picture does not: face 3 of mahjong in dark
        // has the path "mahjong/dark/3" but loads "Faces/mahjong/3", just as the normal one does.
        m.path = style + (dark ? "/dark/" : "/normal/") + std::to_string(i);
        m.picture = rt.resources().loadPicture("Faces/" + style + "/" + std::to_string(i));
        if (dark) m.tint = Vec4(0.55f, 0.55f, 0.6f, 1.0f);
        return std::make_shared<const Material>(m);
    }
    std::shared_ptr<const Material> body(Vec4 color) {
        Material m;
        m.color = color;
        return std::make_shared<const Material>(m);
    }

    MeshRenderer& tile(Vec3 pos, std::shared_ptr<const Material> faceMat, bool dark) {
        Object& o = rt.create("MJ");
        o.localPosition = pos;
        // The mesh has its face on local +z and the cameras stand at negative z, so a half turn
        // about y brings the face towards them.
        o.localRotation = fromEuler(0, 180, 0);
        auto& r = o.add<MeshRenderer>();
        r.mesh = rt.resources().loadMesh("Meshes/Tile");
        // The order follows the sub-meshes of the tile mesh: face, body, back. Swapping entries
        // would paint the wrong part.
        r.materials = {std::move(faceMat), dark ? darkWhite : white, dark ? darkGreen : green};
        return r;
    }

    // body() uses only its argument, so these initialisers can call it before the constructor body
    // has run. Tiles share these four materials instead of making their own.
    std::shared_ptr<const Material> white = body(Vec4(1, 1, 0.97f, 1));
    std::shared_ptr<const Material> green = body(Vec4(0.1f, 0.5f, 0.3f, 1));
    std::shared_ptr<const Material> darkWhite = body(Vec4(0.5f, 0.5f, 0.5f, 1));
    std::shared_ptr<const Material> darkGreen = body(Vec4(0.05f, 0.25f, 0.15f, 1));
};

} // namespace

// The draw-call count must depend on meshes and atlases, not on how many tiles there are or which
// of them are dark. Bright and dark bodies use different Material objects, so the batching has to
// merge across materials and carry the colour per instance.
TEST_F(RenderFixture, LargestBoardIsAHandfulOfDrawCallsHoweverTilesChangeLook) {
    camera("Main Camera", Vec3(0, 0, -9));
    std::vector<MeshRenderer*> tiles;
    for (int i = 0; i < 264; ++i) {
        // Two of every three tiles are dark: 176 dark and 88 bright, interleaved so that
        // neighbours in creation order often differ.
        const bool dark = i % 3 != 0;
        // 24 columns by 11 rows, with depth cycling through five layers. The row uses integer
        // division: tile 30 is column 6, row 1, layer 0, which gives (0.7956, 0.153, 0).
        tiles.push_back(&tile(Vec3((i % 24) * 0.1326f, (i / 24) * 0.153f, (i % 5) * 0.17f),
                              face("mahjong", i % 34, dark), dark));
    }
    // The highlight pair and the two hint markers of a board.
    for (const char* mesh : {"Meshes/TileHighlight", "Meshes/TileHighlight", "Meshes/HintMarker",
                             "Meshes/HintMarker"}) {
        auto& r = rt.create("Mark").add<MeshRenderer>();
        r.mesh = rt.resources().loadMesh(mesh);
        Material m;
        m.shader = "unlit";
        r.materials = {std::make_shared<const Material>(m)};
    }
    // A tile gives one instance per sub-mesh, so 264 tiles make 792; the four marks add one each,
    // 796 in all. The two highlights share a call and so do the two markers, hence 3 + 2 calls.
    FrameStats s = renderer.build(rt);
    // Face, white body and green back of every tile, then the highlight and the marker.
    EXPECT_EQ(s.sceneDrawCalls, 5);
    EXPECT_LE(s.sceneDrawCalls, 12);
    EXPECT_EQ(s.instances, 264 * 3 + 4);

    // Every tile turns dark or bright, in another order: still the same draw calls.
    for (int i = 0; i < 264; ++i) {
        const bool dark = i % 2 == 0;
        // Replaces the whole material list, so face and look both change: tile 1 goes from dark
        // face 1 to bright face 7.
        tiles[static_cast<size_t>(i)]->materials = {face("mahjong", (i * 7) % 34, dark),
                                                    dark ? darkWhite : white,
                                                    dark ? darkGreen : green};
    }
    s = renderer.build(rt);
    EXPECT_EQ(s.sceneDrawCalls, 5);
    EXPECT_EQ(s.instances, 264 * 3 + 4);

    // Each instance keeps its own look: dark faces are tinted, and use their atlas cell.
    const DrawList& list = renderer.drawList();
    // Relies on the faces being the first batch of the only pass. All 264 are in it, bright and
    // dark together.
    const DrawBatch& faces = list.passes[0].batches[0];
    ASSERT_EQ(faces.instanceCount, 264);
    std::set<float> reds;
    for (int i = 0; i < faces.instanceCount; ++i)
        reds.insert(list.instances[static_cast<size_t>(faces.firstInstance + i)].color.r);
    // Floats are compared exactly, so the tint must reach the instance colour unaltered. A set of
    // exactly two values also shows that both looks are present.
    EXPECT_EQ(reds, (std::set<float>{0.55f, 1.0f}));

    // Another style is another atlas: one more draw call for its faces.
    tiles[0]->materials[0] = face("animal", 3, false);
    EXPECT_EQ(renderer.build(rt).sceneDrawCalls, 6);
}

TEST_F(RenderFixture, CamerasDrawInDepthOrderWithTheirViewportsAndLayerMasks) {
    rt.screen().width = 1000;
    rt.screen().height = 500;
    // The cameras are created in the order 5, -1, 0, so a pass order that merely followed creation
    // would fail below.
    Camera& overlay = camera("Overlay", Vec3(0, 0, -5), 5);
    overlay.clearFlags = ClearFlags::Depth;
    overlay.cullingMask = 1u << 5;
    Camera& main = camera("Main", Vec3(0, 0, -5), -1);
    // The exact complement of the overlay's mask, so an object is seen by one of these two cameras
    // and never by both.
    main.cullingMask = ~(1u << 5);
    Camera& preview = camera("Preview", Vec3(0, 0, -5), 0);
    // Fractions of the screen, as x, y, width, height. On 1000 by 500 this becomes x 500, y 125,
    // width 250, height 250.
    preview.rect = Vec4(0.5f, 0.25f, 0.25f, 0.5f);

    MeshRenderer& board = tile(Vec3(0), face("mahjong", 0, false), false);
    // No picture is assigned, yet the sprite still counts as one batch in the passes that can see
    // it.
    auto& bonus = rt.create("Bonus").add<SpriteRenderer>();
    bonus.object().layer = 5;

    renderer.build(rt);
    const DrawList& list = renderer.drawList();
    ASSERT_EQ(list.passes.size(), 3u);
    // Main (depth -1), then Preview (0), then Overlay (5).
    EXPECT_EQ(list.passes[0].clear, ClearFlags::SolidColor);
    EXPECT_EQ(list.passes[0].batches.size(), 3u); // the tile only
    EXPECT_FLOAT_EQ(list.passes[1].viewport.x, 500);
    EXPECT_FLOAT_EQ(list.passes[1].viewport.y, 125);
    EXPECT_FLOAT_EQ(list.passes[1].viewport.w, 250);
    EXPECT_FLOAT_EQ(list.passes[1].viewport.h, 250);
    EXPECT_EQ(list.passes[1].batches.size(), 4u); // no mask: the tile and the sprite
    EXPECT_EQ(list.passes[2].clear, ClearFlags::Depth);
    ASSERT_EQ(list.passes[2].batches.size(), 1u); // the sprite only
    EXPECT_EQ(list.passes[2].batches[0].blend, Blend::Alpha);

    // Hidden, inactive and disabled things are not drawn.
    board.visible = false;
    bonus.object().setActive(false);
    preview.enabled = false;
    // The disabled camera loses its pass, leaving two. The other two keep theirs even though
    // nothing is left to draw in them.
    const FrameStats s = renderer.build(rt);
    EXPECT_EQ(renderer.drawList().passes.size(), 2u);
    EXPECT_EQ(s.sceneDrawCalls, 0);
}

TEST_F(RenderFixture, BlendedThingsDrawFarthestFirstAfterOpaqueAndFadedOutOnesNotAtAll) {
    camera("Main", Vec3(0, 0, -10));
    auto sprite = [&](const char* name, float z, float alpha) -> SpriteRenderer& {
        Object& o = rt.create(name);
        o.localPosition = Vec3(0, 0, z);
        auto& s = o.add<SpriteRenderer>();
        s.picture = rt.resources().loadPicture(std::string("Faces/mahjong/") + (z < 0 ? "1" : "2"));
        s.color.a = alpha;
        return s;
    };
    sprite("Near", -5, 1.0f);
    sprite("Far", 5, 0.5f);
    // Zero alpha must remove the sprite from the list altogether; if it were drawn, the batch
    // count below would be 9 instead of 8.
    sprite("Gone", 0, 0.0f);
    // A faded mesh (game-over caption at alpha 0.5) is blended too.
    MeshRenderer& faded = tile(Vec3(0, 0, 1), face("mahjong", 0, false), false);
    // The tile's materials keep alpha 1. The renderer's own alpha is enough to move all three
    // sub-meshes into the blended group.
    faded.color.a = 0.5f;
    // This opaque tile lies behind the faded one and must be drawn first, so that the faded one
    // blends over it.
    tile(Vec3(0, 0, 2), face("mahjong", 0, false), false);

    renderer.build(rt);
    const ViewPass& pass = renderer.drawList().passes.at(0);
    const auto& inst = renderer.drawList().instances;
    ASSERT_EQ(pass.batches.size(), 3u + 3u + 2u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pass.batches[static_cast<size_t>(i)].blend, Blend::Opaque);
    // Then: the far sprite (z 5), the faded tile (z 1), the near sprite (z -5).
    EXPECT_FLOAT_EQ(inst[static_cast<size_t>(pass.batches[3].firstInstance)].model[3].z, 5.0f);
    EXPECT_EQ(pass.batches[4].blend, Blend::Alpha);
    EXPECT_FLOAT_EQ(inst[static_cast<size_t>(pass.batches[4].firstInstance)].model[3].z, 1.0f);
    EXPECT_FLOAT_EQ(inst[static_cast<size_t>(pass.batches[7].firstInstance)].model[3].z, -5.0f);
}

TEST_F(RenderFixture, SpritesKeepTheirPictureProportionsAndCoverTheViewInAnyWindow) {
    Camera& cam = camera("Main", Vec3(0, 0, -10));
    Object& o = rt.create("Background");
    auto& s = o.add<SpriteRenderer>();
    Picture wide{"Wide", "wide.png", 400, 200, {0, 0, 1, 1}};
    s.picture = std::make_shared<const Picture>(wide);
    s.size = Vec2(3, 3);
    renderer.build(rt);
    Mat4 m = renderer.drawList().instances.at(0).model;
    // The length of a matrix column is the scale along that axis. A 400 by 200 picture in a 3 by 3
    // box keeps its 2:1 shape by filling the width and halving the height to 1.5.
    EXPECT_NEAR(glm::length(Vec3(m[0])), 3.0f, 1e-4f);
    EXPECT_NEAR(glm::length(Vec3(m[1])), 1.5f, 1e-4f);

    s.coverView = true;
    for (Vec2 screen : {Vec2(1280, 720), Vec2(720, 1280)}) {
        rt.screen().width = static_cast<int>(screen.x);
        rt.screen().height = static_cast<int>(screen.y);
        renderer.build(rt);
        m = renderer.drawList().instances.at(0).model;
        // Height of the view at the sprite, which is 10 units from the camera. It is worked out
        // after the screen size is set, because the effective field of view and the aspect depend
        // on it.
        const float h = 2.0f * 10.0f * std::tan(glm::radians(cam.effectiveFieldOfView()) * 0.5f);
        const float w = h * cam.aspect();
        const float sx = glm::length(Vec3(m[0])), sy = glm::length(Vec3(m[1]));
        EXPECT_GE(sx, w);
        EXPECT_GE(sy, h);
        EXPECT_NEAR(sx / sy, 2.0f, 1e-3f);
        // Only one side can be tight unless the view is 2:1 like the picture. Both windows here
        // are narrower than that, so the height is the side that decides.
        EXPECT_TRUE(sx < w * 1.01f || sy < h * 1.01f); // covers, no more than needed
    }
}

TEST_F(RenderFixture, ACoverPictureIsMarkedMagnifiedOnlyWhereEachTexelCoversAPixel) {
    camera("Main", Vec3(0, 0, -10));
    auto& s = rt.create("Background").add<SpriteRenderer>();
    s.coverView = true;
    // The picture is 400 x 200; the view covers it at the larger of the two scales.
    s.picture =
        std::make_shared<const Picture>(Picture{"Wide", "wide.png", 400, 200, {0, 0, 1, 1}});
    struct Case {
        int w, h;
        bool billboard, magnified;
    } cases[] = {
        {1280, 720, true, true},                           // 720 pixels high over 200
        {720, 1280, true, true},   {400, 200, true, true}, // one texel a pixel
        {300, 150, true, false},                           // shrunk: the smaller levels are read
        {200, 300, true, true}, // a portrait window covered by height: 300 over 200
        {1280, 720, false, false},
    };
    for (const Case& c : cases) {
        rt.screen().width = c.w;
        rt.screen().height = c.h;
        s.billboard = c.billboard;
        renderer.build(rt);
        const DrawBatch& b = renderer.drawList().passes.at(0).batches.at(0);
        EXPECT_EQ(b.magnified, c.magnified) << c.w << "x" << c.h << " billboard " << c.billboard;
    }
    // A sprite of its own size is not a cover picture.
    s.coverView = false;
    s.billboard = true;
    rt.screen().width = 1280;
    rt.screen().height = 720;
    renderer.build(rt);
    EXPECT_FALSE(renderer.drawList().passes.at(0).batches.at(0).magnified);
}

TEST_F(RenderFixture, PortraitViewsWidenInsteadOfCuttingOffTheSides) {
    Camera& cam = camera("Main", Vec3(0, 0, -9));
    cam.referenceAspect = 16.0f / 9.0f;
    rt.screen().width = 1280;
    rt.screen().height = 720;
    // 1280 by 720 is exactly the reference aspect, so no widening applies yet.
    EXPECT_FLOAT_EQ(cam.effectiveFieldOfView(), cam.fieldOfView);
    const Vec3 edge(4.0f, 0.0f, 0.0f);
    const float landscapeX = cam.worldToScreenPoint(edge).x / 1280.0f;
    rt.screen().width = 720;
    rt.screen().height = 1280;
    // Keeping the horizontal extent while the aspect drops from 1.78 to 0.56 makes the tangent of
    // half the vertical angle about 3.16 times larger.
    EXPECT_GT(cam.effectiveFieldOfView(), cam.fieldOfView);
    // The same point sits at the same fraction of the width.
    EXPECT_NEAR(cam.worldToScreenPoint(edge).x / 720.0f, landscapeX, 1e-4f);
    // Rays still go through the points the projection puts there.
    const Vec3 sp = cam.worldToScreenPoint(Vec3(1.0f, 2.0f, 3.0f));
    const Ray ray = cam.screenPointToRay(Vec2(sp));
    const Vec3 toPoint = glm::normalize(Vec3(1.0f, 2.0f, 3.0f) - ray.origin);
    // The dot product of two unit vectors is 1 only when they point the same way. The screen is
    // still portrait here, so the ray has to undo the widened projection.
    EXPECT_NEAR(glm::dot(toPoint, ray.direction), 1.0f, 1e-5f);
}

TEST_F(RenderFixture, ParticleBurstEmitsFadesAndIsOneDrawCallWithoutTouchingTheGameRandom) {
    camera("Main", Vec3(0, 0, -5));
    rt.random().seed(7);
    Random reference;
    reference.seed(7);
    // The first number that seed 7 yields. If the burst drew even one number from rt.random(), the
    // later draw would be the second in the sequence and differ.
    const int first = reference.range(0, 1000000);

    Object& o = rt.create("Pick");
    auto& b = o.add<ParticleBurst>();
    b.count = 40;
    b.lifetime = 0.5f;
    // Without spread all 40 particles die together, which makes the exact counts below possible.
    b.lifetimeSpread = 0.0f;
    b.destroyWhenDone = true;
    EXPECT_EQ(b.aliveCount(), 0);
    rt.frame(0.1f); // emitted as it starts, then moved on by the frame
    EXPECT_EQ(b.aliveCount(), 40);
    EXPECT_EQ(rt.random().range(0, 1000000), first);

    FrameStats s = renderer.build(rt);
    EXPECT_EQ(s.sceneDrawCalls, 1);
    EXPECT_EQ(s.instances, 40);
    const Vec4 c0 = b.colorStart, c1 = b.colorEnd;
    const Vec4 mid = renderer.drawList().instances[0].color;
    // A fifth of the lifetime has passed, so the alpha must have left its start value without
    // reaching its end value.
    EXPECT_GT(mid.a, c1.a);
    EXPECT_LT(mid.a, c0.a);

    // Brings the total to 0.7 s, past the 0.5 s lifetime. The object is gone afterwards, so b must
    // not be used from here on.
    for (int i = 0; i < 6; ++i) rt.frame(0.1f);
    EXPECT_EQ(rt.find("Pick"), nullptr); // faded and destroyed itself
    EXPECT_EQ(renderer.build(rt).sceneDrawCalls, 0);

    // A looping burst keeps emitting.
    auto& loop = rt.create("Fountain").add<ParticleBurst>();
    loop.count = 10;
    loop.lifetime = 0.3f;
    loop.loop = true;
    // Shorter than the lifetime, so a new burst comes before the last one has died and some
    // particles are alive whenever the count is taken.
    loop.interval = 0.25f;
    for (int i = 0; i < 20; ++i) rt.frame(0.1f);
    EXPECT_GT(loop.aliveCount(), 0);
    EXPECT_FALSE(loop.finished());
}

TEST(RenderMeshes, TileHasFaceBodyAndBackWithTheFaceUvOverTheFront) {
    MemoryPrefs prefs;
    Runtime rt(prefs);
    content::registerMeshes(rt);
    auto tile = rt.resources().loadMesh("Meshes/Tile");
    ASSERT_TRUE(tile);
    ASSERT_EQ(tile->subMeshes.size(), 3u);
    const Vec3 size = tile->boundsMax - tile->boundsMin;
    // The upper limits are twice the 0.1326 and 0.153 steps of the large board test, so tiles two
    // steps apart cannot touch. The depth limit equals its layer step.
    EXPECT_LT(size.x, 0.2652f);
    EXPECT_GT(size.x, 0.25f);
    EXPECT_LT(size.y, 0.306f);
    EXPECT_GT(size.y, 0.29f);
    EXPECT_LE(size.z, 0.17f);
    // The face: the front only, uv spanning 0..1, u growing towards local -x (the tile is
    // turned to face the camera).
    const SubMesh& f = tile->subMeshes[0];
    // Starts far outside any real uv, so the first vertex replaces both bounds.
    Vec2 lo(1e9f), hi(-1e9f);
    float uAtMinX = 0, minX = 1e9f;
    for (unsigned i = f.firstIndex; i < f.firstIndex + f.indexCount; ++i) {
        const Vertex& v = tile->vertices[tile->indices[i]];
        EXPECT_GT(v.normal.z, 0.99f);
        EXPECT_NEAR(v.position.z, tile->boundsMax.z, 1e-5f);
        lo = glm::min(lo, v.uv);
        hi = glm::max(hi, v.uv);
        // The comma keeps both assignments under the if, so the u always belongs to the leftmost
        // vertex found so far.
        if (v.position.x < minX) minX = v.position.x, uAtMinX = v.uv.x;
    }
    EXPECT_NEAR(lo.x, 0, 1e-5f);
    EXPECT_NEAR(lo.y, 0, 1e-5f);
    EXPECT_NEAR(hi.x, 1, 1e-5f);
    EXPECT_NEAR(hi.y, 1, 1e-5f);
    EXPECT_NEAR(uAtMinX, 1.0f, 1e-5f);
    // Green back behind the white body.
    auto meanZ = [&](const SubMesh& s) {
        float z = 0;
        for (unsigned i = s.firstIndex; i < s.firstIndex + s.indexCount; ++i)
            z += tile->vertices[tile->indices[i]].position.z;
        return z / static_cast<float>(s.indexCount);
    };
    EXPECT_GT(meanZ(tile->subMeshes[1]), meanZ(tile->subMeshes[2]));
    for (const char* path :
         {"Meshes/TileHighlight", "Meshes/HintMarker", "Meshes/SimpleTile", "Meshes/Quad"}) {
        auto m = rt.resources().loadMesh(path);
        ASSERT_TRUE(m) << path;
        for (const SubMesh& s : m->subMeshes) EXPECT_GT(s.indexCount, 0u) << path;
        // Stops at the first bad index instead of reporting each one in a broken mesh.
        for (unsigned idx : m->indices) ASSERT_LT(idx, m->vertices.size()) << path;
    }
}

// A closed mesh drawn with back faces culled shows the background through any crack: every edge
// of its triangles (by position, as vertices are repeated where normals or uvs differ) is met
// by exactly one other triangle, running the other way, and every triangle faces outwards.
TEST(RenderMeshes, TheTilesAreClosedWithoutCracksAndWoundOutwards) {
    MemoryPrefs prefs;
    Runtime rt(prefs);
    content::registerMeshes(rt);
    content::registerLevelRandomScene(rt); // the preview tile
    for (const char* path :
         {"Meshes/Tile", "Meshes/TileSmall", "Meshes/SimpleTile", "Meshes/PreviewTile"}) {
        SCOPED_TRACE(path);
        auto m = rt.resources().loadMesh(path);
        ASSERT_TRUE(m);
        EXPECT_TRUE(m->closed);
        std::map<std::pair<std::array<float, 3>, std::array<float, 3>>, int> edges;
        auto key = [](const Vec3& p) { return std::array<float, 3>{p.x, p.y, p.z}; };
        for (size_t t = 0; t + 2 < m->indices.size(); t += 3) {
            const Vec3 p[3] = {m->vertices[m->indices[t]].position,
                               m->vertices[m->indices[t + 1]].position,
                               m->vertices[m->indices[t + 2]].position};
            const Vec3 centre = (p[0] + p[1] + p[2]) / 3.0f;
            EXPECT_GT(glm::dot(glm::cross(p[1] - p[0], p[2] - p[0]), centre), 0.0f)
                << "triangle " << t / 3 << " faces inwards or is degenerate";
            for (int k = 0; k < 3; ++k) ++edges[{key(p[k]), key(p[(k + 1) % 3])}];
        }
        for (const auto& [edge, count] : edges) {
            EXPECT_EQ(count, 1) << "an edge used twice the same way";
            const auto back = edges.find({edge.second, edge.first});
            EXPECT_TRUE(back != edges.end() && back->second == 1)
                << "an edge no triangle meets from the other side (a crack) at " << edge.first[0]
                << ", " << edge.first[1] << ", " << edge.first[2];
        }
    }
}
