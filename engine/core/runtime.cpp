#include "engine/core/runtime.h"

#include <algorithm>

namespace engine {

namespace {
Runtime* g_current = nullptr;

std::vector<std::string_view> splitPath(std::string_view path) {
    std::vector<std::string_view> out;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view seg = path.substr(0, slash);
        if (!seg.empty()) out.push_back(seg);
        if (slash == std::string_view::npos) break;
        path = path.substr(slash + 1);
    }
    return out;
}
} // namespace

Runtime::Runtime(Prefs& prefs) : prefs_(prefs) {
    g_current = this;
}

Runtime::~Runtime() {
    // Components may look at other objects while they go; drop them before the objects.
    for (auto& o : objects_) o->components_.clear();
    objects_.clear();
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
    for (auto& o : objects_) {
        if (!o->destroyPending_) continue;
        if (o->parent_ && !o->parent_->destroyPending_) {
            auto& sib = o->parent_->children_;
            sib.erase(std::remove(sib.begin(), sib.end(), o.get()), sib.end());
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
            if (!o->destroyPending_ && o->name == nameOrPath && o->activeInHierarchy())
                return o.get();
        return nullptr;
    }
    const bool anchored = nameOrPath.front() == '/';
    const auto segs = splitPath(nameOrPath);
    if (segs.empty()) return nullptr;
    for (auto& o : objects_) {
        if (o->destroyPending_ || o->name != segs.back() || !o->activeInHierarchy()) continue;
        const Object* cur = o.get();
        bool ok = true;
        for (size_t i = segs.size() - 1; i-- > 0;) {
            cur = cur->parent_;
            if (!cur || cur->name != segs[i]) {
                ok = false;
                break;
            }
        }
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
    ++deferCreate_;
    Object& root = t.build(*this);
    if (parent) root.setParent(parent, false);
    root.setPosition(position);
    root.setRotation(rotation);
    if (--deferCreate_ == 0) {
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
    pendingScene_ = std::move(name);
}

void Runtime::applyPendingScene() {
    g_current = this;
    if (!pendingScene_.empty()) applySceneLoad();
}

void Runtime::applySceneLoad() {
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
    if (deferCreate_ > 0)
        deferred_.push_back(c);
    else
        runCreate(c);
}

void Runtime::runCreate(Component* c) {
    if (c->created_ || c->object_->destroyPending_) return;
    c->created_ = true;
    c->onCreate();
}

void Runtime::frame(float dt) {
    g_current = this;
    inFrame_ = true;
    if (!pendingScene_.empty()) applySceneLoad();

    time_.deltaTime = dt;
    time_.time += dt;
    ++time_.frameCount;

    // Snapshot: components added during the frame wait for the next one.
    std::vector<Component*> live;
    live.reserve(objects_.size() * 2);
    for (auto& o : objects_)
        for (auto& c : o->components_) live.push_back(c.get());

    auto runnable = [](Component* c) {
        return c->created_ && c->enabled && !c->object_->destroyPending_ &&
               c->object_->activeInHierarchy();
    };
    std::vector<Component*> starting;
    for (Component* c : live)
        if (!c->started_ && runnable(c)) starting.push_back(c);
    for (Component* c : starting) {
        if (!runnable(c)) continue;
        c->started_ = true;
        c->onStart();
    }
    for (Component* c : live)
        if (c->started_ && runnable(c)) c->onUpdate();
    for (Component* c : live)
        if (c->started_ && runnable(c)) c->onGui();

    flushDestroyed();
    if (!pendingScene_.empty()) applySceneLoad();
    input_.endFrame();
    inFrame_ = false;
    if (afterFrame) afterFrame(*this);
}

} // namespace engine
