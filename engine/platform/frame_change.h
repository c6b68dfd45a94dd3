// Whether a frame's picture differs from the one on screen, so that a front end draws and
// presents only frames that change something (an idle screen costs no drawing).
//
// The signal is the frame's draw list (engine/render/draw_list.h) compared whole with a copy of
// the last one drawn: the screen size, every view pass (viewport, clear, matrices, lights) with
// its batches, every instance, and the controls' quads and batches. Texture ids stand for their
// pictures, meshes are compared by identity. Equal lists give equal pixels, since the GL side
// draws nothing that the list does not name.
#pragma once

#include <limits>
#include <vector>

#include "engine/render/draw_list.h"

namespace engine {

bool sameDrawList(const DrawList& a, const DrawList& b);

// The pixels of `next` that may differ from those of `shown`. Where a front end's window keeps
// its picture between frames, only they need drawing again. A view pass whose camera or
// instances moved damages the screen boxes of its instances' meshes before and after (a model
// turning in a corner of the screen redraws that corner); a pass whose lights alone changed
// damages the boxes of its lit instances (a light sweeping over a model redraws the model, not
// the view around it); a control that changed damages its quad's box before and after; anything
// else (another viewport, other batches or controls) damages the pass's viewport or the whole
// screen. A box covers the corners of a mesh's bounds, so it may take in a few pixels that stay
// the same.
struct FrameDamage {
    bool any = false;                   // something differs
    bool whole = true;                  // the whole screen; else only `rect`
    Camera::PixelRect rect{0, 0, 0, 0}; // screen pixels, y up, whole pixels
    // The same pixels as a few boxes that `rect` encloses (one per moved model, say), apart
    // where that saves pixels: drawing each of them alone draws what changed.
    std::vector<Camera::PixelRect> parts;
    // How far the change moves things on screen, in pixels: the farthest a corner of a moved
    // mesh's bounds went; infinity for any change that is not only a movement, and when it was
    // not measured.
    float motion = std::numeric_limits<float>::infinity();
};
// `measureMotion` false leaves `motion` at infinity and spares the search for it.
FrameDamage frameDamage(const DrawList& shown, const DrawList& next, bool measureMotion = true);

class FrameChange {
  public:
    // True when `list` differs from the last one drawn, or nothing has been drawn yet.
    bool changed(const DrawList& list) const { return !any_ || !sameDrawList(list, last_); }
    // What `list` changes on screen: everything when nothing has been drawn yet.
    FrameDamage damage(const DrawList& list, bool measureMotion = true) const {
        if (!any_) return FrameDamage{true, true, {}, {}};
        return frameDamage(last_, list, measureMotion);
    }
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
