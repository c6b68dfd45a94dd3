// Input state of one frame: touches, the primary pointer and keys that went down.
//
// The platform feeds events between frames; the game reads the state during the frame; the
// runtime clears the per-frame edges at the end of each frame. The first finger that lands
// while no other finger touches is also reported as the primary pointer.
// Positions are in pixels, y up from the bottom of the screen.
#pragma once

#include <vector>

#include "engine/math/math.h"

namespace engine {

enum class Key { Escape, PageUp, PageDown, Count };

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int id = 0;
    Vec2 position{0.0f};
    Vec2 delta{0.0f};
    TouchPhase phase = TouchPhase::Began;
};

class Input {
  public:
    // --- read by the game ---
    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& touch(int i) const { return touches_.at(static_cast<size_t>(i)); }
    const std::vector<Touch>& touches() const { return touches_; }
    bool pointerWentDown() const { return pointerDown_; }
    bool pointerWentUp() const { return pointerUp_; }
    bool pointerHeld() const { return pointerHeld_; }
    Vec2 pointerPosition() const { return pointerPos_; }
    bool keyWentDown(Key k) const { return keys_[static_cast<int>(k)]; }
    // Mouse wheel notches turned in this frame (positive away from the user) and where the
    // pointer was; the distance a right or middle button drag moved in this frame.
    float scrollAmount() const { return scroll_; }
    Vec2 scrollPosition() const { return scrollPos_; }
    Vec2 panDelta() const { return pan_; }
    Vec2 panPosition() const { return panPos_; }

    // --- fed by the platform ---
    void touchBegan(int id, Vec2 pos);
    void touchMoved(int id, Vec2 pos);
    void touchEnded(int id, Vec2 pos);
    void touchCanceled(int id);
    void pointerDown(Vec2 pos); // mouse button pressed
    void pointerMove(Vec2 pos);
    void pointerUp(Vec2 pos);
    void keyDown(Key k) { keys_[static_cast<int>(k)] = true; }
    void wheel(Vec2 pos, float notches);
    // A right or middle button drag moved from `from` to `to`.
    void panDrag(Vec2 from, Vec2 to);
    // Drops every touch and releases the pointer (focus lost, page hidden).
    void cancelAll();

    // Called by the runtime after each frame.
    void endFrame();

  private:
    Touch* find(int id);
    std::vector<Touch> touches_;
    int primaryId_ = -1;
    bool pointerDown_ = false, pointerUp_ = false, pointerHeld_ = false;
    Vec2 pointerPos_{0.0f};
    bool keys_[static_cast<int>(Key::Count)] = {};
    float scroll_ = 0.0f;
    Vec2 scrollPos_{0.0f}, pan_{0.0f}, panPos_{0.0f};
};

} // namespace engine
