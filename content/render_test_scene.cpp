// "RenderTest": tiles in all three styles in normal and dark looks, the highlight and the hint
// marker, a sprite, a particle burst, a sweeping point light and a canvas with a text, a
// picture, a button and a scrollbar. Used to look at the renderer in the window and in
// screenshots; the game never loads it.
#include "content/render_test_scene.h"

#include <cmath>
#include <string>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "engine/render/particles.h"
#include "engine/render/renderers.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"

namespace content {

namespace {

using namespace engine;

// Sweeps its object left and right, as the level list's light does.
class Sweep : public Component {
  public:
    // The reach to each side in units, and the rate in radians a second: 0.8 gives a full sweep in
    // about 7.9 seconds.
    float width = 2.0f, speed = 0.8f;
    void onUpdate() override {
        t_ += runtime().time().deltaTime;
        // Only x is replaced, so the height and depth set by the scene stay. The sweep is centred
        // on x = 0, whatever x the object started with.
        Vec3 p = object().localPosition;
        p.x = std::sin(t_ * speed) * width;
        object().localPosition = p;
    }

  private:
    float t_ = 0.0f;
};

// Makes a new material on each call, even for a path used before, so tiles of one colour share the
// pointer that the caller keeps. An empty picture name leaves the picture unset; the result is
// const because many renderers may hold it.
std::shared_ptr<const Material> material(Runtime& rt, const std::string& path, Vec4 color,
                                         const std::string& picture = "", Vec4 tint = Vec4(1),
                                         const std::string& shader = "lit") {
    Material m;
    m.path = path;
    m.color = color;
    m.tint = tint;
    m.shader = shader;
    if (!picture.empty()) m.picture = rt.resources().loadPicture(picture);
    return std::make_shared<const Material>(m);
}

Object& uiRect(Runtime& rt, const std::string& name, Object* parent, Vec2 anchor, Vec2 pos,
               Vec2 size) {
    Object& o = rt.create(name, parent);
    o.add<UiRect>().place(anchor, pos, size);
    return o;
}

// Builds the whole scene in one pass: camera and lights, tiles and markers, effects, then the
// canvas. The camera stands at negative z, so a smaller z means nearer to the viewer throughout.
void build(Runtime& rt) {
    Object& camObj = rt.create("Main Camera");
    camObj.localPosition = Vec3(0.0f, -0.05f, -3.6f);
    auto& cam = camObj.add<Camera>();
    cam.fieldOfView = 40.0f;
    cam.referenceAspect = 16.0f / 9.0f;
    cam.backgroundColor = Vec4(0.12f, 0.22f, 0.26f, 1.0f);

    Object& sun = rt.create("Light");
    sun.lookAt(Vec3(0.45f, -0.6f, 1.0f));
    auto& l = sun.add<Light>();
    l.intensity = 0.75f;
    l.ambient = 0.55f;
    Object& spot = rt.create("DynamicLight");
    spot.localPosition = Vec3(0.0f, 0.6f, -0.8f);
    auto& pl = spot.add<Light>();
    pl.type = LightType::Point;
    pl.color = Vec3(1.0f, 0.9f, 0.7f);
    pl.intensity = 0.6f;
    pl.range = 3.0f;
    // The point light adds no ambient of its own; the scene's 0.55 comes from the sun alone.
    pl.ambient = 0.0f;
    spot.add<Sweep>();

    const auto white = material(rt, "RenderTest/White", Vec4(0.98f, 0.97f, 0.93f, 1));
    const auto green = material(rt, "RenderTest/Green", Vec4(0.13f, 0.52f, 0.36f, 1));
    const auto darkWhite = material(rt, "RenderTest/DarkWhite", Vec4(0.55f, 0.55f, 0.55f, 1));
    const auto darkGreen = material(rt, "RenderTest/DarkGreen", Vec4(0.08f, 0.3f, 0.2f, 1));
    const Vec4 darkTint(0.55f, 0.55f, 0.58f, 1.0f);
    auto tileMesh = rt.resources().loadMesh("Meshes/Tile");
    // Parent of the rows, the top tiles and the two markers, so one turn tilts them all together
    // and their positions stay on a flat grid.
    Object& mast = rt.create("MjMast");
    // Turned a little, so that the tiles' sides and backs show.
    mast.setEulerAngles(Vec3(-14.0f, 20.0f, 0.0f));
    const char* styles[] = {"Faces/mahjong", "Faces/animal", "Faces/summer"};
    // Three rows of nine tiles, one style a row, every other tile dark; a second layer of
    // three tiles on top of the middle row.
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 9; ++col) {
            // Steps through the 34 faces by four, so no face repeats within a row: row 0 shows 0,
            // 4, 8 up to 32, and row 1 starts at 9 and wraps to 3 and 7 at its last two columns.
            const int face = (row * 9 + col * 4) % 34;
            // Dark tiles run in diagonals: columns 1, 4 and 7 in the first row, 0, 3 and 6 in the
            // second, 2, 5 and 8 in the third.
            const bool dark = (col + row) % 3 == 1;
            const std::string pic = std::string(styles[row]) + "/" + std::to_string(face);
            Object& t = rt.create("MJ:" + std::to_string(row * 9 + col), &mast);
            // The steps are one tile's width and height. Subtracting 4 centres the nine columns,
            // from -1.0608 to 1.0608, and 1 - row puts the first row on top.
            t.localPosition = Vec3((col - 4) * 0.2652f, (1 - row) * 0.306f, 0.0f);
            // The half turn about y brings the face round to the camera; unturned, the tile would
            // show its green back.
            t.localRotation = fromEuler(0, 180, 0);
            auto& r = t.add<MeshRenderer>();
            r.mesh = tileMesh;
            // The order matches the mesh's parts: face, body, back. The face needs a material per
            // tile for its own picture, while the body and back share theirs. A dark tile changes
            // all three, or a light part would stand out.
            r.materials = {material(rt, "RenderTest/Face", Vec4(1), pic, dark ? darkTint : Vec4(1)),
                           dark ? darkWhite : white, dark ? darkGreen : green};
        }
    }
    for (int col = 0; col < 3; ++col) {
        Object& t = rt.create("MJ:top" + std::to_string(col), &mast);
        // One layer up is 0.1734 towards the camera. Columns 0 to 2 land over columns 3 to 5 of
        // the middle row.
        t.localPosition = Vec3((col - 1) * 0.2652f, 0.0f, -0.1734f);
        t.localRotation = fromEuler(0, 180, 0);
        auto& r = t.add<MeshRenderer>();
        r.mesh = tileMesh;
        // Faces 27, 29 and 31, all kept light.
        r.materials = {material(rt, "RenderTest/Face", Vec4(1),
                                "Faces/mahjong/" + std::to_string(27 + col * 2)),
                       white, green};
    }
    // Two loose tiles turned to show a side and the green back.
    for (int k = 0; k < 2; ++k) {
        Object& t = rt.create("Loose" + std::to_string(k));
        // Left and right of the middle at -0.35 and 0.35. These have no parent, so the tilt of
        // MjMast does not add to their own turn.
        t.localPosition = Vec3(-0.35f + k * 0.7f, -0.75f, -0.6f);
        t.localRotation = fromEuler(-20.0f, k == 0 ? 120.0f : 10.0f, 0.0f);
        auto& r = t.add<MeshRenderer>();
        r.mesh = tileMesh;
        r.materials = {material(rt, "RenderTest/Face", Vec4(1), "Faces/animal/20"), white, green};
    }
    // The highlight on the left top tile, the hint marker on the right one.
    Object& mask = rt.create("Mask", &mast);
    // The same position as the top tile with col 0, (0 - 1) * 0.2652; it must move along if the
    // layer's spacing changes.
    mask.localPosition = Vec3(-0.2652f, 0.0f, -0.1734f);
    auto& mr = mask.add<MeshRenderer>();
    mr.mesh = rt.resources().loadMesh("Meshes/TileHighlight");
    // Unlit, so the sweeping light does not change the glow's colour.
    mr.materials = {
        material(rt, "RenderTest/Glow", Vec4(1.0f, 0.85f, 0.2f, 1), "", Vec4(1), "unlit")};
    Object& hint = rt.create("Hint", &mast);
    // The position of the top tile with col 2.
    hint.localPosition = Vec3(0.2652f, 0.0f, -0.1734f);
    auto& hr = hint.add<MeshRenderer>();
    hr.mesh = rt.resources().loadMesh("Meshes/HintMarker");
    hr.materials = {material(rt, "RenderTest/HintRed", Vec4(1.0f, 0.3f, 0.25f, 1))};

