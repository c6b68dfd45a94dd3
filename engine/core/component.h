// Components: the game's logic, attached to scene objects.
//
// The runtime calls each component once when it is created (onCreate), once just before its
// first frame (onStart), once per frame (onUpdate) and once per drawing pass of the on-screen
// controls (onGui), which runs after every component's frame call. Components receive named
// messages through receivers they register with on().
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/value.h"

namespace engine {

class Object;
class Runtime;

class Component {
  public:
    virtual ~Component() = default;
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    virtual void onCreate() {}
    virtual void onStart() {}
    // The empty frame and drawing calls note that the class has nothing to do there, and the
    // runtime stops calling them (an override should not call these).
    virtual void onUpdate() { updates_ = false; }
    virtual void onGui() { draws_ = false; }

    Object& object() const { return *object_; }
    Runtime& runtime() const;

    bool enabled = true;

    // Message dispatch (used by Runtime::send).
    bool hasReceiver(std::string_view name) const;
    // Returns false when the receiver exists but cannot take this kind of argument.
    bool receive(std::string_view name, const Value& arg);

  protected:
    // Receivers: by argument kind. An int message reaches a float receiver as a float.
    void on(std::string name, std::function<void()> fn);
    void onInt(std::string name, std::function<void(int)> fn);
    void onFloat(std::string name, std::function<void(float)> fn);
    void onString(std::string name, std::function<void(const std::string&)> fn);

  private:
    friend class Object;
    friend class Runtime;
    enum class ArgKind { None, Int, Float, String };
    struct Receiver {
        ArgKind kind;
        std::function<void(const Value&)> call;
    };
    Object* object_ = nullptr;
    bool created_ = false;
    bool started_ = false;
    bool updates_ = true; // onUpdate is the class's own (until called, assumed so)
    bool draws_ = true;   // the same for onGui
    std::unordered_map<std::string, Receiver> receivers_;
};

} // namespace engine
