// Small builders the scenes share: anchored panels, pictures, texts and buttons on a canvas,
// a background behind a camera's view, and a layer that follows a parent.
#pragma once

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/math/math.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"

namespace content {

// A screen-filling canvas object.
engine::Object& canvas(engine::Runtime& rt, const std::string& name, int sortingOrder = 0,
                       engine::Object* parent = nullptr);
// An empty rectangle at `anchor` (pivot there too), `pos` from it, `size` large.
engine::Object& rect(engine::Runtime& rt, const std::string& name, engine::Object* parent,
                     engine::Vec2 anchor, engine::Vec2 pos, engine::Vec2 size);
// A rectangle that fills its parent less the margins.
engine::Object& fill(engine::Runtime& rt, const std::string& name, engine::Object* parent,
                     float left = 0, float bottom = 0, float right = 0, float top = 0);
engine::Image& image(engine::Object& o, const std::string& picture,
                     engine::ImageFit fit = engine::ImageFit::Contain);
engine::Text& text(engine::Object& o, const std::string& value, float size,
                   engine::TextAnchor align = engine::TextAnchor::MiddleCenter,
                   engine::Vec4 color = engine::Vec4(1.0f));
// A button; its rectangle never gets smaller than a finger's touch target (kTouchPoints).
engine::Button& button(engine::Object& o, const std::string& picture,
                       std::function<void()> onClick);

// The least side of a touch target, in points (CSS pixels on the web).
constexpr float kTouchPoints = 44.0f;

// Canvas units from the bottom edge of the screen that the banner takes or will take (the
// banner's points at the screen's pixel ratio, in the canvas's scale).
float bannerRoom(const engine::Canvas& canvas);

// Calls `f` on the first component of type T found on the object named `objectName`, at the
// time of the click (so a button never holds a pointer to another object's component).
template <class T> std::function<void()> call(const std::string& objectName, void (T::*f)()) {
    return [objectName, f] {
        if (engine::Object* o = engine::rt().find(objectName))
            if (T* c = o->get<T>()) (c->*f)();
    };
}
template <class T, class A>
std::function<void()> call(const std::string& objectName, void (T::*f)(A), A arg) {
    return [objectName, f, arg] {
        if (engine::Object* o = engine::rt().find(objectName))
            if (T* c = o->get<T>()) (c->*f)(arg);
    };
}

// Gives every object below this one this object's render layer, every frame (models built
// under a parent for one camera's layer).
class LayerFollow : public engine::Component {
  public:
    void onGui() override;
};

// A background picture far behind the camera that covers its whole view.
engine::Object& backdrop(engine::Runtime& rt, const std::string& picture, float distance);

// Keeps a backdrop's picture on the chosen background (the menu's backdrop follows the
// stored choice once it is read, and each background button as it is pressed).
class BackdropFollow : public engine::Component {
  public:
    void onUpdate() override;

  private:
    char shown_ = 0;
};

} // namespace content