    // A sprite fading out over the top right, and sparks rising over the middle.
    Object& bonus = rt.create("Bonus");
    bonus.localPosition = Vec3(1.25f, -0.62f, -0.5f);
    auto& sr = bonus.add<SpriteRenderer>();
    sr.picture = rt.resources().loadPicture("Faces/summer/5");
    sr.size = Vec2(0.35f, 0.35f);
    sr.color = Vec4(1, 1, 1, 0.8f);
    Object& sparks = rt.create("Sparks");
    sparks.localPosition = Vec3(-1.1f, -0.55f, -0.4f);
    auto& pb = sparks.add<ParticleBurst>();
    pb.count = 60;
    // Repeats for as long as the scene is shown. A spark lives twice as long as the interval, so
    // successive bursts overlap and the stream has no gaps.
    pb.loop = true;
    pb.interval = 0.6f;
    pb.lifetime = 1.2f;
    pb.speedMin = 0.3f;
    pb.speedMax = 0.9f;
    pb.spread = 50.0f;
    // Pulls the sparks back: one going straight up at 0.3 turns after 0.5 seconds, while one at
    // 0.9 would need 1.5 and fades out first.
    pb.gravity = Vec3(0, -0.6f, 0);
    pb.sizeStart = 0.07f;
    pb.sizeEnd = 0.01f;
    pb.colorStart = Vec4(1.0f, 0.85f, 0.3f, 1.0f);
    // Alpha ends at zero, so sparks fade away instead of vanishing at full strength.
    pb.colorEnd = Vec4(1.0f, 0.3f, 0.1f, 0.0f);

