// TriggerScript: an overlap probe that scene content may carry. It only writes contact lines
// to the debug log; its counters are never raised and nothing reads them. The engine does no
// physics stepping, so the contact handlers are plain methods taking the other object.
#pragma once

#include "engine/core/component.h"

namespace engine {
class Object;
}

namespace game {

class TriggerScript : public engine::Component {
  public:
    static int OverlapCount;
    int ErrorCount = 0;

    void onCreate() override;

    // Another collider enters the trigger.
    void OnTriggerEnter(engine::Object& other);
    // Another collider stays in the trigger (every physics step).
    void OnTriggerStay(engine::Object& other);
    // A collision with this object begins.
    void OnCollisionEnter(engine::Object& other);
    void CreateMaskCube(int res);
};

} // namespace game
