#include "engine/platform/frame_change.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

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

namespace {

// A box of screen pixels that grows to take in what is added to it.
struct Box {
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    bool empty() const { return x0 > x1 || y0 > y1; }
    void add(float x, float y) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
    void add(const Box& b) {
        if (b.empty()) return;
        add(b.x0, b.y0);
        add(b.x1, b.y1);
    }
    void add(const Camera::PixelRect& r) {
        add(r.x, r.y);
        add(r.x + r.w, r.y + r.h);
    }
    Box clipped(const Camera::PixelRect& r) const {
        Box b{std::max(x0, r.x), std::max(y0, r.y), std::min(x1, r.x + r.w),
              std::min(y1, r.y + r.h)};
        return b;
    }
};

// The screen points of the corners of a mesh's bounds drawn with `model` in a pass with
// viewport `v` and `viewProjection` (its projection times its view); false when one of them
// lies behind the eye.
bool corners(const Camera::PixelRect& v, const Mat4& viewProjection, const Mesh& mesh,
             const Mat4& model, std::array<Vec2, 8>& out) {
    const Mat4 m = viewProjection * model;
    // m * (c, 1) as glm works it out, (m0 c.x + m1 c.y) + (m2 c.z + m3), in plain floats for
    // the three coordinates used: the products of the two ends of each axis are shared by four
    // corners, and glm's vector operators are calls of their own in the size-optimised build.
    float px[2][3], py[2][3], pz[2][3];
    for (int e = 0; e < 2; ++e) {
        const Vec3& b = e ? mesh.boundsMax : mesh.boundsMin;
        for (int k = 0; k < 3; ++k) {
            const int r = k == 2 ? 3 : k; // x, y and w
            px[e][k] = m[0][r] * b.x;
            py[e][k] = m[1][r] * b.y;
            pz[e][k] = m[2][r] * b.z + m[3][r];
        }
    }
    for (int i = 0; i < 8; ++i) {
        const int ex = i & 1, ey = (i >> 1) & 1, ez = (i >> 2) & 1;
        float p[3];
        for (int k = 0; k < 3; ++k) p[k] = (px[ex][k] + py[ey][k]) + pz[ez][k];
        if (p[2] <= 1e-5f) return false;
        out[static_cast<size_t>(i)] =
            Vec2(v.x + (p[0] / p[2] * 0.5f + 0.5f) * v.w, v.y + (p[1] / p[2] * 0.5f + 0.5f) * v.h);
    }
    return true;
}

// Where a changed point light shines: a lit point farther than its range from it gets none of
// its light (the mesh shader's falloff reaches zero there), before the change or after it.
struct Reach {
    Vec3 position;
    float range;
};

// The spheres of the lights that differ between two passes with the same lights otherwise, or
// none when the change may light anything (another ambient, a directional light changed, lights
// added or taken away): then every lit instance is drawn again.
std::vector<Reach> lightReach(const ViewPass& a, const ViewPass& b) {
    std::vector<Reach> out;
    if (!(a.ambient == b.ambient) || a.lights.size() != b.lights.size()) return out;
    for (size_t i = 0; i < a.lights.size(); ++i) {
        const LightData& x = a.lights[i];
        const LightData& y = b.lights[i];
        if (x == y) continue;
        if (!x.point || !y.point) return {};
        out.push_back({x.position, x.range});
        out.push_back({y.position, y.range});
    }
    return out;
}

// Whether a mesh drawn with `model` comes within reach of one of the lights: its bounds'
// sphere, with a margin for the shader's rounding.
bool reaches(const std::vector<Reach>& lights, const Mesh& mesh, const Mat4& model) {
    const Vec3 centre = Vec3(model * Vec4(0.5f * (mesh.boundsMin + mesh.boundsMax), 1.0f));
    const float scale = std::max(
        {glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
    const float radius = 0.5f * glm::length(mesh.boundsMax - mesh.boundsMin) * scale;
    for (const Reach& l : lights)
        if (glm::length(centre - l.position) < l.range * 1.001f + radius + 1e-4f) return true;
    return false;
}

// Adds to `box` the pixels in which pass `a` of `shown` and pass `b` of `next` differ, and
// raises `motion` to the farthest a corner of a moved mesh went on screen (infinity for a change
// that is no movement). A `motion` of infinity on entry is not measured further.
void passDamage(const DrawList& shown, const ViewPass& a, const DrawList& next, const ViewPass& b,
                Box& box, float& motion) {
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    if (a == b) {
        // The same pass over other instances?
        bool same = true;
        for (const DrawBatch& batch : a.batches)
            for (int i = batch.firstInstance; same && i < batch.firstInstance + batch.instanceCount;
                 ++i)
                same = shown.instances[static_cast<size_t>(i)] ==
                       next.instances[static_cast<size_t>(i)];
        if (same) return;
    }
    const bool sameLook = a.viewport == b.viewport && a.clear == b.clear &&
                          a.clearColor == b.clearColor && same(a.batches, b.batches);
    if (!sameLook) {
        box.add(a.viewport);
        box.add(b.viewport);
        motion = kInfinity;
        return;
    }
    // Other lights change the lit instances' pixels, each within its own box; unlit ones (a
    // backdrop, sprites) stay as they were, and so do lit ones that no changed light reaches.
    const bool sameLight = a.ambient == b.ambient && same(a.lights, b.lights);
    if (!sameLight) motion = kInfinity;
    const std::vector<Reach> reach = sameLight ? std::vector<Reach>{} : lightReach(a, b);
    auto relitInstance = [&](const Mesh& mesh, const Instance& was, const Instance& is) {
        return reach.empty() || reaches(reach, mesh, was.model) || reaches(reach, mesh, is.model);
    };
    // Only the camera or the instances moved: what they covered before and cover now. Nearest
    // first within a batch, instances may trade places as they move: each is measured from the
    // one of the same look that was closest on screen, looked for near its own place first.
    const bool moved = !(a.view == b.view && a.projection == b.projection && a.eye == b.eye);
    using Corners = std::array<Vec2, 8>;
    std::vector<Corners> before, after;
    std::vector<char> redraw; // whether instance i must be drawn again
    // Computed once: the same product as projection * view * model, term by term.
    const Mat4 aViewProjection = a.projection * a.view, bViewProjection = b.projection * b.view;
    for (const DrawBatch& batch : a.batches) {
        const int first = batch.firstInstance, n = batch.instanceCount;
        const bool relit = !sameLight && batch.shading == Shading::Lit;
        before.resize(static_cast<size_t>(n));
        after.resize(static_cast<size_t>(n));
        redraw.assign(static_cast<size_t>(n), 0);
        bool any = false;
        for (int i = 0; i < n; ++i) {
            const Instance& was = shown.instances[static_cast<size_t>(first + i)];
            const Instance& is = next.instances[static_cast<size_t>(first + i)];
            redraw[static_cast<size_t>(i)] =
                moved || !(was == is) || (relit && relitInstance(*batch.mesh, was, is));
            if (!redraw[static_cast<size_t>(i)]) continue;
            any = true;
            if (!corners(a.viewport, aViewProjection, *batch.mesh, was.model,
                         before[static_cast<size_t>(i)]) ||
                !corners(b.viewport, bViewProjection, *batch.mesh, is.model,
                         after[static_cast<size_t>(i)])) {
                box.add(a.viewport);
                box.add(b.viewport);
                motion = kInfinity;
                return;
            }
        }
        if (!any) continue;
        if (!moved && motion != kInfinity) {
            // Corners of unchanged instances are wanted too, as partners of changed ones.
            for (int i = 0; i < n; ++i) {
                const Instance& was = shown.instances[static_cast<size_t>(first + i)];
                if (was == next.instances[static_cast<size_t>(first + i)]) {
                    corners(a.viewport, aViewProjection, *batch.mesh, was.model,
                            before[static_cast<size_t>(i)]);
                    corners(b.viewport, bViewProjection, *batch.mesh, was.model,
                            after[static_cast<size_t>(i)]);
                }
            }
        }
        auto distance = [&](int i, int j) {
            float d = 0.0f;
            for (int k = 0; k < 8; ++k)
                d = std::max(d,
                             glm::length(after[static_cast<size_t>(i)][static_cast<size_t>(k)] -
                                         before[static_cast<size_t>(j)][static_cast<size_t>(k)]));
            return d;
        };
        for (int i = 0; i < n; ++i) {
            const Instance& is = next.instances[static_cast<size_t>(first + i)];
            if (!redraw[static_cast<size_t>(i)]) continue;
            Box drawn;
            for (int k = 0; k < 8; ++k) {
                drawn.add(before[static_cast<size_t>(i)][static_cast<size_t>(k)].x,
                          before[static_cast<size_t>(i)][static_cast<size_t>(k)].y);
                drawn.add(after[static_cast<size_t>(i)][static_cast<size_t>(k)].x,
                          after[static_cast<size_t>(i)][static_cast<size_t>(k)].y);
            }
            box.add(drawn.clipped(a.viewport));
            if (motion == kInfinity) continue;
            float best = kInfinity;
            auto consider = [&](int j) {
                const Instance& other = shown.instances[static_cast<size_t>(first + j)];
                if (other.color == is.color && other.uv == is.uv)
                    best = std::min(best, distance(i, j));
            };
            for (int j = std::max(0, i - 4); j < std::min(n, i + 5); ++j) consider(j);
            // The whole batch is searched only when a closer partner could still raise `motion`:
            // one as near as what `motion` already is changes nothing (each frame of a fly-in
            // has hundreds of tiles on the move, and a search for each was n squared).
            if (best > 2.0f && best > motion)
                for (int j = 0; j < n; ++j) consider(j);
            motion = std::max(motion, best);
        }
    }
}

bool instancesInRange(const DrawList& list) {
    for (const ViewPass& p : list.passes)
        for (const DrawBatch& b : p.batches)
            if (b.firstInstance < 0 || b.instanceCount < 0 || !b.mesh ||
                static_cast<size_t>(b.firstInstance + b.instanceCount) > list.instances.size())
                return false;
    return true;
}

} // namespace

namespace {

// At most this many parts: each is drawn with every view and control over it.
constexpr size_t kMaxParts = 8;

float area(const Box& b) {
    return b.empty() ? 0.0f : (b.x1 - b.x0) * (b.y1 - b.y0);
}

Box joined(const Box& a, const Box& b) {
    Box u = a;
    u.add(b);
    return u;
}

// Two boxes are drawn as one where that costs few pixels more than drawing both (or where they
// overlap, which would draw the shared pixels twice).
bool worthJoining(const Box& a, const Box& b) {
    const bool overlap = a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
    return overlap || area(joined(a, b)) <= 1.25f * (area(a) + area(b));
}

// Adds a box to the parts: joined with every part it is worth joining (and the joined box with
// the rest), or as a part of its own.
void addPart(std::vector<Box>& parts, Box b) {
    for (size_t i = 0; i < parts.size();) {
        if (!worthJoining(parts[i], b)) {
            ++i;
            continue;
        }
        b.add(parts[i]);
        parts[i] = parts.back();
        parts.pop_back();
        i = 0;
    }
    parts.push_back(b);
}

// Whole pixels, a pixel more on each side for filtering and rounding, within a w x h screen.
Box outward(const Box& b, float w, float h) {
    return Box{std::max(0.0f, std::floor(b.x0) - 1.0f), std::max(0.0f, std::floor(b.y0) - 1.0f),
               std::min(w, std::ceil(b.x1) + 1.0f), std::min(h, std::ceil(b.y1) + 1.0f)};
}

} // namespace

FrameDamage frameDamage(const DrawList& shown, const DrawList& next, bool measureMotion) {
    FrameDamage d;
    if (sameDrawList(shown, next)) {
        d.any = false;
        return d;
    }
    d.any = true;
    if (shown.screenWidth != next.screenWidth || shown.screenHeight != next.screenHeight ||
        shown.passes.size() != next.passes.size() || !same(shown.ui.batches, next.ui.batches) ||
        shown.ui.vertices.size() != next.ui.vertices.size() ||
        shown.instances.size() != next.instances.size() || !instancesInRange(shown) ||
        !instancesInRange(next))
        return d;
    const float w = static_cast<float>(next.screenWidth), h = static_cast<float>(next.screenHeight);
    // One box per pass, and one per run of changed controls that lie close together.
    std::vector<Box> boxes;
    auto keep = [&](const Box& b) {
        const Box o = outward(b, w, h);
        if (!b.empty() && !o.empty()) addPart(boxes, o);
    };
    if (measureMotion) d.motion = 0.0f;
    for (size_t i = 0; i < shown.passes.size(); ++i) {
        Box box;
        passDamage(shown, shown.passes[i], next, next.passes[i], box, d.motion);
        keep(box);
    }
    const auto& was = shown.ui.vertices;
    const auto& is = next.ui.vertices;
    Box controls;
    for (size_t q = 0; q + 3 < was.size(); q += 4) {
        if (was[q] == is[q] && was[q + 1] == is[q + 1] && was[q + 2] == is[q + 2] &&
            was[q + 3] == is[q + 3])
            continue;
        d.motion = std::numeric_limits<float>::infinity();
        Box quad;
        for (size_t k = q; k < q + 4; ++k) {
            quad.add(was[k].position.x, was[k].position.y);
            quad.add(is[k].position.x, is[k].position.y);
        }
        // The glyphs of one text come one after another: they join into the text's box.
        if (!controls.empty() && !worthJoining(controls, quad)) {
            keep(controls);
            controls = Box{};
        }
        controls.add(quad);
    }
    keep(controls);
    if (boxes.empty()) {
        // Differences that cover no pixel (a quad moved outside the screen): the same picture.
        d.any = false;
        return d;
    }
    Box all;
    for (const Box& b : boxes) all.add(b);
    if (boxes.size() > kMaxParts) boxes = {all};
    if (all.x0 <= 0.0f && all.y0 <= 0.0f && all.x1 >= w && all.y1 >= h && boxes.size() == 1)
        return d;
    d.whole = false;
    d.rect = {all.x0, all.y0, all.x1 - all.x0, all.y1 - all.y0};
    for (const Box& b : boxes) d.parts.push_back({b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0});
    return d;
}

bool sameDrawList(const DrawList& a, const DrawList& b) {
    return a.screenWidth == b.screenWidth && a.screenHeight == b.screenHeight &&
           same(a.passes, b.passes) && same(a.instances, b.instances) &&
           same(a.ui.vertices, b.ui.vertices) && same(a.ui.batches, b.ui.batches);
}

} // namespace engine
