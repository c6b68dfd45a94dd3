// The board's content: the tile, highlight, hint and pick-effect templates and the face and
// body materials of the three tile styles. The play screen's scene is in main_game_scene.cpp.
#include <string>

#include "content/content.h"
#include "engine/core/runtime.h"
#include "engine/physics/physics.h"
#include "engine/render/particles.h"
#include "engine/render/renderers.h"
#include "game/board/make_cube.h"
#include "game/tile_styles.h"

namespace content {

namespace {

const engine::Vec4 kDarkTint{0.55f, 0.55f, 0.55f, 1.0f};

// "Cells/<folder>/Materials/<name>" and ".../DarkMaterials/<name>" for the 34 faces, with the
// picture "Faces/<atlas>/<faceIndex>".
template <class Names>
void addFaceMaterials(engine::Resources& res, const char* folder, const char* atlas,
                      const Names& names) {
    for (size_t i = 0; i < 34; ++i) {
        const std::string name = names[i];
        auto picture = res.loadPicture(std::string("Faces/") + atlas + "/" + std::to_string(i));
        engine::Material normal;
        normal.path = std::string("Cells/") + folder + "/Materials/" + name;
        normal.picture = picture;
        engine::Material dark = normal;
        dark.path = std::string("Cells/") + folder + "/DarkMaterials/" + name;
        dark.tint = kDarkTint;
        res.addMaterial(std::move(normal));
        res.addMaterial(std::move(dark));
    }
}

void addColour(engine::Resources& res, const char* path, engine::Vec4 colour) {
    engine::Material m;
    m.path = path;
    m.color = colour;
    res.addMaterial(std::move(m));
}

// An object with a mesh renderer of one material.
engine::Object& marker(engine::Runtime& r, const char* name, const char* mesh,
                       const char* material) {
    engine::Object& o = r.create(name);
    auto& mr = o.add<engine::MeshRenderer>();
    mr.mesh = r.resources().loadMesh(mesh);
    mr.materials = {r.resources().loadMaterial(material)};
    return o;
}

} // namespace

void registerBoardContent(engine::Runtime& rt) {
    engine::Resources& res = rt.resources();

    // Face materials of every tile style.
    for (const game::TileStyle& s : game::kTileStyles)
        addFaceMaterials(res, s.folder, s.atlas, s.faces);

    // Tile bodies: ivory and jade green, and the same darkened for blocked tiles.
    const engine::Vec4 white{0.96f, 0.94f, 0.88f, 1.0f}, green{0.16f, 0.55f, 0.36f, 1.0f};
    addColour(res, "Cells/MjCubeD/MyMj-NormalWhite", white);
    addColour(res, "Cells/MjCubeD/MyMj-NormalGreen", green);
    addColour(res, "Cells/MjCubeD/MyMj-DarkWhite", white * kDarkTint);
    addColour(res, "Cells/MjCubeD/MyMj-DarkGreen", green * kDarkTint);
    addColour(res, "Effects/Highlight", {1.0f, 0.85f, 0.2f, 0.55f});
    addColour(res, "Effects/Hint", {0.2f, 0.85f, 1.0f, 0.95f});

    // The tile: two columns by two rows by one layer. Its face points along local +z; the
    // board turns it 180 degrees about y so the face looks at the camera.
    res.addTemplate("Mjbox/MjBox_Space", [](engine::Runtime& r) -> engine::Object& {
        engine::Object& o = r.create("MjBox_Space");
        auto& mr = o.add<engine::MeshRenderer>();
        mr.mesh = r.resources().loadMesh("Meshes/Tile");
        mr.materials = {r.resources().loadMaterial("Cells/MjCubeD/Materials/mjpng_w1"),
                        r.resources().loadMaterial("Cells/MjCubeD/MyMj-NormalWhite"),
                        r.resources().loadMaterial("Cells/MjCubeD/MyMj-NormalGreen")};
        auto& box = o.add<engine::BoxCollider>();
        box.size = engine::Vec3(2.0f * game::kColumnStep, 2.0f * game::kRowStep, game::kLayerStep);
        return o;
    });
    res.addTemplate("MjBox/MjboxMask", [](engine::Runtime& r) -> engine::Object& {
        return marker(r, "MjboxMask", "Meshes/TileHighlight", "Effects/Highlight");
    });
    res.addTemplate("MjBox/MjboxHint", [](engine::Runtime& r) -> engine::Object& {
        // A bright frame around each tile of the hinted pair, seen from any side.
        return marker(r, "MjboxHint", "Meshes/TileHighlight", "Effects/Hint");
    });
    // The pick effect: a quick ring of sparks around the picked tile.
    res.addTemplate("Playing/MySelectedWave", [](engine::Runtime& r) -> engine::Object& {
        engine::Object& o = r.create("MySelectedWave");
        auto& p = o.add<engine::ParticleBurst>();
        p.count = 18;
        p.lifetime = 0.45f;
        p.speedMin = 0.5f;
        p.speedMax = 0.9f;
        p.direction = engine::Vec3(0.0f, 0.0f, -1.0f);
        p.spread = 90.0f;
        p.sizeStart = 0.07f;
        p.sizeEnd = 0.0f;
        p.colorStart = engine::Vec4(1.0f, 0.9f, 0.45f, 1.0f);
        p.colorEnd = engine::Vec4(1.0f, 0.6f, 0.2f, 0.0f);
        p.gravity = engine::Vec3(0.0f);
        p.picture = r.resources().loadPicture("Effects/spark");
        return o;
    });
}

} // namespace content
