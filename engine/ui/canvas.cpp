#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/ui/controls.h"

namespace engine {

namespace {

// Per runtime: its canvases and the state of the pointer over the controls.
struct UiState {
    std::vector<Canvas*> canvases;
    std::vector<Canvas*> sorted; // scratch of sortedCanvases()
    long long laidOutFrame = -1;
    ObjectRef pressed; // the object whose Button or Scrollbar holds the press
};

// A std::map keeps references to its entries valid while entries of other runtimes are added or
// erased, so a reference from stateOf can be held across callbacks as long as its own entry stays.
std::map<const Runtime*, UiState>& states() {
    static std::map<const Runtime*, UiState> s;
    return s;
}

// Creates an empty entry on first use; Canvas::all looks up with find instead, so asking for
// canvases leaves no entry behind.
UiState& stateOf(const Runtime& rt) {
    return states()[&rt];
}

// The runtime's canvases in drawing order: by sorting order, the earlier made first among
// equals. Sorted again at each call (a sorting order may change at any time) in a list kept
// for it, since the layout and each look under a point ask for it.
const std::vector<Canvas*>& sortedCanvases(const Runtime& rt) {
    static const std::vector<Canvas*> none;
    auto it = states().find(&rt);
    if (it == states().end()) return none;
    std::vector<Canvas*>& out = it->second.sorted;
    out = it->second.canvases;
    // Insertion: stable, and a handful of canvases needs no more.
    for (size_t i = 1; i < out.size(); ++i)
        for (size_t j = i; j > 0 && out[j]->sortingOrder < out[j - 1]->sortingOrder; --j)
            std::swap(out[j], out[j - 1]);
    return out;
}

// Visits parents before children. An inactive or dying object cuts off its whole subtree, not just
// itself.
void walk(Object& o, const std::function<void(Object&)>& f) {
    // A canvas inside a canvas is a canvas of its own, walked on its own.
    if (!o.activeSelf() || o.destroyPending() || o.get<Canvas>()) return;
    f(o);
    // Index loop: a callback may add children.
    for (size_t i = 0; i < o.children().size(); ++i) walk(*o.children()[i], f);
}

} // namespace

// --- the objects under a canvas ------------------------------------------------------------

// One object under a canvas, with the components the layout and the pointer look at. The
// first component of each kind, as get<>() finds it; an object's components only change
// together with the tree version.
struct UiNode {
    Object* object;
    UiRect* rect;
    const Button* button;
    const Scrollbar* scrollbar;
    const Image* image;
    const Text* text;
    int parent; // the parent's node; -1: a child of the canvas object
    int end;    // one past the last node under this one
};

struct Canvas::Tree {
    std::vector<UiNode> nodes; // parents before children, earlier siblings first
    unsigned long long version = 0;
    // Scratch for a pass over the nodes: each node's rectangle, or its world matrix.
    std::vector<Vec4> rects;
    std::vector<Mat4> matrices;

    // Lists `o` and everything under it, as the layout walks it: objects being destroyed are
    // left out, and a canvas inside the canvas is laid out on its own.
    void add(Object& o, int parent) {
        if (o.destroyPending() || o.get<Canvas>()) return;
        const int at = static_cast<int>(nodes.size());
        nodes.push_back(UiNode{&o, o.get<UiRect>(), o.get<Button>(), o.get<Scrollbar>(),
                               o.get<Image>(), o.get<Text>(), parent, 0});
        for (Object* c : o.children()) add(*c, at);
        nodes[static_cast<size_t>(at)].end = static_cast<int>(nodes.size());
    }
};

Canvas::Tree& Canvas::tree() {
    if (!tree_) tree_ = std::make_unique<Tree>();
    Tree& t = *tree_;
    if (t.version != object().treeVersion() + 1) {
        t.version = object().treeVersion() + 1; // 0: not listed yet
        t.nodes.clear();
        for (Object* c : object().children()) t.add(*c, -1);
    }
    return t;
}

// --- layout ------------------------------------------------------------------------------

struct UiLayout {
    // The rectangle's size grown to its least size in points.
    static Vec2 atLeast(const UiRect& r, Vec2 size, float unitsPerPoint) {
        // Example: 44 points at 0.5 units per point ask for at least 22 canvas units.
        const Vec2 least = r.minSizePoints * unitsPerPoint;
        if (size.x >= least.x && size.y >= least.y) return size;
        // A side of zero has no proportions to keep and would divide by zero below, so each axis
        // is then raised on its own.
        if (!r.minSizeKeepsAspect || size.x <= 0.0f || size.y <= 0.0f) return glm::max(size, least);
        // The larger ratio satisfies both axes: 100 x 20 with a least size of 44 x 44 grows by
        // max(0.44, 2.2) to 220 x 44.
        return size * std::max(least.x / size.x, least.y / size.y);
    }

