#include "content/content.h"
#include "content/language_pictures.h"
#include "content/ui_kit.h"
#include "engine/core/runtime.h"
#include "engine/prefs/prefs.h"
#include "engine/render/camera.h"
#include "game/backgrounds.h"
#include "game/board/board_query.h"
#include "game/startup/start_script.h"

namespace content {

using namespace engine;

namespace {

// The title in the player's language over the stored background while the start scene
// counts down, so the game opens on its own picture rather than a black screen.
class SplashTitle : public Component {
  public:
    void onStart() override {
        const bool chinese = game::StartScript::Langauge == "Chinese";
        if (Object* o = runtime().find("Splash/title_en")) o->setActive(!chinese);
        if (Object* o = runtime().find("Splash/title_zh")) o->setActive(chinese);
    }
};

void buildSplash(Runtime& r) {
    Object& cam = r.create("Splash Camera");
    cam.localPosition = Vec3(0.0f, 0.0f, -10.0f);
    cam.add<Camera>();
    const char bg = game::BackgroundLetter(r.prefs().getInt("SelBackground"));
    Object& back = backdrop(r, std::string("PlayMenu/") + bg + "/play_back", 40.0f);
    back.localPosition += cam.localPosition;

    Object& cv = canvas(r, "Splash");
    for (const char* name : {"title_en", "title_zh"})
        image(rect(r, name, &cv, Vec2(0.5f), Vec2(0), Vec2(700, 171)), std::string("Menu/") + name);
    cv.add<SplashTitle>();
    layoutUi(r);
}

} // namespace

void registerStartScene(Runtime& rt) {
    rt.registerScene(kStartScene, [](Runtime& r) {
        r.create("StartScript").add<game::StartScript>();
        useLanguagePictures(r);
        buildSplash(r);
    });
}

} // namespace content
