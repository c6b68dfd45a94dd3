#include "game/play/play_notice.h"

#include <algorithm>

#include "engine/core/runtime.h"
#include "engine/ui/controls.h"
#include "game/board/make_cube.h"
#include "game/play/play_texts.h"
#include "game/startup/texts.h"

namespace game {

void PlayNotice::onUpdate() {
    if (!scripts_.get())
        if (engine::Object* o = runtime().find("Scripts"))
            if (auto* b = o->get<MakeCube>()) {
                scripts_ = o->ref();
                b->Events.listen(object(), [this](const BoardEvent& e) {
                    if (e.kind == BoardEvent::Kind::ReshuffleDue)
                        ShowLeft = std::max(0.0f, MakeCube::RepTime) + kShowAfter;
                });
            }
    engine::Object* s = scripts_.get();
    const MakeCube* board = s ? s->get<MakeCube>() : nullptr;
    engine::Object* words = object().findChild("Text");
    auto* text = words ? words->get<engine::Text>() : nullptr;
    auto* band = object().get<engine::Image>();
    if (!board || !text) return;
    if (!board->Held) ShowLeft = std::max(0.0f, ShowLeft - runtime().time().deltaTime);
    text->text = ShowLeft > 0.0f ? Tr(kTextAutoReshuffle) : "";
    if (band) band->color.a = ShowLeft > 0.0f ? 0.6f : 0.0f;
}

} // namespace game