    // The controls: a bar along the top with texts, a picture and a button, and a scrollbar.
    Object& canvasObj = rt.create("Canvas");
    canvasObj.add<Canvas>().referenceResolution = Vec2(1280, 720);
    Object& bar = rt.create("Bar", &canvasObj);
    bar.add<UiRect>();
    // Anchored to both top corners, so the width follows the canvas and sizeDelta adds 0 to it;
    // the height is a fixed 84, hanging down from the top edge because the pivot is there.
    bar.get<UiRect>()->anchorMin = Vec2(0, 1);
    bar.get<UiRect>()->anchorMax = Vec2(1, 1);
    bar.get<UiRect>()->pivot = Vec2(0.5f, 1);
    bar.get<UiRect>()->sizeDelta = Vec2(0, 84);
    bar.add<Image>().color = Vec4(0.05f, 0.1f, 0.12f, 0.75f);
    // Sized to fit the narrowest canvas (720 units across in portrait).
    Object& title = uiRect(rt, "Title", &bar, Vec2(0, 0.5f), Vec2(24, 0), Vec2(380, 64));
    auto& tt = title.add<Text>();
    tt.text = "Tilestack render test";
    tt.fontSize = 40;
    tt.wrap = false;
    tt.bestFit = true;
    tt.alignment = TextAnchor::MiddleLeft;
    // Anchored on the right, hence the negative offset. With the title the bar needs 24 + 380 +
    // 260 + 24 = 688 units, which leaves 32 free at 720.
    Object& count = uiRect(rt, "Text_Tile", &bar, Vec2(1, 0.5f), Vec2(-24, 0), Vec2(260, 64));
    auto& ct = count.add<Text>();
    ct.text = "Tiles 30(12)";
    ct.fontSize = 34;
    ct.color = Vec4(1.0f, 0.86f, 0.45f, 1);
    ct.alignment = TextAnchor::MiddleRight;
    ct.wrap = false;
    ct.bestFit = true;

    Object& face = uiRect(rt, "Picture", &canvasObj, Vec2(0, 0), Vec2(24, 24), Vec2(96, 111));
    face.add<Image>().picture = rt.resources().loadPicture("Faces/mahjong/31");

    Object& button = uiRect(rt, "Button", &canvasObj, Vec2(1, 0), Vec2(-24, 24), Vec2(220, 84));
    button.add<Image>().color = Vec4(0.85f, 0.35f, 0.2f, 1);
    // The click handler below finds this label by its path, so the names Canvas, Button and Text
    // must stay as they are.
    Object& label = uiRect(rt, "Text", &button, Vec2(0.5f), Vec2(0), Vec2(220, 84));
    auto& lt = label.add<Text>();
    lt.text = "Hint 5";
    lt.fontSize = 36;
    lt.alignment = TextAnchor::MiddleCenter;
    auto& b = button.add<Button>();
    b.onClick = [&rt] {
        if (Object* o = rt.find("Canvas/Button/Text")) {
            Text* t = o->get<Text>();
            // Skips the five characters of "Hint " and reads the number after them, so the label
            // must keep that prefix. "Hint 5" becomes "Hint 4", and at 0 it stays 0.
            const int n = std::max(0, std::atoi(t->text.c_str() + 5) - 1);
            t->text = "Hint " + std::to_string(n);
        }
    };

