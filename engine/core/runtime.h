// The runtime: owns the scene objects and runs the frame loop.
//
// One frame, frame(dt):
//   1. a pending scene load is carried out (only before the first frame);
//   2. onStart for every component that has not started yet;
//   3. onUpdate for every enabled component of an active object;
//   4. onGui (the drawing pass) for the same;
//   5. objects destroyed during the frame are removed, then a requested scene load happens;
//   6. the per-frame input edges are cleared.
// Components created during a frame get onCreate at once (a template's or scene's components
// after the whole tree is built, so that they can find each other), onStart before their first
// onUpdate in a following frame.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "engine/core/system.h"
#include "engine/core/time.h"
#include "engine/core/value.h"
#include "engine/input/input.h"

namespace engine {

class Prefs;

struct Screen {
    int width = 1280; // pixels
    int height = 720;
    float pixelRatio = 1.0f; // device pixels per CSS pixel (web) or per point (desktop)
};

class Runtime {
  public:
    explicit Runtime(Prefs& prefs);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The runtime whose frame is running (or the last one made); the game's components use it.
    static Runtime& current();

    // --- objects ---
    Object& create(std::string name, Object* parent = nullptr);
    // Destroys the object and its children at the end of the frame.
    void destroy(Object* obj);
    // The first active object with this name, or matching this path ("A/B/C" ends in an
    // object C under B under A; a leading '/' anchors A at the root). nullptr if none.
    Object* find(std::string_view nameOrPath) const;
    // Every live object, in creation order.
    std::vector<Object*> objects() const;
    // Calls f(Object&) for each of them without making the list: f must neither create nor
    // remove objects.
    template <class F> void forEachObject(F&& f) const {
        for (const auto& o : objects_) f(*o);
    }
    size_t objectCount() const { return objects_.size(); }
    // A number that changes whenever a component is added anywhere, objects are removed or a
    // runtime goes: a list of objects picked by their components stays good while it is the
    // same (the list of live objects keeps its order otherwise, new ones coming last).
    static unsigned long long componentsVersion() { return componentChanges_; }

    // Instantiates a template at a world position and rotation, optionally under a parent.
    Object* instantiate(const Template& t, Vec3 position, const Quat& rotation,
                        Object* parent = nullptr);
    Object* instantiate(std::string_view templatePath, Vec3 position, const Quat& rotation,
                        Object* parent = nullptr);

    // --- messages ---
    // Calls every enabled component of `obj` that has a receiver `name`. Nobody receiving is no
    // error. Returns the number of receivers called.
    int send(Object* obj, std::string_view name, const Value& arg = Value());

    // --- scenes ---
    void registerScene(std::string name, std::function<void(Runtime&)> builder);
    bool hasScene(std::string_view name) const;
    // Loads between frames: at the end of the current frame (or before the first one).
    void loadScene(std::string name);
    // Builds the scene asked for now rather than at the next frame's start (so that a window
    // can read the first frame's pictures before it opens).
    void applyPendingScene();
    const std::string& sceneName() const { return sceneName_; }
    int sceneLoads() const { return sceneLoads_; }

    // --- the frame loop ---
    void frame(float dt);
    void quit() { quit_ = true; }
    bool quitRequested() const { return quit_; }
    bool inFrame() const { return inFrame_; }
    // The platform says when the game can no longer be seen (page hidden, window minimised or
    // closed) and when it can again: every active object gets "OnApplicationPause" at once,
    // 1 when hidden, 0 when shown.
    void setHidden(bool hidden);
    bool hidden() const { return hidden_; }

    // --- services ---
    Resources& resources() { return resources_; }
    Time& time() { return time_; }
    Input& input() { return input_; }
    Random& random() { return random_; }
    Log& log() { return log_; }
    Prefs& prefs() { return prefs_; }
    SystemInfo& system() { return system_; }
    Screen& screen() { return screen_; }

    // Called after every frame, e.g. by a renderer or a test (the frame's objects are final).
    std::function<void(Runtime&)> afterFrame;

  private:
    friend class Object;
    void componentAttached(Component* c);
    void runCreate(Component* c);
    void flushDestroyed();
    void applySceneLoad();

    Prefs& prefs_;
    Resources resources_;
    Time time_;
    Input input_;
    Random random_;
    Log log_;
    SystemInfo system_;
    Screen screen_;

    std::vector<std::shared_ptr<Object>> objects_;
    unsigned long long nextId_ = 1;
    static inline unsigned long long componentChanges_ = 1;
    // The frame's passes: components in the order of their objects and their own order, as
    // they stood at the start of the frame. Rebuilt when a component has been attached since;
    // between rebuilds, started components leave `unstarted_`, those whose frame or drawing
    // call turned out empty leave `updating_` or `drawing_`, and removed objects' leave all.
    bool passesStale_ = true;
    std::vector<Component*> unstarted_, updating_, drawing_, starting_;
    void rebuildPasses();
    int deferCreate_ = 0;
    std::vector<Component*> deferred_;
    bool destroyQueued_ = false;

    std::map<std::string, std::function<void(Runtime&)>, std::less<>> scenes_;
    std::string pendingScene_;
    std::string sceneName_;
    int sceneLoads_ = 0;
    bool quit_ = false;
    bool inFrame_ = false;
    bool hidden_ = false;
};

// Shorthands for the running runtime.
inline Runtime& rt() {
    return Runtime::current();
}

} // namespace engine
