// "MainGame": the play screen. The board on "Scripts" places its tiles under "MjMast" at the
// origin; "Main Camera" carries the camera rig, turning about a pivot at the stack's centre; a
// second camera follows it 100 units higher and draws only the bonus pictures over the view, so
// each picture appears where its pair was. The control panel runs along the top with the Home
// and Hint buttons in the lower corners, clear of the board in either orientation; the final
// panel shows the result with Home, Again and Next.
#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>

#include "content/board_fit.h"
#include "content/content.h"
#include "content/language_pictures.h"
#include "content/play_controls.h"
#include "content/ui_kit.h"
#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "engine/render/particles.h"
#include "engine/render/renderers.h"
#include "game/board/make_cube.h"
#include "game/play/play_notice.h"
#include "game/play/play_script.h"
#include "game/play/play_texts.h"
#include "game/startup/texts.h"
#include "game/view/camera_proc.h"

namespace content {

namespace {

using namespace engine;
using game::PlayScript;

constexpr int kBonusLayer = 5;

// Keeps its object at another object's position plus an offset, turned the same way. Runs in
// the drawing pass, after the camera rig has moved in the frame.
class Follow : public Component {
  public:
    ObjectRef leader;
    Vec3 offset{0.0f};
    void onGui() override {
        if (Object* l = leader.get()) {
            object().setPosition(l->position() + offset);
            object().setRotation(l->rotation());
            // Sees what the leader sees, so pictures stand where the tiles they belong to are.
            auto* mine = object().get<Camera>();
            auto* theirs = l->get<Camera>();
            if (mine && theirs) {
                mine->fieldOfView = theirs->fieldOfView;
                mine->referenceAspect = theirs->referenceAspect;
            }
        }
    }
};

Object& caption(Runtime& r, Object& bar, const std::string& name, const std::string& label,
                float x0, float x1) {
    Object& cell = r.create(name + "Cell", &bar);
    auto& ui = cell.add<UiRect>();
    ui.anchorMin = Vec2(x0, 0.0f);
    ui.anchorMax = Vec2(x1, 1.0f);
    ui.sizeDelta = Vec2(0.0f);
    Object& cap = rect(r, "Caption", &cell, Vec2(0.5f, 1.0f), Vec2(0, -6), Vec2(180, 26));
    cap.get<UiRect>()->pivot = Vec2(0.5f, 1.0f);
    text(cap, game::Tr(label.c_str()), 22, TextAnchor::MiddleCenter, Vec4(1.0f, 0.92f, 0.7f, 1.0f));
    return cell;
}

// Home and Hint stand in the lower corners; while the result shows, when a banner comes with
// it, they stand above the banner.
class CornerButtons : public Component {
  public:
    void onUpdate() override {
        Object* cv = found(canvas_, "Panel/Canvas");
        const Canvas* canvas = cv ? cv->get<Canvas>() : nullptr;
        if (!canvas) return;
        // The result is up while the play screen's final panel is shown.
        Object* gm = found(manager_, "GameManager");
        const PlayScript* play = gm ? gm->get<PlayScript>() : nullptr;
        const Object* finalPanel = play ? play->FinalPanelObj.get() : nullptr;
        const bool result = finalPanel && finalPanel->activeInHierarchy();
        const float y = result ? std::max(24.0f, bannerRoom(*canvas) + 8.0f) : 24.0f;
        for (Object* o : {found(home_, "Panel/Canvas/ControlPanel/Pbm_Home"),
                          found(hint_, "Panel/Canvas/ControlPanel/Pbm_Hint")})
            if (o) o->get<UiRect>()->anchoredPosition.y = y;
        // With no hint left the hint button and its count are dimmed (a press still answers).
        if (Object* hint = hint_.get()) {
            const Vec4 look =
                PlayScript::HintCount < 1 ? Vec4(0.45f, 0.45f, 0.45f, 0.75f) : Vec4(1);
            if (auto* img = hint->get<Image>()) img->color = look;
            if (Object* badge = hint->findChild("Badge"))
                badge->get<Image>()->color = Vec4(0.85f, 0.2f, 0.25f, 1.0f) * look;
        }
        // The start-view button: beside Home where the screen is wide, above it where the row
        // of small controls fills the bottom edge (portrait); gone with the result.
        if (Object* view = found(view_, "Panel/Canvas/ControlPanel/Pbm_View")) {
            view->setActive(!result);
            const Vec2 size = canvas->size();
            view->get<UiRect>()->anchoredPosition =
                size.y > size.x ? Vec2(36.0f, 152.0f) : Vec2(152.0f, 16.0f);
        }
    }

