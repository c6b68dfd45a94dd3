/*
 * Moves result captions frame by frame after a string message has created them; the text carried
 * by the message is ignored. In TextProc a message makes a caption from a template and keeps a
 * reference to it, and onUpdate moves the captions that still exist, with a clock that runs only
 * while a new-record caption does. In FinalProc, CreateGameOver uses the rotation set by
 * CreateFinalTime, so that message has to come first for a turned picture; a flag then lets
 * onUpdate lower it.
 */
#include "game/effects/text_proc.h"

#include "engine/core/runtime.h"
#include "engine/render/renderers.h"

namespace game {

using engine::Vec3;

// --- TextProc ------------------------------------------------------------------------------

TextProc::TextProc() {
    onString("CreateNewRecord", [this](const std::string& s) { CreateNewRecord(s); });
    onString("CreateGameOver", [this](const std::string& s) { CreateGameOver(s); });
    onString("DestroyGameOver", [this](const std::string& s) { DestroyGameOver(s); });
}

void TextProc::onCreate() {
    NewRecordCurrentTime = 0.0f;
}

void TextProc::CreateNewRecord(const std::string&) {
    runtime().log().write("Create new record text!\n");
    if (NewRecordObj)
        childNewRecordObj =
            runtime().instantiate(*NewRecordObj, NewRecordObjStartPosition, engine::kIdentity);
}

void TextProc::CreateGameOver(const std::string&) {
    runtime().log().write("Create game over!\n");
    if (GemaOverObj)
        childGemaOverObj =
            runtime().instantiate(*GemaOverObj, GemaOverObjStartPosition, engine::kIdentity);
}

void TextProc::DestroyGameOver(const std::string&) {
    if (engine::Object* o = childGemaOverObj.get()) runtime().destroy(o);
}

void TextProc::onUpdate() {
    const float dt = runtime().time().deltaTime;
    // A reference can still lead to an object already marked for destruction, so that is tested
    // before it is moved or destroyed again.
    if (engine::Object* rec = childNewRecordObj.get(); rec && !rec->destroyPending()) {
        NewRecordCurrentTime += dt;
        const float t = NewRecordCurrentTime;
        if (t < 1.0f) {
            runtime().log().write("p1!\n");
            // The speed is added with its own sign, so it must be negative for the caption to come
            // down; the first frame at or below the end height snaps it there.
            if (rec->position().y > NewRecordObjEndPosition.y)
                rec->translate(Vec3(0.0f, NewRecordObjSpeed.y * dt, 0.0f));
            else
                rec->setPosition(NewRecordObjEndPosition);
        } else if (t <= 3.0f) {
            // resting
        } else if (t <= 5.5f) {
            runtime().log().write("p2!\n");
            // The reversed sign sends the caption back the way it came: a y speed of -10 lifts it
            // about 25 units in these 2.5 seconds.
            rec->translate(Vec3(0.0f, -NewRecordObjSpeed.y * dt, 0.0f));
        } else {
            runtime().log().write("p3!\n");
            runtime().destroy(rec);
        }
    }
    if (engine::Object* over = childGemaOverObj.get(); over && !over->destroyPending()) {
        if (over->position().y > GemaOverObjEndPosition.y)
            over->translate(Vec3(GemaOverObjSpeed.x * dt, GemaOverObjSpeed.y * dt, 0.0f));
        else
            over->setPosition(GemaOverObjEndPosition);
    }
}

// --- FinalProc -----------------------------------------------------------------------------

FinalProc::FinalProc() {
    onString("CreateGameOver", [this](const std::string& s) { CreateGameOver(s); });
    onString("CreateFinalTime", [this](const std::string& s) { CreateFinalTime(s); });
}

void FinalProc::onCreate() {
    for (auto& r : resobj) r.reset();
    StartGameOverAni = false;
}

void FinalProc::CreateGameOver(const std::string&) {
    engine::Object* o =
        runtime().instantiate("Text/text_gameover", Vec3(0.0f, 7.0f, -4.9f), quatAng);
    if (!o) return;
    resobj[0] = o;
    const engine::Vec4 halfWhite(1.0f, 1.0f, 1.0f, 0.5f);
    if (auto* mr = o->getInChildren<engine::MeshRenderer>()) mr->color = halfWhite;
    if (auto* sr = o->getInChildren<engine::SpriteRenderer>()) sr->color = halfWhite;
    StartGameOverAni = true;
}

void FinalProc::CreateFinalTime(const std::string&) {
    if (engine::Object* e = Explosion.get()) {
        e->setPosition(Vec3(0.0f));
        e->setActive(true);
        runtime().send(e, "Play");
    }
    quatAng = engine::fromEuler(-90.0f, 180.0f, 0.0f);
}

void FinalProc::onUpdate() {
    if (!StartGameOverAni) return;
    engine::Object* o = resobj[0].get();
    if (!o) return;
    // The fall from 7 at 10 units a second takes about 0.7 seconds; a last step that ends below 0
    // is corrected in the next frame.
    if (o->position().y > 0.0f) {
        o->translate(Vec3(0.0f, -10.0f * runtime().time().deltaTime, 0.0f));
    } else {
        Vec3 p = o->position();
        p.y = 0.0f;
        o->setPosition(p);
    }
}

} // namespace game
