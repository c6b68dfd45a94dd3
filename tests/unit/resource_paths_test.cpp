// Every template, material and picture path the game loads resolves, and every picture the
// game knows has its baked file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "content/content.h"
#include "engine/core/runtime.h"
#include "engine/prefs/prefs.h"
#include "game/board/make_cube.h"
#include "game/menu/menu_ani_proc.h"

namespace {

// Guards the link between the names the game asks for and the content that is registered. SetUp
// registers all content in a fresh Runtime; one test then looks up listed and table-built paths
// through rt.resources(), and the other walks the registered pictures and checks for their files
// on disk. The path lists are written out here, so a path newly used by the game is covered only
// once it is added to them or to one of the game's name tables.
class ResourcePathsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        rt.log().echo = false;
        content::registerAll(rt);
    }
    engine::MemoryPrefs prefs;
    // Takes prefs in its constructor, so prefs has to be declared first.
    engine::Runtime rt{prefs};
};

TEST_F(ResourcePathsTest, EveryPathTheGameLoadsResolves) {
    std::vector<std::string> templates = {"Mjbox/MjBox_Space",
                                          "MjBox/MjboxMask",
                                          "MjBox/MjboxHint",
                                          "Playing/MySelectedWave",
                                          "MyParticles/MyParticlesOneTimeD1",
                                          "SimpleBox/MjBoxC_Simple",
                                          "Text/text_gameover",
                                          "Bonus/pb_combox3",
                                          "Bonus/pb_combox4",
                                          "Bonus/pb_combox5",
                                          "Bonus/pb_perfect",
                                          "Bonus/pb_excellent"};
    // The table holds bare names; the folder is put in front here.
    for (const std::string& n : game::MenuAniProc::TabDefName) templates.push_back("MjBox/" + n);
    for (const std::string& t : templates) EXPECT_TRUE(rt.resources().hasTemplate(t)) << t;

    // The mahjong and summer tables are read through this object, while the animal table is read
    // through the class.
    game::MakeCube names; // the face tables of the three styles
    std::vector<std::string> materials = {
        "Cells/MjCubeD/MyMj-NormalWhite", "Cells/MjCubeD/MyMj-NormalGreen",
        "Cells/MjCubeD/MyMj-DarkWhite", "Cells/MjCubeD/MyMj-DarkGreen"};
    // 34 faces in two looks and three styles give 204 paths, 208 with the four body materials.
    for (int i = 0; i < 34; ++i) {
        for (const char* look : {"Materials/", "DarkMaterials/"}) {
            materials.push_back(std::string("Cells/MjCubeD/") + look +
                                names.TabDefMaterialsMahjongName[i]);
            materials.push_back(std::string("Cells/SummerD/") + look +
                                names.TabDefMaterialsSummerName[i]);
            materials.push_back(std::string("Cells/AnimalD/") + look +
                                game::MakeCube::TabDefMaterialsAnimalName[i]);
        }
    }
    for (const std::string& m : materials) {
        auto mat = rt.resources().loadMaterial(m);
        // Has to stop the test on failure, because mat is dereferenced just below.
        ASSERT_NE(mat, nullptr) << m;
        // Also matches "DarkMaterials/", so faces of both looks need a picture. The four body
        // materials have no such folder in their path and are exempt.
        if (m.find("Materials/") != std::string::npos) {
            EXPECT_NE(mat->picture, nullptr) << m;
        }
    }

    std::vector<std::string> pictures;
    // Five backgrounds with eight pictures each, 40 paths such as "PlayMenu/A/play_back".
    for (const char* bg : {"A", "B", "C", "D", "E"})
        for (const char* p : {"/play_back", "/play_top", "/pbp_hint", "/pbp_home", "/done_clear",
                              "/done_home", "/done_again", "/done_next"})
            pictures.push_back(std::string("PlayMenu/") + bg + p);
    for (const char* p :
         {"Menu/title_en",       "Menu/title_zh",     "Menu/HelpDialog_en", "Menu/HelpDialog_zh",
          "Menu/PBS_Mahjong",    "Menu/PBS_Animal",   "Menu/PBS_Summer",    "Menu/PBS_SelectImg",
          "Menu/PBB_BgA",        "Menu/PBB_BgE",      "Menu/pb_play",       "Menu/pb_help",
          "LevelList/pb_ff",     "LevelList/pb_left", "LevelList/pb_right", "LevelList/pb_fw",
          "LevelList/pb_random", "LevelList/pb_home", "LevelList/pb_view",  "LevelList/slot_frame",
          "LevelList/head1",     "Fonts/ui",          "Effects/spark",      "Effects/star",
          "Text/text_gameover"})
        pictures.push_back(p);
    // A missing picture does not end the loop, so one run names all that are missing.
    for (const std::string& p : pictures) EXPECT_NE(rt.resources().loadPicture(p), nullptr) << p;
}

#ifdef TS_ASSETS_DIR
// Compiled only when the build defines TS_ASSETS_DIR, the folder that each picture's file name is
// relative to.
TEST_F(ResourcePathsTest, EveryKnownPictureHasItsBakedFile) {
    int files = 0;
    rt.resources().forEachPicture([&](const engine::Picture& p) {
        EXPECT_TRUE(std::filesystem::exists(std::string(TS_ASSETS_DIR) + "/" + p.file))
            << p.path << " -> " << p.file;
        ++files;
    });
    // With nothing registered the callback would never run and the test would pass without
    // checking anything; this lower bound prevents that.
    EXPECT_GT(files, 100);
}
#endif

} // namespace
