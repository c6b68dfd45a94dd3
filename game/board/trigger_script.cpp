#include "game/board/trigger_script.h"

#include <string>

#include "engine/core/object.h"
#include "engine/core/runtime.h"

namespace game {

int TriggerScript::OverlapCount = 0;

namespace {
// The text form of an object in the log: its name and its kind.
std::string Describe(const engine::Object& o) {
    return o.name + " (Object)";
}
} // namespace

void TriggerScript::onCreate() {
    ErrorCount = 0;
    OverlapCount = 0;
}

void TriggerScript::OnTriggerEnter(engine::Object&) {
    runtime().log().write("zOnTr...");
}

void TriggerScript::OnTriggerStay(engine::Object& other) {
    runtime().log().write("zOnTrOnTriggerStay" + Describe(other));
}

void TriggerScript::OnCollisionEnter(engine::Object& other) {
    runtime().log().write("zOnTr...");
    runtime().log().write("zOnCollisionEnter " + other.name);
}

void TriggerScript::CreateMaskCube(int) {}

} // namespace game