  private:
    // The object at a path, looked up again only once the one found before is gone (this runs
    // every frame).
    Object* found(ObjectRef& ref, const char* path) {
        Object* o = ref.get();
        if (!o && (o = runtime().find(path))) ref = o->ref();
        return o;
    }
    ObjectRef canvas_, home_, hint_, view_, manager_;
};

// The result panel's time, best score and "New best": filled once when the panel comes up, from
// the clock as it stopped and the level's record as the clear has just written it (in the
// drawing pass, so that the panel's first frame shows them).
class ResultDetails : public Component {
  public:
    void onGui() override {
        Object* gm = runtime().find("GameManager");
        const PlayScript* play = gm ? gm->get<PlayScript>() : nullptr;
        const Object* panel = play ? play->FinalPanelObj.get() : nullptr;
        if (!panel) return;
        if (!panel->activeInHierarchy()) {
            before_ = play->RecordScore; // the best before this game's clear is written
            filled_ = false;
            return;
        }
        if (filled_) return;
        filled_ = true;
        const int best = play->RecordScore; // read again after the write
        set("Panel/Canvas/FinalPanel/FinalTime", play->FinalTimeFormatted);
        set("Panel/Canvas/FinalPanel/FinalBest", best > 0 ? std::to_string(best) : "-");
        if (Object* o = runtime().find("Panel/Canvas/FinalPanel/FinalNewBest"))
            o->setActive(best > before_);
    }

