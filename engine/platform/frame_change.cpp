/*
 * Compares two draw lists value by value, so that a front end can tell whether a frame needs
 * drawing. sameDrawList goes down through the lists: same() walks a vector and calls the element
 * comparison, and a view pass goes down again into its own lights and batches. The first
 * difference ends the walk, so equal lists cost the most.
 */
#include "engine/platform/frame_change.h"

#include <algorithm>

namespace engine {

namespace {

// The element comparisons, declared before the vectors' comparison that uses them.
bool operator==(const LightData& a, const LightData& b);
bool operator==(const DrawBatch& a, const DrawBatch& b);
bool operator==(const ViewPass& a, const ViewPass& b);
bool operator==(const Instance& a, const Instance& b);
bool operator==(const UiVertex& a, const UiVertex& b);
bool operator==(const UiBatch& a, const UiBatch& b);

// The lambda makes == find the operators declared above; used inside std::equal itself it would
// miss them, since argument-dependent lookup does not reach into an unnamed namespace. Vectors of
// different lengths are unequal, and order counts: two differing elements swapped make the vectors
// unequal.
template <class T> bool same(const std::vector<T>& a, const std::vector<T>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const T& x, const T& y) { return x == y; });
}

bool operator==(const Camera::PixelRect& a, const Camera::PixelRect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}
bool operator==(const LightData& a, const LightData& b) {
    return a.point == b.point && a.position == b.position && a.direction == b.direction &&
           a.color == b.color && a.range == b.range;
}
// A batch holds only a range of instances, not their contents, so a moved instance is noticed by
// sameDrawList comparing the instances, not here.
bool operator==(const DrawBatch& a, const DrawBatch& b) {
    return a.mesh == b.mesh && a.subMesh == b.subMesh && a.texture == b.texture &&
           a.shading == b.shading && a.blend == b.blend && a.firstInstance == b.firstInstance &&
           a.instanceCount == b.instanceCount;
}
bool operator==(const ViewPass& a, const ViewPass& b) {
    return a.viewport == b.viewport && a.clear == b.clear && a.clearColor == b.clearColor &&
           a.view == b.view && a.projection == b.projection && a.eye == b.eye &&
           a.ambient == b.ambient && same(a.lights, b.lights) && same(a.batches, b.batches);
}
bool operator==(const Instance& a, const Instance& b) {
    return a.model == b.model && a.color == b.color && a.uv == b.uv;
}
bool operator==(const UiVertex& a, const UiVertex& b) {
    return a.position == b.position && a.uv == b.uv && a.color == b.color;
}
bool operator==(const UiBatch& a, const UiBatch& b) {
    return a.texture == b.texture && a.kind == b.kind && a.distanceRange == b.distanceRange &&
           a.firstQuad == b.firstQuad && a.quadCount == b.quadCount;
}

} // namespace

bool sameDrawList(const DrawList& a, const DrawList& b) {
    return a.screenWidth == b.screenWidth && a.screenHeight == b.screenHeight &&
           same(a.passes, b.passes) && same(a.instances, b.instances) &&
           same(a.ui.vertices, b.ui.vertices) && same(a.ui.batches, b.ui.batches);
}

} // namespace engine
