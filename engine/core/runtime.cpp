/*
 * Holds the scene's objects in one list in creation order and runs their components frame by
 * frame, putting off work that would disturb a running loop. destroy() only marks a subtree, and
 * flushDestroyed() removes it at the end of the frame or during a scene load. loadScene() likewise
 * only stores a name that applySceneLoad() acts on later. Template and scene builds hold back
 * onCreate through deferCreate_ and deferred_ until the tree is complete. frame() walks cached
 * component lists, which componentAttached() marks stale and flushDestroyed() trims.
 */
#include "engine/core/runtime.h"

#include <algorithm>
#include <utility>

namespace engine {

namespace {
Runtime* g_current = nullptr;

// Splits off the last segment of a path and returns it ("A/B//C/" gives "C" and leaves "A/B");
// empty when no segment is left.
std::string_view popSegment(std::string_view& path) {
    while (!path.empty() && path.back() == '/') path.remove_suffix(1);
    const size_t slash = path.rfind('/');
    // With no slash left the whole rest is the segment and the path becomes empty, so the next
    // call returns empty and ends a caller's loop.
    if (slash == std::string_view::npos) return std::exchange(path, std::string_view());
    const std::string_view seg = path.substr(slash + 1);
    path = path.substr(0, slash);
    return seg;
}

// Compares the lengths and the last letters first: most names differ there (the tiles' end in
// a digit), which spares a string comparison per object of a search.
bool named(const Object& o, std::string_view name) {
    return o.name.size() == name.size() && (name.empty() || o.name.back() == name.back()) &&
           o.name == name;
}
} // namespace

Runtime::Runtime(Prefs& prefs) : prefs_(prefs) {
    g_current = this;
}

Runtime::~Runtime() {
    // Components may look at other objects while they go; drop them before the objects.
    for (auto& o : objects_) o->components_.clear();
    objects_.clear();
    // A later runtime could be made at the same address, so caches keyed on address and version
    // need the version to move.
    ++componentChanges_;
    if (g_current == this) g_current = nullptr;
}

Runtime& Runtime::current() {
    return *g_current;
}

Object& Runtime::create(std::string name, Object* parent) {
    auto obj = std::make_shared<Object>(*this, std::move(name), nextId_++);
    Object& ref = *obj;
    objects_.push_back(std::move(obj));
    if (parent) ref.setParent(parent, false);
    return ref;
}

void Runtime::destroy(Object* obj) {
    if (!obj || obj->destroyPending_) return;
    obj->treeChanged();
    std::vector<Object*> stack{obj};
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        o->destroyPending_ = true;
        for (Object* c : o->children_) stack.push_back(c);
    }
    destroyQueued_ = true;
}

void Runtime::flushDestroyed() {
    if (!destroyQueued_) return;
    destroyQueued_ = false;
    ++componentChanges_;
    // With no component added since the passes were made, they stay as they are less the
    // components that go (what making them again would give), which spares a walk over every
    // object's components.
    if (!passesStale_) {
        // The passes hold raw pointers and this test follows them, so it must run before the loop
        // below frees the components.
        const auto going = [](Component* c) { return c->object_->destroyPending_; };
        std::erase_if(unstarted_, going);
        std::erase_if(updating_, going);
        std::erase_if(drawing_, going);
    }
    for (auto& o : objects_) {
        if (!o->destroyPending_) continue;
        // Only the top of a removed subtree needs unlinking: with A over B over C, destroying B
        // takes B out of A's children, while C's parent goes as well.
        if (o->parent_ && !o->parent_->destroyPending_) {
            auto& sib = o->parent_->children_;
            sib.erase(std::remove(sib.begin(), sib.end(), o.get()), sib.end());
            o->parent_->treeChanged();
        }
        o->components_.clear();
    }
    // Drop deferred creation calls of components that are gone.
    if (!deferred_.empty()) {
        deferred_.erase(std::remove_if(deferred_.begin(), deferred_.end(),
                                       [](Component* c) { return c->object_->destroyPending_; }),
                        deferred_.end());
    }
    objects_.erase(
        std::remove_if(objects_.begin(), objects_.end(),
                       [](const std::shared_ptr<Object>& o) { return o->destroyPending_; }),
        objects_.end());
}

