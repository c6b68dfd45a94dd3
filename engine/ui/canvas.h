// On-screen controls: a Canvas scales a reference resolution onto the screen, UiRects anchor
// rectangles to their parent's edges, and the controls (engine/ui/controls.h) draw in them and
// take the pointer.
//
// Coordinates: a canvas works in its own units (reference pixels); the canvas object itself is
// placed at the centre of the screen and scaled by the canvas scale, so that the world position
// of every object under it is in screen pixels with y up (the same points as the input's).
// A UiRect's object has its local position written by the layout: the pivot's offset from the
// parent rectangle's pivot. Moving an object (setPosition to another control's position, as a
// marker does) is taken over by the layout as a new anchored position.
//
// The layout runs every frame before any control reads the pointer, and when a canvas is
// created. The objects it goes through are listed once, in order, and listed again only when
// the canvas or an object under it gains or loses a child or a component: a frame's layout and
// each look for the control under a point go down that list rather than walking the tree. A scene
// builder that wants control positions valid for its components' creation calls layoutUi(rt) at its
// end.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {

class Runtime;
class Object;

enum class CanvasScale {
    ConstantPixelSize,  // one canvas unit = `scaleFactor` device-independent pixels
    ShorterSide,        // the screen's shorter side spans the reference's shorter side
    MatchWidthOrHeight, // blend of width and height scaling by `match` (0 width, 1 height)
    Expand,             // the whole reference area fits on the screen
    Shrink,             // the reference area covers the screen
};

class Canvas : public Component {
  public:
    Canvas();
    ~Canvas() override;

    Vec2 referenceResolution{1280.0f, 720.0f};
    CanvasScale scaleMode = CanvasScale::ShorterSide;
    float match = 0.5f;       // MatchWidthOrHeight
    float scaleFactor = 1.0f; // ConstantPixelSize
    int sortingOrder = 0;     // canvases draw in ascending order; the last one is on top

    void onCreate() override;
    void onUpdate() override;

    // Results of the last layout.
    float scale() const { return scale_; }
    Vec2 size() const { return size_; } // canvas units
    // Canvas units per point (a CSS pixel on the web): the screen's pixel ratio over the scale.
    float unitsPerPoint() const { return unitsPerPoint_; }

    // Canvases of a runtime, in drawing order.
    static std::vector<Canvas*> all(const Runtime& rt);

  private:
    friend void layoutCanvas(Canvas& c);
    friend struct UiInputRouter;
    struct Tree;
    // The objects under the canvas, found once per change of the object tree.
    Tree& tree();
    std::unique_ptr<Tree> tree_;
    float scale_ = 1.0f;
    float unitsPerPoint_ = 1.0f;
    Vec2 size_{0.0f};
};

// A rectangle anchored to its parent rectangle (the usual anchored-rectangle model): the
// anchors are fractions of the parent's size; with both anchors equal the rectangle has a fixed
// size `sizeDelta` and its pivot sits `anchoredPosition` away from the anchor point; with
// anchors apart, the rectangle stretches with the parent, `sizeDelta` adding to the anchors'
// span. Units are canvas units; y up.
class UiRect : public Component {
  public:
    Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0.0f};
    Vec2 sizeDelta{100.0f, 100.0f};
    // The least size in points (device-independent pixels) on each axis, whatever the canvas
    // scale: touch targets stay large enough for a finger. A smaller rectangle grows about its
    // pivot, keeping its proportions unless `minSizeKeepsAspect` is false. 0: no least size.
    Vec2 minSizePoints{0.0f};
    bool minSizeKeepsAspect = true;

    // Edges relative to the anchors: bottom-left and top-right.
    Vec2 offsetMin() const { return anchoredPosition - sizeDelta * pivot; }
    Vec2 offsetMax() const { return anchoredPosition + sizeDelta * (Vec2(1.0f) - pivot); }
    void setOffsets(Vec2 min, Vec2 max);

    // Shorthands: a fixed-size rectangle at `anchor` (pivot there too), or one that fills the
    // parent less the margins.
    UiRect& place(Vec2 anchor, Vec2 position, Vec2 size);
    UiRect& stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);

    // Results of the last layout: size in canvas units, and the rectangle on the screen in
    // pixels (x0, y0, x1, y1; y up).
    Vec2 size() const { return size_; }
    Vec4 screenRect() const;
    bool contains(Vec2 screenPoint) const;
    // The same with the object's localToWorld() given.
    Vec4 screenRect(const Mat4& localToWorld) const;
    bool contains(Vec2 screenPoint, const Mat4& localToWorld) const;

    void onCreate() override;

  private:
    friend struct UiLayout;
    Vec2 size_{0.0f};
    Vec3 written_{0.0f};
    bool laidOut_ = false;
};

// Lays out every canvas of the runtime now (screen size as it stands).
void layoutUi(Runtime& rt);

// The topmost control that would take a press at a screen point (an image, button, scrollbar
// or text that blocks presses), or nullptr when the point is free for the 3D view.
Object* uiObjectAt(Runtime& rt, Vec2 screenPoint);

// Walks the active objects under a canvas in drawing order (parents before children, earlier
// siblings first).
void forEachUiObject(Canvas& c, const std::function<void(Object&)>& f);

} // namespace engine