  private:
    void set(const char* path, const std::string& value) {
        if (Object* o = runtime().find(path))
            if (auto* t = o->get<Text>()) t->text = value;
    }
    int before_ = 0;
    bool filled_ = false;
};

void buildControlPanel(Runtime& r, Object& canvasObj) {
    Object& cp = fill(r, "ControlPanel", &canvasObj);
    // The bar along the top with six captions and their values.
    Object& title = rect(r, "Title", &cp, Vec2(0.5f, 1.0f), Vec2(0, 0), Vec2(0, 86));
    auto* tr = title.get<UiRect>();
    tr->anchorMin = Vec2(0.0f, 1.0f);
    tr->anchorMax = Vec2(1.0f, 1.0f);
    tr->pivot = Vec2(0.5f, 1.0f);
    image(title, "PlayMenu/A/play_top", ImageFit::Stretch);
    struct Field {
        const char* text;
        const char* label;
    } const fields[] = {{"Text_Level", "Level"}, {"Text_Tile", "Tiles"}, {"Text_Time", "Time"},
                        {"Text_Score", "Score"}, {"Text_Best", "Best"},  {"Text_Wins", "Wins"}};
    for (int i = 0; i < 6; ++i) {
        Object& cell = caption(r, title, fields[i].text, fields[i].label, i / 6.0f, (i + 1) / 6.0f);
        // The value sits under its caption; the text objects are children of the control
        // panel so the screen finds them at their paths.
        Object& value = r.create(fields[i].text, &cp);
        auto& ui = value.add<UiRect>();
        ui.anchorMin = Vec2(i / 6.0f, 1.0f);
        ui.anchorMax = Vec2((i + 1) / 6.0f, 1.0f);
        ui.pivot = Vec2(0.5f, 1.0f);
        ui.anchoredPosition = Vec2(0, -32);
        ui.sizeDelta = Vec2(-8, 48);
        text(value, "", 36, TextAnchor::MiddleCenter);
        (void)cell;
    }
    Object& msg = rect(r, "Text_Message", &cp, Vec2(0.5f, 0.0f), Vec2(0, 20), Vec2(600, 40));
    msg.get<UiRect>()->pivot = Vec2(0.5f, 0.0f);
    text(msg, "", 26);

    // Home in the lower left corner, Hint with its count in the lower right.
    Object& home = rect(r, "Pbm_Home", &cp, Vec2(0.0f, 0.0f), Vec2(24, 24), Vec2(112, 112));
    button(home, "PlayMenu/A/pbp_home", call("GameManager", &PlayScript::OnButtonHome));
    Object& hint = rect(r, "Pbm_Hint", &cp, Vec2(1.0f, 0.0f), Vec2(-24, 24), Vec2(112, 112));
    // With no hint left a press says so (the notice over the top bar) instead of doing nothing.
    button(hint, "PlayMenu/A/pbp_hint", [] {
        Object* gm = engine::rt().find("GameManager");
        PlayScript* play = gm ? gm->get<PlayScript>() : nullptr;
        if (!play) return;
        if (PlayScript::HintCount < 1 && play->StartRunFlag && play->GameOverType == 0) {
            if (Object* n = engine::rt().find("Panel/Canvas/ControlPanel/Text_Notice"))
                if (auto* notice = n->get<game::PlayNotice>()) notice->Say(game::kTextNoHints);
            return;
        }
        play->OnButtonHint();
    });
    // The hints left, on a red badge at the button's corner.
    Object& badge = rect(r, "Badge", &hint, Vec2(1.0f, 1.0f), Vec2(6, 6), Vec2(48, 48));
    image(badge, "", ImageFit::Stretch).color = Vec4(0.85f, 0.2f, 0.25f, 1.0f);
    Object& count = rect(r, "Text", &hint, Vec2(1.0f, 1.0f), Vec2(6, 6), Vec2(48, 48));
    text(count, "", 30);
}

void buildFinalPanel(Runtime& r, Object& canvasObj) {
    Object& fp = fill(r, "FinalPanel", &canvasObj);
    image(fp, "", ImageFit::Stretch).color = Vec4(0.0f, 0.0f, 0.0f, 0.55f);
    Object& clear = rect(r, "ImageFinal", &fp, Vec2(0.5f, 0.5f), Vec2(0, 180), Vec2(540, 160));
    clear.get<UiRect>()->pivot = Vec2(0.5f);
    image(clear, "PlayMenu/A/done_clear");
    const Vec4 captionInk(1.0f, 0.92f, 0.7f, 1.0f);
    Object& scoreCap = rect(r, "ScoreCaption", &fp, Vec2(0.5f), Vec2(0, 72), Vec2(300, 40));
    scoreCap.get<UiRect>()->pivot = Vec2(0.5f);
    text(scoreCap, game::Tr("Score"), 32, TextAnchor::MiddleCenter, captionInk);
    Object& score = rect(r, "FinalText", &fp, Vec2(0.5f), Vec2(0, 16), Vec2(500, 76));
    score.get<UiRect>()->pivot = Vec2(0.5f);
    text(score, "", 72, TextAnchor::MiddleCenter, Vec4(1.0f, 0.95f, 0.5f, 1.0f));
    // Beside the score: "New best" when it beat the level's stored record.
    Object& newBest = rect(r, "FinalNewBest", &fp, Vec2(0.5f), Vec2(200, 72), Vec2(170, 40));
    newBest.get<UiRect>()->pivot = Vec2(0.5f);
    image(newBest, "", ImageFit::Stretch).color = Vec4(0.85f, 0.2f, 0.25f, 1.0f);
    text(fill(r, "Text", &newBest, 6, 2, 6, 2), game::Tr("New best"), 26, TextAnchor::MiddleCenter,
         Vec4(1.0f, 0.97f, 0.88f, 1.0f));
    // Under it the time of the clear and the level's best score, each after its caption.
    for (const auto& [name, caption, x] :
         {std::tuple{"FinalTime", "Time", -130.0f}, std::tuple{"FinalBest", "Best", 130.0f}}) {
        Object& cell =
            rect(r, std::string(name) + "Cell", &fp, Vec2(0.5f), Vec2(x, -52), Vec2(250, 44));
        cell.get<UiRect>()->pivot = Vec2(0.5f);
        Object& cap = rect(r, "Caption", &cell, Vec2(0.0f, 0.5f), Vec2(0, 0), Vec2(110, 44));
        text(cap, game::Tr(caption), 28, TextAnchor::MiddleRight, captionInk);
        Object& value = rect(r, name, &fp, Vec2(0.5f), Vec2(x + 60, -52), Vec2(130, 44));
        value.get<UiRect>()->pivot = Vec2(0.5f);
        text(value, "", 36, TextAnchor::MiddleLeft, Vec4(1.0f, 0.95f, 0.5f, 1.0f));
    }
    struct Btn {
        const char* name;
        const char* picture;
        float x;
        void (PlayScript::*f)();
    } const buttons[] = {{"Pbf_Home", "PlayMenu/A/done_home", -230, &PlayScript::OnButtonHome},
                         {"Pbf_Again", "PlayMenu/A/done_again", 0, &PlayScript::OnButtonAgain},
                         {"Pbf_Next", "PlayMenu/A/done_next", 230, &PlayScript::OnButtonNext}};
    for (const Btn& b : buttons) {
        Object& o = rect(r, b.name, &fp, Vec2(0.5f), Vec2(b.x, -150), Vec2(200, 90));
        o.get<UiRect>()->pivot = Vec2(0.5f);
        button(o, b.picture, call("GameManager", b.f));
    }
}

void build(Runtime& r) {
    useLanguagePictures(r);
    Object& mast = r.create("MjMast"); // at the origin, unrotated, unscaled
    (void)mast;
    r.create("Scripts").add<game::MakeCube>();

    Object& pivot = r.create("CameraPivot");
    pivot.localPosition = Vec3(0.0f, -0.25f, 0.4f);
    Object& camObj = r.create("Main Camera");
    auto& cam = camObj.add<Camera>();
    // Until the level is dealt: the largest level (37 columns, 20 rows) fits with room for the
    // panel on top, and on a portrait screen across its width. BoardFit then fits the view to
    // the level dealt.
    cam.fieldOfView = 26.0f;
    cam.referenceAspect = 1.25f;
    cam.cullingMask = ~(1u << kBonusLayer);
    cam.backgroundColor = Vec4(0.05f, 0.1f, 0.08f, 1.0f);
    camObj.add<game::CameraProc>().target = pivot.ref();
    camObj.add<BoardFit>();

    Object& bonusCam = r.create("Bonus Camera");
    auto& bc = bonusCam.add<Camera>();
    bc.fieldOfView = cam.fieldOfView;
    bc.referenceAspect = cam.referenceAspect;
    bc.depth = 1.0f;
    bc.clearFlags = ClearFlags::Depth;
    bc.cullingMask = 1u << kBonusLayer;
    auto& follow = bonusCam.add<Follow>();
    follow.leader = camObj.ref();
    follow.offset = Vec3(0.0f, 100.0f, 0.0f);

    Object& sun = r.create("Sun");
    sun.lookAt(Vec3(0.25f, -0.45f, 1.0f));
    auto& sl = sun.add<Light>();
    sl.intensity = 0.8f;
    sl.ambient = 0.5f;

    // The background far behind the stack, carried by the camera so that it covers the view
    // however the camera turns and tilts.
    Object& backRoot = r.create("Background", &camObj);
    Object& back = r.create("play_back", &backRoot);
    back.localPosition = Vec3(0.0f, 0.0f, 40.0f);
    auto& sprite = back.add<SpriteRenderer>();
    sprite.coverView = true;

    Object& panel = r.create("Panel");
    Object& cv = canvas(r, "Canvas", 0, &panel);
    buildControlPanel(r, cv);
    buildFinalPanel(r, cv);
    cv.add<CornerButtons>();
    cv.add<ResultDetails>();
    buildViewControls(r, *r.find("Panel/Canvas/ControlPanel"), camObj);
    layoutUi(r);

    auto& play = r.create("GameManager").add<PlayScript>();
    play._camPlayer = camObj.ref();
    play.skin.fontSize = 26.0f;
    buildPlayControls(r); // undo, restart, pause, sound; the saved game
}

// Keeps a bonus picture whole on screen: the picture object stands where the pair was, and
// its drawn quad (a child) slides sideways, and shrinks on a narrow screen, so that a pair at
// the edge of the board does not cut its picture off.
class KeepInView : public Component {
  public:
    Vec2 size{2.2f, 0.66f}; // world units, when the screen has room