    // Fits between the picture and the button even at 720 units: it spans -210 to 90 from the
    // middle, the picture ends at -240 and the button starts at 116.
    Object& scroll =
        uiRect(rt, "Scrollbar", &canvasObj, Vec2(0.5f, 0), Vec2(-60, 52), Vec2(300, 28));
    auto& sb = scroll.add<Scrollbar>();
    sb.size = 0.25f;
    // Matches the 0.3 subtracted in the handler, so the handle starts where the camera looks
    // straight ahead.
    sb.value = 0.3f;
    sb.onValueChanged = [&rt](float v) {
        // Turns the camera about y, 40 degrees over the full range: -12 at value 0, 28 at value 1.
        if (Object* o = rt.find("Main Camera")) o->setEulerAngles(Vec3(0.0f, (v - 0.3f) * 40, 0));
    };
    // Comes last, once all rectangles have their anchors and sizes.
    layoutUi(rt);
}

// The largest board: 264 mahjong tiles in four layers (12 x 10, 10 x 8, 8 x 6, 4 x 4), a third
// of them dark, with a head-up bar of texts over it: for timing the renderer.
void buildLargestBoard(Runtime& rt) {
    Object& camObj = rt.create("Main Camera");
    camObj.localPosition = Vec3(0.0f, -0.25f, -9.0f);
    auto& cam = camObj.add<Camera>();
    cam.fieldOfView = 30.0f;
    cam.referenceAspect = 16.0f / 9.0f;
    Object& sun = rt.create("Light");
    sun.lookAt(Vec3(0.45f, -0.6f, 1.0f));
    sun.add<Light>().ambient = 0.55f;
    Object& mast = rt.create("MjMast");
    mast.setEulerAngles(Vec3(-20.0f, 12.0f, 0.0f));
    // Made once outside the loops, so the 264 tiles share four body and back materials; only the
    // faces get one each.
    const auto white = material(rt, "RenderTest/White", Vec4(0.98f, 0.97f, 0.93f, 1));
    const auto green = material(rt, "RenderTest/Green", Vec4(0.13f, 0.52f, 0.36f, 1));
    const auto darkWhite = material(rt, "RenderTest/DarkWhite", Vec4(0.55f, 0.55f, 0.55f, 1));
    const auto darkGreen = material(rt, "RenderTest/DarkGreen", Vec4(0.08f, 0.3f, 0.2f, 1));
    auto tileMesh = rt.resources().loadMesh("Meshes/Tile");
    // Columns and rows of each layer from the bottom up: 120 + 80 + 48 + 16 = 264 tiles.
    const int layers[4][2] = {{12, 10}, {10, 8}, {8, 6}, {4, 4}};
    // Runs on through the layers, so names stay unique: the second layer starts at MJ:120, the top
    // one at MJ:248.
    int n = 0;
    for (int z = 0; z < 4; ++z) {
        const int cols = layers[z][0], rows = layers[z][1];
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < cols; ++x, ++n) {
                // The first and last columns of the lower three layers stay light, and so does the
                // whole top layer.
                const bool dark = z < 3 && (x > 0 && x < cols - 1);
                Object& t = rt.create("MJ:" + std::to_string(n), &mast);
                // Centres each layer on its own size: 12 columns start at -5.5 steps, 10 at -4.5.
                // As all the counts are even, upper tiles sit squarely on lower ones.
                t.localPosition = Vec3((x - (cols - 1) * 0.5f) * 0.2652f,
                                       (y - (rows - 1) * 0.5f) * 0.306f, -0.1734f * z);
                t.localRotation = fromEuler(0, 180, 0);
                auto& r = t.add<MeshRenderer>();
                r.mesh = tileMesh;
                // Cycles through the 34 faces, so a face turns up seven or eight times.
                r.materials = {material(rt, "RenderTest/Face", Vec4(1),
                                        "Faces/mahjong/" + std::to_string(n % 34),
                                        dark ? Vec4(0.55f, 0.55f, 0.58f, 1) : Vec4(1)),
                               dark ? darkWhite : white, dark ? darkGreen : green};
            }
    }
    Object& canvasObj = rt.create("Canvas");
    canvasObj.add<Canvas>();
    const char* texts[] = {"Level 222", "264(18)", "03:45", "Best 830", "Wins 2", "Score 1200"};
    for (int i = 0; i < 6; ++i) {
        // Spreads the six texts from the left edge to the right in fifths of the width. The offset
        // of -10 lowers them from the top edge.
        Object& o = uiRect(rt, "Text" + std::to_string(i), &canvasObj, Vec2(i / 5.0f, 1),
                           Vec2(0, -10), Vec2(200, 50));
        auto& t = o.add<Text>();
        t.text = texts[i];
        t.alignment = TextAnchor::MiddleCenter;
    }
    layoutUi(rt);
}

} // namespace

void registerRenderTestScene(engine::Runtime& rt) {
    // Only ties names to builders; nothing is created until one of the scenes is loaded.
    rt.registerScene("RenderTest", build);
    rt.registerScene("RenderTestBoard", buildLargestBoard);
}

} // namespace content
