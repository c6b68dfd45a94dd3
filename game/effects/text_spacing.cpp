#include "game/effects/text_spacing.h"

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/ui/controls.h"

namespace game {

void TextSpacing::onCreate() {
    if (!object().get<engine::Text>()) {
        runtime().log().error("Missing Text component");
        return;
    }
    apply();
}

// The spacing may be changed at any time; the text follows in the same frame.
void TextSpacing::onUpdate() {
    apply();
}

void TextSpacing::apply() {
    if (auto* t = object().get<engine::Text>()) t->letterSpacing = _textSpacing;
}

} // namespace game
