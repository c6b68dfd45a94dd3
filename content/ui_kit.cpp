/*
 * Builds the scenes' canvas objects out of engine components and keeps layers and the backdrop
 * picture up to date afterwards. Builders that create an object return it, and those that take one
 * add a component to it, so calls nest, as in image(rect(...), picture). The two components at the
 * end do their work on later frames, comparing or copying state rather than waiting to be told of
 * a change.
 */
#include "content/ui_kit.h"

#include "ads/ads.h"
#include "engine/audio/audio.h"
#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "engine/render/renderers.h"
#include "game/backgrounds.h"
#include "game/board/board_query.h"
#include "game/menu/menu_script.h"

namespace content {

using namespace engine;

Object& canvas(Runtime& rt, const std::string& name, int sortingOrder, Object* parent) {
    Object& o = rt.create(name, parent);
    auto& c = o.add<Canvas>();
    c.referenceResolution = Vec2(1280.0f, 720.0f);
    c.scaleMode = CanvasScale::ShorterSide;
    c.sortingOrder = sortingOrder;
    return o;
}

Object& rect(Runtime& rt, const std::string& name, Object* parent, Vec2 anchor, Vec2 pos,
             Vec2 size) {
    Object& o = rt.create(name, parent);
    o.add<UiRect>().place(anchor, pos, size);
    return o;
}

Object& fill(Runtime& rt, const std::string& name, Object* parent, float left, float bottom,
             float right, float top) {
    Object& o = rt.create(name, parent);
    o.add<UiRect>().stretch(left, bottom, right, top);
    return o;
}

Image& image(Object& o, const std::string& picture, ImageFit fit) {
    auto& img = o.add<Image>();
    img.picture = o.runtime().resources().loadPicture(picture);
    img.fit = fit;
    return img;
}

Text& text(Object& o, const std::string& value, float size, TextAnchor align, Vec4 color) {
    auto& t = o.add<Text>();
    t.text = value;
    t.fontSize = size;
    t.alignment = align;
    t.color = color;
    t.wrap = false;
    t.bestFit = true;
    return t;
}

Button& button(Object& o, const std::string& picture, std::function<void()> onClick) {
    // An empty `picture` adds no Image, for a caller that has already put its own plate on the
    // object.
    if (!picture.empty()) image(o, picture);
    auto& b = o.add<Button>();
    // The click sounds before the handler runs, and also when there is no handler.
    b.onClick = [f = std::move(onClick)] {
        engine::Audio::get().play("button");
        if (f) f();
    };
    // The minimum size needs a UiRect already on the object, so rect() or fill() comes before
    // button().
    if (auto* r = o.get<UiRect>()) r->minSizePoints = Vec2(kTouchPoints);
    return b;
}

float bannerRoom(const Canvas& canvas) {
    // At 2 canvas units per point, a banner of 50 points takes 100 units.
    return ads::bannerRoomPoints() * canvas.unitsPerPoint();
}

Object& backdrop(Runtime& rt, const std::string& picture, float distance) {
    Object& back = rt.create("Background");
    back.localPosition = Vec3(0.0f, 0.0f, distance);
    auto& sprite = back.add<SpriteRenderer>();
    sprite.picture = rt.resources().loadPicture(picture);
    sprite.coverView = true;
    return back;
}

void LayerFollow::onGui() {
    const int layer = object().layer;
    // The walk starts from the children and overwrites every descendant's layer, so a different
    // layer set further down does not last.
    std::vector<Object*> stack(object().children().begin(), object().children().end());
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        o->layer = layer;
        for (Object* c : o->children()) stack.push_back(c);
    }
}

void BackdropFollow::onUpdate() {
    const char bg = game::BackgroundLetter(game::MenuScript::SelBackground);
    if (bg == shown_) return;
    if (auto* sprite = object().get<SpriteRenderer>()) {
        sprite->picture =
            rt().resources().loadPicture(std::string("PlayMenu/") + bg + "/play_back");
        // Set only once a sprite was found; until then each update tries again.
        shown_ = bg;
    }
}

} // namespace content