    // Lays out `o` inside the parent rectangle `p` (x0, y0, x1, y1 in the parent's local
    // units, relative to the parent's pivot); returns the rectangle its children lie in.
    static Vec4 object(Object& o, UiRect* r, Vec4 p, float unitsPerPoint) {
        if (!r) {
            // A plain object passes the rectangle on, seen from its own position.
            return p -
                   Vec4(o.localPosition.x, o.localPosition.y, o.localPosition.x, o.localPosition.y);
        }
        const Vec2 span(p.z - p.x, p.w - p.y);
        const Vec2 a0 = Vec2(p.x, p.y) + r->anchorMin * span;
        const Vec2 a1 = Vec2(p.x, p.y) + r->anchorMax * span;
        const Vec2 size =
            atLeast(*r, glm::max(Vec2(0.0f), (a1 - a0) + r->sizeDelta), unitsPerPoint);
        const Vec2 ref = a0 + (a1 - a0) * r->pivot;
        // Moved by someone else since the last layout: take it as the new position.
        const Vec3 lp = o.localPosition;
        if (r->laidOut_ &&
            (std::abs(lp.x - r->written_.x) > 1e-3f || std::abs(lp.y - r->written_.y) > 1e-3f))
            r->anchoredPosition = Vec2(lp.x, lp.y) - ref;
        const Vec2 pos = ref + r->anchoredPosition;
        o.localPosition = Vec3(pos, lp.z);
        r->written_ = o.localPosition;
        r->laidOut_ = true;
        r->size_ = size;
        return Vec4(-size * r->pivot, size * (Vec2(1.0f) - r->pivot));
    }
};

void layoutCanvas(Canvas& c) {
    Runtime& rt = c.runtime();
    const Screen& s = rt.screen();
    const float w = static_cast<float>(std::max(1, s.width));
    const float h = static_cast<float>(std::max(1, s.height));
    const Vec2 ref = glm::max(c.referenceResolution, Vec2(1.0f));
    float k = 1.0f;
    switch (c.scaleMode) {
    case CanvasScale::ConstantPixelSize:
        k = c.scaleFactor * std::max(0.1f, s.pixelRatio);
        break;
    case CanvasScale::ShorterSide:
        k = std::min(w, h) / std::min(ref.x, ref.y);
        break;
    case CanvasScale::MatchWidthOrHeight: {
        const float m = std::clamp(c.match, 0.0f, 1.0f);
        k = std::exp2(std::log2(w / ref.x) * (1.0f - m) + std::log2(h / ref.y) * m);
        break;
    }
    case CanvasScale::Expand:
        k = std::min(w / ref.x, h / ref.y);
        break;
    case CanvasScale::Shrink:
        k = std::max(w / ref.x, h / ref.y);
        break;
    }
    k = std::max(k, 1e-3f);
    c.scale_ = k;
    c.unitsPerPoint_ = std::max(0.1f, s.pixelRatio) / k;
    c.size_ = Vec2(w / k, h / k);
    Object& o = c.object();
    o.setPosition(Vec3(w * 0.5f, h * 0.5f, 0.0f));
    o.setRotation(kIdentity);
    const Vec3 ps = o.parent() ? o.parent()->lossyScale() : Vec3(1.0f);
    o.localScale = Vec3(ps.x != 0 ? k / ps.x : k, ps.y != 0 ? k / ps.y : k, 1.0f);
    const Vec4 rect(-c.size_ * 0.5f, c.size_ * 0.5f);
    Canvas::Tree& t = c.tree();
    t.rects.resize(t.nodes.size());
    for (size_t i = 0; i < t.nodes.size(); ++i) {
        const UiNode& n = t.nodes[i];
        const Vec4 p = n.parent < 0 ? rect : t.rects[static_cast<size_t>(n.parent)];
        t.rects[i] = UiLayout::object(*n.object, n.rect, p, c.unitsPerPoint_);
    }
}

void layoutUi(Runtime& rt) {
    for (Canvas* c : sortedCanvases(rt))
        if (c->object().activeInHierarchy()) layoutCanvas(*c);
}

// Starts at the children because walk stops at any object with a Canvas, the canvas's own object
// included. The index loop allows f to add children.
void forEachUiObject(Canvas& c, const std::function<void(Object&)>& f) {
    for (size_t i = 0; i < c.object().children().size(); ++i) walk(*c.object().children()[i], f);
}

// --- Canvas ------------------------------------------------------------------------------

Canvas::Canvas() = default;

// Searches the entries of all runtimes for this pointer. A canvas that was never registered is
// found nowhere and changes nothing. The last canvas to go takes the runtime's entry with it, and
// the loop must return at once since the erased iterator is no longer valid.
Canvas::~Canvas() {
    for (auto it = states().begin(); it != states().end(); ++it) {
        auto& v = it->second.canvases;
        const auto found = std::find(v.begin(), v.end(), this);
        if (found == v.end()) continue;
        v.erase(found);
        if (v.empty()) states().erase(it);
        return;
    }
}

std::vector<Canvas*> Canvas::all(const Runtime& rt) {
    return sortedCanvases(rt);
}

// --- pointer input -----------------------------------------------------------------------

struct UiInputRouter {
    static bool isTarget(const UiNode& n) {
        if (n.button || n.scrollbar) return true;
        if (n.image) return n.image->enabled && n.image->raycastTarget;
        if (n.text) return n.text->enabled && n.text->raycastTarget;
        return false;
    }

