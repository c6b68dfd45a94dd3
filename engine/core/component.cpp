/*
 * Keeps a component's named receivers and delivers messages to them. Each on...() call wraps a
 * typed function in one taking a Value and stores it with its argument kind; receive() checks that
 * kind before calling. A name has one receiver, so registering it again replaces the earlier one,
 * even of another kind.
 */
#include "engine/core/component.h"

#include "engine/core/object.h"

namespace engine {

Runtime& Component::runtime() const {
    return object_->runtime();
}

bool Component::hasReceiver(std::string_view name) const {
    return receivers_.find(std::string(name)) != receivers_.end();
}

// False also when no receiver has this name; hasReceiver() tells the two cases apart.
bool Component::receive(std::string_view name, const Value& arg) {
    auto it = receivers_.find(std::string(name));
    if (it == receivers_.end()) return false;
    const Receiver& r = it->second;
    switch (r.kind) {
    case ArgKind::None:
        break; // the argument is not wanted
    case ArgKind::Int:
        if (!arg.isInt()) return false;
        break;
    case ArgKind::Float:
        // Ints are accepted here, but a float is refused by an int receiver.
        if (!arg.isInt() && !arg.isFloat()) return false;
        break;
    case ArgKind::String:
        if (!arg.isString()) return false;
        break;
    }
    // Copy: the receiver may register or replace receivers while it runs.
    auto call = r.call;
    call(arg);
    return true;
}

void Component::on(std::string name, std::function<void()> fn) {
    receivers_[std::move(name)] = {ArgKind::None, [fn](const Value&) { fn(); }};
}
void Component::onInt(std::string name, std::function<void(int)> fn) {
    receivers_[std::move(name)] = {ArgKind::Int, [fn](const Value& v) { fn(v.asInt()); }};
}
void Component::onFloat(std::string name, std::function<void(float)> fn) {
    receivers_[std::move(name)] = {ArgKind::Float, [fn](const Value& v) { fn(v.asFloat()); }};
}
void Component::onString(std::string name, std::function<void(const std::string&)> fn) {
    receivers_[std::move(name)] = {ArgKind::String, [fn](const Value& v) { fn(v.asString()); }};
}

} // namespace engine
