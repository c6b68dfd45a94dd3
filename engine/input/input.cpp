/*
 * Folds platform events into a list of touches plus flags and sums that last one frame. A touch
 * event looks up its live entry through find() and changes it in place, and the touch holding
 * primaryId_ drives the pointer fields as well. Finished touches stay listed until endFrame(), so
 * the game can still see how they ended; endFrame() therefore has to run after the game has read
 * the frame.
 */
#include "engine/input/input.h"

#include <algorithm>

namespace engine {

// Finished entries are skipped, so an id reused within one frame gets a new entry beside the old
// one. The result is invalid once touches_ grows or shrinks.
Touch* Input::find(int id) {
    for (auto& t : touches_)
        if (t.id == id && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled)
            return &t;
    return nullptr;
}

void Input::touchBegan(int id, Vec2 pos) {
    if (find(id)) {
        touchMoved(id, pos);
        return;
    }
    // Counted before the push, or the new touch would count itself and never become primary.
    int down = 0;
    for (auto& t : touches_)
        if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) ++down;
    touches_.push_back(Touch{id, pos, Vec2(0.0f), TouchPhase::Began});
    // If finger 1 lifts while finger 2 stays down, finger 2 is not promoted: the pointer waits for
    // a touch that lands alone.
    if (down == 0 && primaryId_ < 0) {
        primaryId_ = id;
        pointerDown(pos);
    }
}

void Input::touchMoved(int id, Vec2 pos) {
    Touch* t = find(id);
    if (!t) return;
    t->delta += pos - t->position;
    t->position = pos;
    // Began outlasts moves in the same frame, so the game does not miss the landing.
    if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
    if (id == primaryId_) pointerPos_ = pos;
}

void Input::touchEnded(int id, Vec2 pos) {
    Touch* t = find(id);
    if (!t) return;
    t->delta += pos - t->position;
    t->position = pos;
    t->phase = TouchPhase::Ended;
    if (id == primaryId_) {
        primaryId_ = -1;
        pointerUp(pos);
    }
}

void Input::touchCanceled(int id) {
    Touch* t = find(id);
    if (!t) return;
    t->phase = TouchPhase::Canceled;
    if (id == primaryId_) {
        // A cancelled touch is no click: the pointer is released without going up.
        primaryId_ = -1;
        pointerHeld_ = false;
    }
}

void Input::pointerDown(Vec2 pos) {
    pointerDown_ = true;
    pointerHeld_ = true;
    pointerPos_ = pos;
}

void Input::pointerMove(Vec2 pos) {
    pointerPos_ = pos;
}

void Input::pointerUp(Vec2 pos) {
    if (!pointerHeld_ && !pointerDown_) return;
    pointerUp_ = true;
    pointerHeld_ = false;
    pointerPos_ = pos;
}

void Input::wheel(Vec2 pos, float notches) {
    scroll_ += notches;
    scrollPos_ = pos;
}

void Input::panDrag(Vec2 from, Vec2 to) {
    pan_ += to - from;
    panPos_ = to;
}

void Input::cancelAll() {
    for (auto& t : touches_)
        if (t.phase != TouchPhase::Ended) t.phase = TouchPhase::Canceled;
    primaryId_ = -1;
    pointerHeld_ = false;
}

void Input::endFrame() {
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                  [](const Touch& t) {
                                      return t.phase == TouchPhase::Ended ||
                                             t.phase == TouchPhase::Canceled;
                                  }),
                   touches_.end());
    for (auto& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.delta = Vec2(0.0f);
    }
    pointerDown_ = pointerUp_ = false;
    scroll_ = 0.0f;
    pan_ = Vec2(0.0f);
    std::fill(std::begin(keys_), std::end(keys_), false);
}

} // namespace engine
