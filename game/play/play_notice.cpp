/*
 * Keeps one message key and one countdown, written by both Say and the board's event. An update
 * counts down, clears the key at zero, then sets the text and the band's opacity from the key.
 */
#include "game/play/play_notice.h"

#include <algorithm>

#include "engine/core/runtime.h"
#include "engine/ui/controls.h"
#include "game/board/make_cube.h"
#include "game/play/play_texts.h"
#include "game/startup/texts.h"

namespace game {

void PlayNotice::Say(const char* key, float seconds) {
    Shown = key;
    // The longer time wins: 1.5 s asked for while 3 s are left changes the words and keeps the 3
    // s.
    ShowLeft = std::max(ShowLeft, seconds);
}

void PlayNotice::onUpdate() {
    // Tried while the reference is empty; once it is set, later updates add no second listener.
    if (!scripts_.get())
        if (engine::Object* o = runtime().find("Scripts"))
            if (auto* b = o->get<MakeCube>()) {
                scripts_ = o->ref();
                b->Events.listen(object(), [this](const BoardEvent& e) {
                    if (e.kind == BoardEvent::Kind::ReshuffleDue) {
                        Shown = kTextAutoReshuffle;
                        ShowLeft = std::max(0.0f, MakeCube::RepTime) + kShowAfter;
                    }
                });
            }
    engine::Object* s = scripts_.get();
    const MakeCube* board = s ? s->get<MakeCube>() : nullptr;
    engine::Object* words = object().findChild("Text");
    auto* text = words ? words->get<engine::Text>() : nullptr;
    auto* band = object().get<engine::Image>();
    if (!text) return;
    if (!board || !board->Held) ShowLeft = std::max(0.0f, ShowLeft - runtime().time().deltaTime);
    if (ShowLeft <= 0.0f) Shown.clear();
    text->text = Shown.empty() ? "" : Tr(Shown.c_str());
    if (band) band->color.a = Shown.empty() ? 0.0f : 0.92f;
}

} // namespace game
