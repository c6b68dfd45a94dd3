/*
 * World transforms are not stored: they are worked out on demand up the parent chain, and the
 * setters turn a world value back into the local fields. Two counters tell when remembered answers
 * are out of date. hierarchyChanges_, shared by all objects, outdates the cached active flags;
 * treeChanges_, raised from an object up to its root, outdates what a walk over a subtree found.
 * setParent moves both, attach only the second.
 */
#include "engine/core/object.h"

#include <algorithm>

#include <glm/gtc/matrix_inverse.hpp>

#include "engine/core/runtime.h"

namespace engine {

// weak_from_this() is empty until a shared_ptr owns the object, so a handle made before that, as
// in a constructor, reads as gone.
ObjectRef::ObjectRef(Object* obj) {
    if (!obj) return;
    ptr_ = obj->weak_from_this();
    obj_ = obj;
}

Object::Object(Runtime& rt, std::string n, unsigned long long id)
    : name(std::move(n)), rt_(rt), id_(id) {}

Object::~Object() = default;

// Asking the parent through its own cached call refreshes the ancestors as well, so an active
// sibling asked next stops at the parent.
bool Object::findActiveInHierarchy() const {
    activeInHierarchy_ = active_ && (!parent_ || parent_->activeInHierarchy());
    activeAsOf_ = hierarchyChanges_;
    return activeInHierarchy_;
}

Mat4 Object::localToWorld() const {
    Mat4 m = trs(localPosition, localRotation, localScale);
    return parent_ ? parent_->localToWorld() * m : m;
}

Mat4 Object::localToWorld(const Mat4& parentToWorld) const {
    return parentToWorld * trs(localPosition, localRotation, localScale);
}

Mat4 Object::worldToLocal() const {
    // A chain of moves, turns and scales is affine: its inverse needs only the 3x3 part's.
    return glm::affineInverse(localToWorld());
}

Vec3 Object::position() const {
    if (!parent_) return localPosition;
    return Vec3(parent_->localToWorld() * Vec4(localPosition, 1.0f));
}

void Object::setPosition(Vec3 p) {
    localPosition = parent_ ? Vec3(parent_->worldToLocal() * Vec4(p, 1.0f)) : p;
}

Quat Object::rotation() const {
    return parent_ ? parent_->rotation() * localRotation : localRotation;
}

void Object::setRotation(const Quat& q) {
    // Takes the parent's turn off first: under a parent turned 90 degrees about y, a world turn of
    // 120 about y is stored as 30.
    localRotation = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : q;
}

Vec3 Object::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale : localScale;
}

void Object::translate(Vec3 d, Space space) {
    setPosition(position() + (space == Space::Self ? rotation() * d : d));
}

void Object::rotateAround(Vec3 point, Vec3 axis, float degrees) {
    const Quat q = angleAxis(degrees, axis);
    setPosition(point + q * (position() - point));
    setRotation(glm::normalize(q * rotation()));
}

void Object::lookAt(Vec3 target, Vec3 worldUp) {
    setRotation(lookRotation(target - position(), worldUp));
}

void Object::setParent(Object* newParent, bool keepWorld) {
    if (newParent == parent_) return;
    // A loop in the parent chain would leave the walks up it, such as localToWorld(), without an
    // end.
    for (Object* p = newParent; p; p = p->parent_) {
        if (p == this) {
            rt_.log().error("setParent: " + name + " cannot become a child of its own child");
            return;
        }
    }
    // Read before the old parent is unlinked, because all three are computed through it.
    const Vec3 wp = position();
    const Quat wr = rotation();
    const Vec3 ws = lossyScale();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
        parent_->treeChanged();
    }
    parent_ = newParent;
    ++hierarchyChanges_;
    treeChanged();
    if (parent_) parent_->children_.push_back(this);
    if (keepWorld) {
        setPosition(wp);
        setRotation(wr);
        // World scale 6 under a parent scaled 2 gives local 3; on an axis where the parent's scale
        // is 0, the world value is kept instead of dividing.
        const Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1.0f);
        for (int i = 0; i < 3; ++i) localScale[i] = ps[i] != 0.0f ? ws[i] / ps[i] : ws[i];
    }
}

Object* Object::findChild(std::string_view path) const {
    const Object* cur = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view seg = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        // "/A//B" finds the same child as "A/B", and an empty path gives this object itself.
        if (seg.empty()) continue;
        const Object* next = nullptr;
        for (const Object* c : cur->children_) {
            if (c->name == seg && !c->destroyPending_) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        cur = next;
    }
    return const_cast<Object*>(cur);
}

std::string Object::path() const {
    return parent_ ? parent_->path() + "/" + name : name;
}

void Object::remember(const void* key, const Lookup& l) const {
    if (lookupsFor_ != components_.size()) {
        lookupCount_ = lookupNext_ = 0;
        lookupsFor_ = components_.size();
    }
    // When all places are taken, the oldest answer makes room.
    size_t at = lookupCount_;
    if (lookupCount_ < kLookups) {
        ++lookupCount_;
    } else {
        // The places form a ring: with all 12 taken, the next answer overwrites place 0, the one
        // after it place 1.
        at = lookupNext_;
        lookupNext_ = (lookupNext_ + 1) % kLookups;
    }
    lookupKeys_[at] = key;
    lookups_[at] = l;
}

void Object::attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->object_ = this;
    lookupCount_ = lookupNext_ = 0;
    components_.push_back(std::move(c));
    treeChanged();
    rt_.componentAttached(raw);
}

} // namespace engine