Object* Runtime::find(std::string_view nameOrPath) const {
    if (nameOrPath.find('/') == std::string_view::npos) {
        for (auto& o : objects_)
            if (named(*o, nameOrPath) && !o->destroyPending_ && o->activeInHierarchy())
                return o.get();
        return nullptr;
    }
    // Matched from the end: the object's name, then its parents' names, nearest first.
    const bool anchored = nameOrPath.front() == '/';
    std::string_view parents = nameOrPath;
    const std::string_view leaf = popSegment(parents);
    if (leaf.empty()) return nullptr;
    for (auto& o : objects_) {
        if (!named(*o, leaf) || o->destroyPending_ || !o->activeInHierarchy()) continue;
        const Object* cur = o.get();
        bool ok = true;
        // Each candidate consumes its own copy. For "A/B/C" the leaf is "C" and this starts as
        // "A/B", giving "B" and then "A".
        std::string_view up = parents;
        for (std::string_view seg = popSegment(up); !seg.empty(); seg = popSegment(up)) {
            cur = cur->parent_;
            if (!cur || cur->name != seg) {
                ok = false;
                break;
            }
        }
        // cur now stands at the object matching the first segment, so "/A/B" accepts B only if A
        // has no parent.
        if (ok && anchored && cur->parent_) ok = false;
        if (ok) return o.get();
    }
    return nullptr;
}

std::vector<Object*> Runtime::objects() const {
    std::vector<Object*> out;
    out.reserve(objects_.size());
    for (auto& o : objects_) out.push_back(o.get());
    return out;
}

Object* Runtime::instantiate(const Template& t, Vec3 position, const Quat& rotation,
                             Object* parent) {
    // A counter, not a flag, because builds can nest; only the outermost one runs the deferred
    // calls.
    ++deferCreate_;
    Object& root = t.build(*this);
    if (parent) root.setParent(parent, false);
    root.setPosition(position);
    root.setRotation(rotation);
    if (--deferCreate_ == 0) {
        // The list is moved out first, since an onCreate may itself instantiate and fill deferred_
        // again.
        auto list = std::move(deferred_);
        deferred_.clear();
        for (Component* c : list) runCreate(c);
    }
    return &root;
}

Object* Runtime::instantiate(std::string_view templatePath, Vec3 position, const Quat& rotation,
                             Object* parent) {
    const Template* t = resources_.loadTemplate(templatePath);
    if (!t) {
        log_.error("instantiate: no template \"" + std::string(templatePath) + "\"");
        return nullptr;
    }
    return instantiate(*t, position, rotation, parent);
}

void Runtime::setHidden(bool hidden) {
    if (hidden == hidden_) return;
    hidden_ = hidden;
    for (Object* o : objects()) send(o, "OnApplicationPause", hidden ? 1 : 0);
}

int Runtime::send(Object* obj, std::string_view name, const Value& arg) {
    if (!obj || obj->destroyPending_ || !obj->activeInHierarchy()) return 0;
    int called = 0;
    // Index loop: a receiver may add components to the object.
    for (size_t i = 0; i < obj->components_.size(); ++i) {
        Component* c = obj->components_[i].get();
        if (!c->hasReceiver(name)) continue;
        if (c->receive(name, arg))
            ++called;
        else
            log_.error("message " + std::string(name) + ": receiver cannot take " + arg.describe());
    }
    return called;
}

void Runtime::registerScene(std::string name, std::function<void(Runtime&)> builder) {
    scenes_[std::move(name)] = std::move(builder);
}

bool Runtime::hasScene(std::string_view name) const {
    return scenes_.count(name) != 0;
}

void Runtime::loadScene(std::string name) {
    // The last request before the load wins, and an empty name means that none is pending.
    pendingScene_ = std::move(name);
}

void Runtime::applyPendingScene() {
    g_current = this;
    if (!pendingScene_.empty()) applySceneLoad();
}