    // The last target under the point among the canvas' active objects, in drawing order
    // (later ones lie on top), or nullptr. Each object's world matrix is its parent's times
    // its own, as localToWorld() has it, so that testing a rectangle does not work out the
    // chain of its parents again.
    static Object* hitIn(Canvas& c, Vec2 p) {
        Canvas::Tree& t = c.tree();
        const Mat4 canvasToWorld = c.object().localToWorld();
        t.matrices.resize(t.nodes.size());
        Object* top = nullptr;
        for (size_t i = 0; i < t.nodes.size();) {
            const UiNode& n = t.nodes[i];
            if (!n.object->activeSelf()) {
                i = static_cast<size_t>(n.end); // nor anything under it
                continue;
            }
            const bool target = n.rect && isTarget(n);
            // Most leaves are captions and pictures that take no taps: they need no matrix.
            if (target || n.end > static_cast<int>(i) + 1) {
                const Mat4& parentToWorld =
                    n.parent < 0 ? canvasToWorld : t.matrices[static_cast<size_t>(n.parent)];
                t.matrices[i] = n.object->localToWorld(parentToWorld);
                if (target && n.rect->contains(p, t.matrices[i])) top = n.object;
            }
            ++i;
        }
        return top;
    }

    // The topmost target under the point, or nullptr.
    static Object* hit(Runtime& rt, Vec2 p) {
        const std::vector<Canvas*>& canvases = sortedCanvases(rt);
        for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
            Canvas* c = *it;
            if (!c->enabled || !c->object().activeInHierarchy()) continue;
            if (Object* top = hitIn(*c, p)) return top;
        }
        return nullptr;
    }

    // The control that takes a press on `o`: a Button or Scrollbar on it or above it.
    static Object* handler(Object* o) {
        // Also takes the nullptr of a miss, and then returns nullptr. Stopping at a Canvas keeps a
        // button outside from taking presses made on a canvas nested in it.
        for (; o; o = o->parent()) {
            if (o->get<Canvas>()) return nullptr;
            if (o->get<Button>() || o->get<Scrollbar>()) return o;
        }
        return nullptr;
    }

    // Position along the track, 0 at the end where the value is 0. It is not clamped, so a pointer
    // past the ends gives less than 0 or more than 1. Example: TopToBottom on a track from y 100
    // to 300 with the pointer at 250 gives 1 - 0.75 = 0.25.
    static float along(const Scrollbar& s, Vec4 r, Vec2 p) {
        const bool horizontal = s.direction == ScrollDirection::LeftToRight ||
                                s.direction == ScrollDirection::RightToLeft;
        float t = horizontal ? (p.x - r.x) / std::max(1e-3f, r.z - r.x)
                             : (p.y - r.y) / std::max(1e-3f, r.w - r.y);
        if (s.direction == ScrollDirection::RightToLeft ||
            s.direction == ScrollDirection::TopToBottom)
            t = 1.0f - t;
        return t;
    }

    // Takes the held spot's offset off the pointer to get the handle's start, then divides by the
    // room the handle can move in. Size 0.2, grab_ 0.5 and pointer at 0.5 give (0.5 - 0.1) / 0.8 =
    // 0.5. A handle that fills the track has no room, and the value becomes 0.
    static void drag(Scrollbar& s, Vec2 p) {
        const UiRect* r = s.object().get<UiRect>();
        if (!r) return;
        const float hs = std::clamp(s.size, 0.0f, 1.0f);
        const float t = along(s, r->screenRect(), p);
        const float free = 1.0f - hs;
        s.setValue(free > 1e-4f ? (t - s.grab_ * hs) / free : 0.0f);
    }

