// The controls drawn on a canvas: Text, Image, Button and Scrollbar, and GuiSkin (a text style
// that a component can hold and apply). The game finds controls as objects by path and sets
// their fields: get<engine::Text>()->text = "12", get<engine::Image>()->picture = ...
//
// Pointer input: the primary pointer going down over a control presses the topmost control
// there (canvases with a higher sorting order first, then later objects in the hierarchy);
// that control keeps the press until the pointer goes up. Images (and texts that ask for it)
// block the press for what lies under them; a press on a child of a button presses the button.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/resources.h"
#include "engine/math/math.h"
#include "engine/ui/font.h"

namespace engine {

class Text : public Component {
  public:
    std::string text;
    // Drawn instead of `text` when the font lacks a character of it (none: `text` as it can).
    std::string fallbackText;
    std::string font = "Fonts/ui"; // picture path of the font atlas
    float fontSize = 32.0f;        // canvas units per em
    Vec4 color{1.0f};
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    bool bestFit = false; // shrink (down to minFontSize) until the text fits the rect
    float minFontSize = 10.0f;
    float lineSpacing = 1.0f;
    float letterSpacing = 0.0f; // extra canvas units between characters
    bool raycastTarget = false;
};

enum class ImageFit {
    Stretch, // fill the rectangle
    Contain, // the whole picture inside the rectangle, proportions kept
    Cover,   // the picture covers the rectangle, proportions kept, the overflow cut away
};

class Image : public Component {
  public:
    std::shared_ptr<const Picture> picture; // none: a plain rectangle of `color`
    Vec4 color{1.0f};
    ImageFit fit = ImageFit::Contain;
    bool raycastTarget = true;
};

class Button : public Component {
  public:
    std::function<void()> onClick; // called when the pointer goes up inside the button
    bool interactable = true;
    // The pressed look, while the pointer is held inside: the button and its children are
    // tinted and drawn a little smaller.
    Vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    float pressedScale = 0.95f;
    Vec4 disabledColor{0.6f, 0.6f, 0.6f, 0.7f};

    bool pressed() const { return held_ && inside_; }

  private:
    friend struct UiInputRouter;
    bool held_ = false, inside_ = false;
};

enum class ScrollDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// A track with a handle; dragging the handle or pressing the track sets `value` (0..1).
class Scrollbar : public Component {
  public:
    float value = 0.0f;
    float size = 0.2f;     // the handle's share of the track, 0..1
    int numberOfSteps = 0; // 0: any value; n > 1: values snap to n steps
    ScrollDirection direction = ScrollDirection::LeftToRight;
    std::function<void(float)> onValueChanged;
    bool interactable = true;
    Vec4 trackColor{0.0f, 0.0f, 0.0f, 0.35f};
    Vec4 handleColor{1.0f, 1.0f, 1.0f, 0.9f};
    std::shared_ptr<const Picture> trackPicture, handlePicture;

    // Sets the value (clamped, snapped) and calls onValueChanged when it changed.
    void setValue(float v);
    // The handle's rectangle on the screen (x0, y0, x1, y1), from the object's UiRect.
    Vec4 handleRect() const;
    bool dragging() const { return dragging_; }

  private:
    friend struct UiInputRouter;
    bool dragging_ = false;
    float grab_ = 0.0f; // where along the handle the pointer holds it, 0..1
};

// A text style: font, size, colour and alignment, applied to text controls.
struct GuiSkin {
    std::string font = "Fonts/ui";
    float fontSize = 32.0f;
    Vec4 color{1.0f};
    TextAnchor alignment = TextAnchor::MiddleCenter;
    void apply(Text& t) const {
        t.font = font;
        t.fontSize = fontSize;
        t.color = color;
        t.alignment = alignment;
    }
};

} // namespace engine