    void onGui() override {
        Object* parent = object().parent();
        if (!camera_.get())
            if (Object* o = runtime().find("Bonus Camera")) camera_ = o->ref();
        Object* camObj = camera_.get();
        auto* cam = camObj ? camObj->get<Camera>() : nullptr;
        auto* sprite = object().get<SpriteRenderer>();
        if (!parent || !cam || !sprite) return;
        const Camera::ScreenProjector screen = cam->screenProjector();
        const Vec3 at = parent->position();
        const Vec3 s = screen(at);
        const Camera::PixelRect view = screen.rect;
        if (s.z <= 0.01f || view.h <= 0.0f) return;
        const float perUnit =
            view.h / (2.0f * s.z * std::tan(glm::radians(cam->effectiveFieldOfView()) * 0.5f));
        const float margin = 0.02f * view.w;
        const float scale = std::min(1.0f, (view.w - 2.0f * margin) / (size.x * perUnit));
        sprite->size = size * scale;
        const float half = 0.5f * size.x * scale * perUnit;
        const float want = std::clamp(s.x, view.x + margin + half, view.x + view.w - margin - half);
        // The camera's right in the world, as the screen sees it.
        Vec3 right = camObj->right();
        if (screen(at + right * 0.1f).x < s.x) right = -right;
        object().setPosition(at + right * ((want - s.x) / perUnit));
    }