    static void press(Object& o, Vec2 p) {
        if (Button* b = o.get<Button>()) {
            // held_ stays false here, so release makes no click, though route still records the
            // object and the press goes nowhere else.
            if (!b->enabled || !b->interactable) return;
            b->held_ = true;
            b->inside_ = true;
        } else if (Scrollbar* s = o.get<Scrollbar>()) {
            if (!s->enabled || !s->interactable) return;
            const UiRect* r = o.get<UiRect>();
            if (!r) return;
            const Vec4 h = s->handleRect();
            const bool onHandle = p.x >= h.x && p.x <= h.z && p.y >= h.y && p.y <= h.w;
            const float hs = std::clamp(s->size, 0.0f, 1.0f);
            if (onHandle && hs > 0.0f) {
                const float t = along(*s, r->screenRect(), p);
                const float start = s->value * (1.0f - hs);
                // Remembers the spot so that the handle does not jump when gripped: value 0.5 and
                // size 0.2 start the handle at 0.4, and a pointer at 0.45 gives grab_ 0.25.
                s->grab_ = std::clamp((t - start) / hs, 0.0f, 1.0f);
            } else {
                s->grab_ = 0.5f; // jump: the handle centres on the pointer
            }
            s->dragging_ = true;
            drag(*s, p);
        }
    }

    // Ends a press; with click false it only clears the state. The flags are cleared before
    // onClick runs, and whether the pointer is inside is tested afresh at p.
    static void release(Object& o, Vec2 p, bool click) {
        if (Button* b = o.get<Button>()) {
            const bool inside = b->held_ && o.get<UiRect>() && o.get<UiRect>()->contains(p);
            b->held_ = b->inside_ = false;
            if (click && inside && b->enabled && b->interactable && b->onClick) {
                auto fn = b->onClick; // the handler may destroy the button
                fn();
            }
        } else if (Scrollbar* s = o.get<Scrollbar>()) {
            s->dragging_ = false;
        }
    }

    // The order matters: drop a press whose object is gone, take a new press, follow the pointer,
    // then release. A pointer that goes down and up within one frame thus still clicks.
    static void route(Runtime& rt, UiState& st) {
        const Input& in = rt.input();
        const Vec2 p = in.pointerPosition();
        Object* held = st.pressed.get();
        if (held && (held->destroyPending() || !held->activeInHierarchy())) {
            release(*held, p, false);
            st.pressed.reset();
            held = nullptr;
        }
        if (in.pointerWentDown()) {
            // A new press while an old one is still recorded ends the old one without a click.
            if (held) release(*held, p, false);
            st.pressed.reset();
            held = handler(hit(rt, p));
            if (held) {
                press(*held, p);
                st.pressed = held->ref();
            }
        }
        if (held) {
            if (Button* b = held->get<Button>()) {
                const UiRect* r = held->get<UiRect>();
                // Follows the pointer, so the pressed look goes when it slides off and comes back
                // when it returns.
                b->inside_ = r && r->contains(p);
            } else if (Scrollbar* s = held->get<Scrollbar>()) {
                if (s->dragging_) drag(*s, p);
            }
        }
        // A pointer that is no longer held but reported no release ends the press without a click.
        if (held && (in.pointerWentUp() || !in.pointerHeld())) {
            release(*held, p, in.pointerWentUp());
            st.pressed.reset();
        }
    }
};

void Canvas::onCreate() {
    UiState& st = stateOf(runtime());
    if (std::find(st.canvases.begin(), st.canvases.end(), this) == st.canvases.end())
        st.canvases.push_back(this);
    // Gives the canvas a valid scale and size before its first update.
    layoutCanvas(*this);
}

void Canvas::onUpdate() {
    // The first canvas updated in a frame lays out all of them and routes the pointer.
    Runtime& rt = runtime();
    UiState& st = stateOf(rt);
    if (st.laidOutFrame == rt.time().frameCount) return;
    st.laidOutFrame = rt.time().frameCount;
    layoutUi(rt);
    UiInputRouter::route(rt, st);
}

// Gives the target itself, not the control that would handle the press: over an image inside a
// button it returns the image's object.
Object* uiObjectAt(Runtime& rt, Vec2 screenPoint) {
    return UiInputRouter::hit(rt, screenPoint);
}

// --- UiRect ------------------------------------------------------------------------------

