// Scene objects: a name, an active flag, a render layer, a transform in a hierarchy and a list
// of components. Objects are owned by the Runtime; hold them across frames only through
// ObjectRef, which reads as gone once the object has been destroyed.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {

class Object;
class Runtime;

// Weak handle to a scene object. The weak pointer says whether the object is still there; the
// plain one is the answer while it is (cheaper than locking the weak pointer on every read:
// the game reads handles to its tiles many times a frame).
class ObjectRef {
  public:
    ObjectRef() = default;
    ObjectRef(Object* obj);
    Object* get() const { return ptr_.expired() ? nullptr : obj_; }
    Object* operator->() const { return get(); }
    explicit operator bool() const { return !ptr_.expired(); }
    bool operator==(const ObjectRef& o) const { return get() == o.get(); }
    void reset() {
        ptr_.reset();
        obj_ = nullptr;
    }

  private:
    std::weak_ptr<Object> ptr_;
    Object* obj_ = nullptr;
};

enum class Space { Self, World };

class Object : public std::enable_shared_from_this<Object> {
  public:
    Object(Runtime& rt, std::string name, unsigned long long id);
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::string name;
    int layer = 0; // render layer (0..31), matched against camera layer masks

    unsigned long long id() const { return id_; }
    Runtime& runtime() const { return rt_; }
    ObjectRef ref() { return ObjectRef(this); }

    // Active flag: an inactive object (or one under an inactive parent) is not updated, drawn,
    // hit by rays or found by name.
    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const {
        return activeAsOf_ == hierarchyChanges_ ? activeInHierarchy_ : findActiveInHierarchy();
    }
    void setActive(bool active) {
        if (active == active_) return;
        active_ = active;
        ++hierarchyChanges_;
    }

    // Marked objects survive scene loads (only root objects can be marked).
    void keepOnLoad() { keepOnLoad_ = true; }
    bool keptOnLoad() const { return keepOnLoad_; }
    bool destroyPending() const { return destroyPending_; }

    // --- transform ---
    Vec3 localPosition{0.0f};
    Quat localRotation = kIdentity;
    Vec3 localScale{1.0f};

    Vec3 position() const;
    void setPosition(Vec3 p);
    Quat rotation() const;
    void setRotation(const Quat& q);
    Vec3 eulerAngles() const { return toEuler(rotation()); }
    void setEulerAngles(Vec3 degrees) { setRotation(fromEuler(degrees)); }
    Vec3 localEulerAngles() const { return toEuler(localRotation); }
    void setLocalEulerAngles(Vec3 degrees) { localRotation = fromEuler(degrees); }
    Vec3 lossyScale() const;
    Mat4 localToWorld() const;
    // The same from the parent's localToWorld(), for a caller going through many children of
    // one parent.
    Mat4 localToWorld(const Mat4& parentToWorld) const;
    Mat4 worldToLocal() const;
    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }

    // Moves by `d`, in the object's own axes (Space::Self) or the world's.
    void translate(Vec3 d, Space space = Space::Self);
    // Turns position and orientation about `axis` through `point`.
    void rotateAround(Vec3 point, Vec3 axis, float degrees);
    void lookAt(Vec3 target, Vec3 worldUp = Vec3(0, 1, 0));

    Object* parent() const { return parent_; }
    const std::vector<Object*>& children() const { return children_; }
    // A number that changes whenever this object or one under it gains or loses a child or a
    // component, or is marked for destruction: what a walk over the subtree found stays good
    // while it is the same.
    unsigned long long treeVersion() const { return treeChanges_; }
    // Re-parents; by default keeps the world position, rotation and (approximately) scale.
    void setParent(Object* newParent, bool keepWorld = true);
    // Child lookup by relative path ("Canvas/ControlPanel/Text"); finds inactive objects too.
    Object* findChild(std::string_view path) const;
    // "Root/Child/Leaf"
    std::string path() const;

    // --- components ---
    template <class T, class... Args> T& add(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }
    // The first component that is a T. The answer is remembered per type until the object's
    // components change, so a look-up costs a short scan of pointers, not a dynamic_cast per
    // component (whose type-name comparisons showed in every frame's profile).
    template <class T> T* get() const { return static_cast<T*>(lookUp<T>().found); }
    // Calls f(T&) for every component that is a T, in order.
    template <class T, class F> void forEach(F&& f) const {
        const Lookup l = lookUp<T>();
        if (l.count == 1) {
            f(*static_cast<T*>(l.found));
        } else if (l.count > 1) {
            for (size_t i = 0; i < components_.size(); ++i)
                if (T* t = dynamic_cast<T*>(components_[i].get())) f(*t);
        }
    }
    template <class T> T* getInChildren() const {
        if (auto* t = get<T>()) return t;
        for (auto* ch : children_)
            if (auto* t = ch->getInChildren<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  private:
    friend class Runtime;
    void attach(std::unique_ptr<Component> c);

    // One address per component type: the key of its remembered look-up.
    template <class T> static constexpr char lookupKey = 0;
    struct Lookup {
        void* found = nullptr; // the first T, as a T*; nullptr: the object has none
        size_t count = 0;      // how many components are Ts
    };
    template <class T> Lookup lookUp() const {
        const void* key = &lookupKey<T>;
        if (lookupsFor_ == components_.size())
            for (size_t i = 0; i < lookupCount_; ++i)
                if (lookupKeys_[i] == key) return lookups_[i];
        Lookup l;
        for (auto& c : components_)
            if (T* t = dynamic_cast<T*>(c.get()); t && l.count++ == 0)
                l.found = const_cast<void*>(static_cast<const void*>(t));
        remember(key, l);
        return l;
    }
    void remember(const void* key, const Lookup& l) const;
    // Valid while the object has as many components as when they were remembered (components
    // are only ever added, or all dropped together). Kept in the object, the keys together:
    // a look-up reads no other memory.
    static constexpr size_t kLookups = 12;
    mutable const void* lookupKeys_[kLookups];
    mutable Lookup lookups_[kLookups];
    mutable size_t lookupCount_ = 0, lookupNext_ = 0;
    mutable size_t lookupsFor_ = 0;

    Runtime& rt_;
    unsigned long long id_;
    bool active_ = true;
    // activeInHierarchy's last answer, good while no object has been switched on or off or
    // moved to another parent since (the runtime asks it of every component every frame).
    static inline unsigned long long hierarchyChanges_ = 1;
    mutable unsigned long long activeAsOf_ = 0;
    mutable bool activeInHierarchy_ = false;
    bool findActiveInHierarchy() const;
    unsigned long long treeChanges_ = 0;
    // Counts a change of the tree at this object, for it and every object above it.
    void treeChanged() {
        for (Object* o = this; o; o = o->parent_) ++o->treeChanges_;
    }
    bool keepOnLoad_ = false;
    bool destroyPending_ = false;
    Object* parent_ = nullptr;
    std::vector<Object*> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

} // namespace engine