void Runtime::applySceneLoad() {
    // The request is taken out before building, so a loadScene() made by the builder or an
    // onCreate is kept for a later check.
    std::string name = std::move(pendingScene_);
    pendingScene_.clear();
    auto it = scenes_.find(name);
    if (it == scenes_.end()) {
        log_.error("loadScene: no scene \"" + name + "\"");
        return;
    }
    // Everything not kept (roots marked to survive keep their children) goes now.
    for (auto& o : objects_) {
        const Object* root = o.get();
        while (root->parent_) root = root->parent_;
        // Marking leaves objects_ unchanged, so the loop may go on; objects already marked through
        // their parent return at once.
        if (!root->keepOnLoad_) destroy(o.get());
    }
    flushDestroyed();
    sceneName_ = name;
    ++sceneLoads_;
    ++deferCreate_;
    it->second(*this);
    if (--deferCreate_ == 0) {
        auto list = std::move(deferred_);
        deferred_.clear();
        for (Component* c : list) runCreate(c);
    }
}

void Runtime::componentAttached(Component* c) {
    passesStale_ = true;
    ++componentChanges_;
    if (deferCreate_ > 0)
        deferred_.push_back(c);
    else
        runCreate(c);
}

void Runtime::runCreate(Component* c) {
    // An object destroyed before its deferred call never gets onCreate, and frame() then skips its
    // components too.
    if (c->created_ || c->object_->destroyPending_) return;
    // Set before the call, so that re-entry cannot run onCreate twice.
    c->created_ = true;
    c->onCreate();
}

void Runtime::rebuildPasses() {
    passesStale_ = false;
    unstarted_.clear();
    updating_.clear();
    drawing_.clear();
    for (auto& o : objects_)
        for (auto& cp : o->components_) {
            Component* c = cp.get();
            if (!c->started_) unstarted_.push_back(c);
            if (c->updates_) updating_.push_back(c);
            if (c->draws_) drawing_.push_back(c);
        }
}

void Runtime::frame(float dt) {
    g_current = this;
    inFrame_ = true;
    // Catches a request made since the last frame's own check, such as one before the first frame.
    if (!pendingScene_.empty()) applySceneLoad();

    time_.deltaTime = dt;
    time_.time += dt;
    ++time_.frameCount;

    // Components added during the frame wait for the next one.
    if (passesStale_) rebuildPasses();

    // Tested again right before each call, because an earlier callback may have disabled the
    // component or destroyed its object.
    auto runnable = [](Component* c) {
        return c->created_ && c->enabled && !c->object_->destroyPending_ &&
               c->object_->activeInHierarchy();
    };
    if (!unstarted_.empty()) {
        // Chosen before any onStart runs: a component that another's onStart enables is not in
        // this list, so it starts in a later frame and gets no onUpdate until then.
        starting_.clear();
        for (Component* c : unstarted_)
            if (runnable(c)) starting_.push_back(c);
        for (Component* c : starting_) {
            if (!runnable(c)) continue;
            c->started_ = true;
            c->onStart();
        }
        // Those that could not run stay listed and are tried again next frame.
        std::erase_if(unstarted_, [](Component* c) { return c->started_; });
    }
    // Each pass drops the components whose call was the empty one.
    size_t kept = 0;
    for (Component* c : updating_) {
        if (c->started_ && runnable(c)) c->onUpdate();
        // Compacts in place; kept never passes the read position. If the second of three turns out
        // empty, the third moves to slot 1 and the list shrinks to 2.
        if (c->updates_) updating_[kept++] = c;
    }
    updating_.resize(kept);
    kept = 0;
    for (Component* c : drawing_) {
        if (c->started_ && runnable(c)) c->onGui();
        if (c->draws_) drawing_[kept++] = c;
    }
    drawing_.resize(kept);

    flushDestroyed();
    // A further request made during this load waits for the next frame's start.
    if (!pendingScene_.empty()) applySceneLoad();
    input_.endFrame();
    inFrame_ = false;
    if (afterFrame) afterFrame(*this);
}

} // namespace engine
