// The play view's own control and gestures, the board's feedback and its notices: a small button
// beside Home that eases the view back to the start view (a frame of four corners, no words, on
// the small controls' plate), and the gestures component on the camera that pinches, pans and
// takes double taps on the background.
#include "content/board_fit.h"
#include "content/ui_kit.h"
#include "engine/core/runtime.h"
#include "game/board/board_feedback.h"
#include "game/play/play_notice.h"
#include "game/view/camera_proc.h"
#include "game/view/view_gestures.h"

namespace content {

using namespace engine;

void buildViewControls(Runtime& r, Object& controlPanel, Object& camera) {
    camera.add<game::ViewGestures>();
    if (Object* scripts = r.find("Scripts")) scripts->add<game::BoardFeedback>();
    // The board's notices, on a dark band over the head-up bar along the top: clear of the
    // board, which the view keeps below that bar.
    Object& notice =
        rect(r, "Text_Notice", &controlPanel, Vec2(0.5f, 1.0f), Vec2(0, 0), Vec2(0, 86));
    auto* nr = notice.get<UiRect>();
    nr->anchorMin = Vec2(0.0f, 1.0f);
    nr->anchorMax = Vec2(1.0f, 1.0f);
    nr->pivot = Vec2(0.5f, 1.0f);
    Image& band = image(notice, "", ImageFit::Stretch);
    band.color = Vec4(0.0f, 0.0f, 0.0f, 0.0f);
    band.raycastTarget = false; // taps go through to the board
    Object& words = fill(r, "Text", &notice, 16, 8, 16, 8);
    text(words, "", 36, TextAnchor::MiddleCenter, Vec4(1.0f, 0.95f, 0.6f, 1.0f));
    notice.add<game::PlayNotice>();
    // 88 units are 44 CSS pixels on a screen 360 pixels across; the top stays below the
    // room the board leaves at the bottom (see BoardFit).
    Object& reset =
        rect(r, "Pbm_View", &controlPanel, Vec2(0.0f, 0.0f), Vec2(152, 16), Vec2(88, 88));
    // On the plate of the row of small controls: a green tile with a gold rim.
    image(reset, "Menu/PBB_BgA", ImageFit::Stretch);
    button(reset, "", call("Main Camera", &game::CameraProc::ResetView));
    // The corners: each a short bar across and one up or down, in the labels' colour.
    const Vec4 ink(1.0f, 0.95f, 0.82f, 1.0f);
    for (int cx = 0; cx < 2; ++cx)
        for (int cy = 0; cy < 2; ++cy) {
            const Vec2 anchor(static_cast<float>(cx), static_cast<float>(cy));
            const Vec2 in((cx ? -16.0f : 16.0f), (cy ? -16.0f : 16.0f));
            Object& across = rect(r, "Corner", &reset, anchor, in, Vec2(22, 6));
            image(across, "", ImageFit::Stretch).color = ink;
            Object& upright = rect(r, "Corner", &reset, anchor, in, Vec2(6, 22));
            image(upright, "", ImageFit::Stretch).color = ink;
        }
}

} // namespace content