void UiRect::setOffsets(Vec2 min, Vec2 max) {
    // The inverse of offsetMin and offsetMax, using the current pivot, so set the pivot first.
    // With pivot 0.5, (10, 10) and (110, 50) give sizeDelta (100, 40) and anchoredPosition (60,
    // 30).
    sizeDelta = max - min;
    anchoredPosition = min + sizeDelta * pivot;
}

UiRect& UiRect::place(Vec2 anchor, Vec2 position, Vec2 size) {
    // The shared pivot makes the position a margin: anchor (1, 1) with position (-10, -10) sits 10
    // units in from the top right corner.
    anchorMin = anchorMax = pivot = anchor;
    anchoredPosition = position;
    sizeDelta = size;
    return *this;
}

UiRect& UiRect::stretch(float left, float bottom, float right, float top) {
    anchorMin = Vec2(0.0f);
    anchorMax = Vec2(1.0f);
    pivot = Vec2(0.5f);
    // Margins count inwards, so right and top are negated: stretch(10, 20, 30, 40) gives sizeDelta
    // (-40, -60) and anchoredPosition (-10, -10).
    setOffsets(Vec2(left, bottom), Vec2(-right, -top));
    return *this;
}

Vec4 UiRect::screenRect() const {
    return screenRect(object().localToWorld());
}

bool UiRect::contains(Vec2 p, const Mat4& m) const {
    const Vec4 r = screenRect(m);
    return p.x >= r.x && p.x <= r.z && p.y >= r.y && p.y <= r.w;
}

Vec4 UiRect::screenRect(const Mat4& m) const {
    const Vec2 lo = -size_ * pivot, hi = size_ * (Vec2(1.0f) - pivot);
    const Vec4 a = m * Vec4(lo, 0.0f, 1.0f), b = m * Vec4(hi, 0.0f, 1.0f);
    return Vec4(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
}

// All edges count as inside, so two touching rectangles both contain their shared edge and hit
// picks the later one.
bool UiRect::contains(Vec2 p) const {
    const Vec4 r = screenRect();
    return p.x >= r.x && p.x <= r.z && p.y >= r.y && p.y <= r.w;
}

// Stops at the nearest canvas above. Each new rectangle lays out that whole canvas again; without
// a canvas it stays unlaid.
void UiRect::onCreate() {
    // Lay out the canvas this rectangle belongs to, so that its position is valid at once.
    for (Object* o = object().parent(); o; o = o->parent())
        if (Canvas* c = o->get<Canvas>()) {
            layoutCanvas(*c);
            return;
        }
}

// --- Scrollbar ---------------------------------------------------------------------------

void Scrollbar::setValue(float v) {
    v = std::clamp(v, 0.0f, 1.0f);
    // Steps include both ends: with 5 steps n is 4, and 0.6 becomes round(2.4) / 4 = 0.5.
    if (numberOfSteps > 1) {
        const float n = static_cast<float>(numberOfSteps - 1);
        v = std::round(v * n) / n;
    }
    // No callback for an unchanged value, which also ends the loop when a handler sets the same
    // value again.
    if (v == value) return;
    value = v;
    if (onValueChanged) {
        // Called through a copy, after value is stored, so the handler may replace onValueChanged
        // and reads the new value.
        auto fn = onValueChanged;
        fn(v);
    }
}

Vec4 Scrollbar::handleRect() const {
    const UiRect* r = object().get<UiRect>();
    if (!r) return Vec4(0.0f);
    const Vec4 t = r->screenRect();
    const float hs = std::clamp(size, 0.0f, 1.0f);
    // The handle's start and end as shares of the track: value 0.5 and size 0.2 give 0.4 and 0.6.
    const float a = std::clamp(value, 0.0f, 1.0f) * (1.0f - hs), b = a + hs;
    switch (direction) {
    case ScrollDirection::LeftToRight:
        return Vec4(t.x + (t.z - t.x) * a, t.y, t.x + (t.z - t.x) * b, t.w);
    case ScrollDirection::RightToLeft:
        // Measured from the far edge, so b gives the lower coordinate and a the higher;
        // TopToBottom does the same in y.
        return Vec4(t.z - (t.z - t.x) * b, t.y, t.z - (t.z - t.x) * a, t.w);
    case ScrollDirection::BottomToTop:
        return Vec4(t.x, t.y + (t.w - t.y) * a, t.z, t.y + (t.w - t.y) * b);
    case ScrollDirection::TopToBottom:
        return Vec4(t.x, t.w - (t.w - t.y) * b, t.z, t.w - (t.w - t.y) * a);
    }
    return t;
}

} // namespace engine
