// Every row of the tile style and background tables works the whole way: the menu has its
// button, the button moves the marker onto it, and the game then dealt shows that row's faces
// or pictures. A stored number without a row reads as the first row everywhere.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/renderers.h"
#include "game/backgrounds.h"
#include "game/board/make_cube.h"
#include "game/menu/menu_script.h"
#include "game/tile_styles.h"
#include "harness/game_harness.h"

namespace {

using game::MenuScript;
using testing_harness::GameHarness;

bool samePlace(GameHarness& g, const std::string& a, const std::string& b) {
    const engine::Object* x = g.find(a);
    const engine::Object* y = g.find(b);
    return x && y && glm::distance(x->position(), y->position()) < 0.01f;
}

// The face material and picture of every tile on the board ("" where one is missing).
std::vector<std::string> facePictures(GameHarness& g) {
    std::vector<std::string> paths;
    for (engine::Object* o : g.rt.objects()) {
        if (o->name.rfind("MJ:", 0) != 0) continue;
        const auto* r = o->get<engine::MeshRenderer>();
        const bool face = r && !r->materials.empty() && r->materials[0] && r->materials[0]->picture;
        paths.push_back(face ? r->materials[0]->path + " " + r->materials[0]->picture->path : "");
    }
    return paths;
}

// A row chosen by its button, or a stored number read as a row.
struct Choice {
    int stored; // -1: chosen by the button of `row`
    size_t row; // the row the game must show
};

std::vector<Choice> choices(size_t rows) {
    std::vector<Choice> out;
    for (size_t i = 0; i < rows; ++i) out.push_back({-1, i});
    out.push_back({static_cast<int>(rows), 0}); // one past the table
    out.push_back({-7, 0});
    return out;
}

TEST(FamilyTables, EveryTileStyleIsChosenInTheMenuAndDealtWithItsOwnFaces) {
    for (const Choice& c : choices(game::kTileStyles.size())) {
        const game::TileStyle& want = game::kTileStyles[c.row];
        SCOPED_TRACE(std::string(want.atlas) + (c.stored == -1 ? " by its button" : " stored"));
        GameHarness g;
        if (c.stored != -1) g.prefs.setInt("SelStyle", c.stored);
        ASSERT_TRUE(g.toMenu());
        const std::string button = std::string("UIPanel/StyleGroup/") + want.button;
        if (c.stored == -1) {
            ASSERT_TRUE(g.shown(button));
            g.run(0.6f); // the menu's button lock
            g.tapControl(button);
            EXPECT_EQ(MenuScript::SelStyle, static_cast<int>(c.row));
        }
        EXPECT_TRUE(samePlace(g, "UIPanel/StyleGroup/PBS_SelectImg", button));
        g.run(0.6f);
        ASSERT_TRUE(g.toList());
        ASSERT_TRUE(g.toGame(0));
        const std::vector<std::string> faces = facePictures(g);
        ASSERT_FALSE(faces.empty());
        const std::string material = std::string("Cells/") + want.folder + "/";
        const std::string picture = std::string(" Faces/") + want.atlas + "/";
        for (const std::string& f : faces) {
            EXPECT_EQ(f.rfind(material, 0), 0u) << f;
            EXPECT_NE(f.find(picture), std::string::npos) << f;
        }
    }
}

TEST(FamilyTables, EveryBackgroundIsChosenInTheMenuAndShownOnThePlayScreen) {
    for (const Choice& c : choices(game::kBackgrounds.size())) {
        const char letter = game::kBackgrounds[c.row].letter;
        SCOPED_TRACE(std::string(1, letter) + (c.stored == -1 ? " by its button" : " stored"));
        GameHarness g;
        if (c.stored != -1) g.prefs.setInt("SelBackground", c.stored);
        ASSERT_TRUE(g.toMenu());
        const std::string button =
            "UIPanel/BackgroundGroup/" + game::BackgroundButton(static_cast<int>(c.row));
        if (c.stored == -1) {
            ASSERT_TRUE(g.shown(button));
            g.run(0.6f); // the menu's button lock
            g.tapControl(button);
            EXPECT_EQ(MenuScript::SelBackground, static_cast<int>(c.row));
        }
        EXPECT_TRUE(samePlace(g, "UIPanel/BackgroundGroup/PBS_SelectImg", button));
        g.run(0.6f);
        ASSERT_TRUE(g.toList());
        ASSERT_TRUE(g.toGame(0));
        const engine::Object* back = g.find("Background/play_back");
        ASSERT_NE(back, nullptr);
        const auto* sprite = back->get<engine::SpriteRenderer>();
        ASSERT_TRUE(sprite && sprite->picture);
        EXPECT_EQ(sprite->picture->path, std::string("PlayMenu/") + letter + "/play_back");
    }
}

} // namespace
