// Whether a frame's picture differs from the one on screen, so that a front end draws and
// presents only frames that change something (an idle screen costs no drawing).
//
// The signal is the frame's draw list (engine/render/draw_list.h) compared whole with a copy of
// the last one drawn: the screen size, every view pass (viewport, clear, matrices, lights) with
// its batches, every instance, and the controls' quads and batches. Texture ids stand for their
// pictures, meshes are compared by identity. Equal lists give equal pixels, since the GL side
// draws nothing that the list does not name.
#pragma once

#include "engine/render/draw_list.h"

namespace engine {

bool sameDrawList(const DrawList& a, const DrawList& b);

class FrameChange {
  public:
    // True when `list` differs from the last one drawn, or nothing has been drawn yet.
    bool changed(const DrawList& list) const { return !any_ || !sameDrawList(list, last_); }
    // `list` has been drawn: it is on screen now.
    void drawn(const DrawList& list) {
        last_ = list;
        any_ = true;
    }

  private:
    DrawList last_;
    bool any_ = false;
};

} // namespace engine