  private:
    ObjectRef camera_;
};

// A bonus picture: a billboard on the bonus layer, drawn by a child kept on screen.
Object& bonusPicture(Runtime& r, const std::string& path) {
    Object& o = r.create(path.substr(path.find('/') + 1));
    o.layer = kBonusLayer;
    Object& quad = r.create("Picture", &o);
    quad.layer = kBonusLayer;
    auto& s = quad.add<SpriteRenderer>();
    s.picture = r.resources().loadPicture(path);
    s.size = Vec2(2.2f, 0.66f);
    s.sortingOrder = 10;
    quad.add<KeepInView>().size = s.size;
    return o;
}

// The final panel's confetti: a burst of stars and sparks, thrown up and falling.
Object& finalEffect(Runtime& r) {
    Object& o = r.create("MyParticlesOneTimeD1");
    auto& p = o.add<ParticleBurst>();
    p.count = 60;
    p.lifetime = 2.2f;
    p.speedMin = 0.6f;
    p.speedMax = 1.6f;
    p.direction = Vec3(0.0f, 1.0f, -0.3f);
    p.spread = 70.0f;
    p.sizeStart = 0.09f;
    p.sizeEnd = 0.03f;
    p.colorStart = Vec4(1.0f, 0.85f, 0.35f, 1.0f);
    p.colorEnd = Vec4(1.0f, 0.4f, 0.6f, 0.0f);
    p.gravity = Vec3(0.0f, -1.2f, 0.0f);
    p.loop = true;
    p.interval = 1.4f;
    p.picture = r.resources().loadPicture("Effects/star");
    return o;
}

} // namespace

void registerMainGameScene(Runtime& rt) {
    rt.registerScene("MainGame", build);
    for (const char* path : {"Bonus/pb_combox3", "Bonus/pb_combox4", "Bonus/pb_combox5",
                             "Bonus/pb_perfect", "Bonus/pb_excellent"}) {
        const std::string p = path;
        rt.resources().addTemplate(p, [p](Runtime& r) -> Object& { return bonusPicture(r, p); });
    }
    rt.resources().addTemplate("MyParticles/MyParticlesOneTimeD1", finalEffect);
    // The game-over caption that result-text components of a scene may lower into place.
    rt.resources().addTemplate("Text/text_gameover", [](Runtime& r) -> Object& {
        Object& o = r.create("text_gameover");
        auto& s = o.add<SpriteRenderer>();
        s.picture = r.resources().loadPicture("Text/text_gameover");
        s.size = Vec2(4.0f, 1.0f);
        return o;
    });
}

} // namespace content
