// Result captions made in a scene: TextProc slides a new-record caption in, holds it and slides
// it out, and lowers a game-over caption into place; FinalProc lowers a game-over picture into
// place. Their creation operations are entry points for the scene (messages of the same name).
#pragma once

#include <array>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/math.h"

namespace engine {
struct Template;
}

namespace game {

class TextProc : public engine::Component {
  public:
    TextProc();

    engine::Vec2 NewRecordObjSpeed{10.0f, 10.0f}; // only y is used
    const engine::Template* NewRecordObj = nullptr;
    engine::Vec3 NewRecordObjStartPosition{0.0f};
    engine::Vec3 NewRecordObjEndPosition{0.0f};
    engine::ObjectRef childNewRecordObj;
    engine::Vec2 GemaOverObjSpeed{10.0f, 10.0f};
    const engine::Template* GemaOverObj = nullptr;
    engine::Vec3 GemaOverObjStartPosition{0.0f};
    engine::Vec3 GemaOverObjEndPosition{0.0f};
    engine::ObjectRef childGemaOverObj;
    float NewRecordCurrentTime = 0.0f;

    void onCreate() override;
    void onUpdate() override;

    void CreateNewRecord(const std::string& sDir);
    void CreateGameOver(const std::string& sDir);
    void DestroyGameOver(const std::string& sDir);
};

class FinalProc : public engine::Component {
  public:
    FinalProc();

    std::array<engine::ObjectRef, 8> resobj; // only element 0 is used
    engine::Quat quatAng = engine::kIdentity;
    bool StartGameOverAni = false;
    // The scene's explosion effect; CreateFinalTime sets it off at the origin.
    engine::ObjectRef Explosion;

    void onCreate() override;
    void onUpdate() override;

    void CreateGameOver(const std::string& str);
    void CreateFinalTime(const std::string& str);
};

} // namespace game
