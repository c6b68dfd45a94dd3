#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "engine/render/particles.h"
#include "engine/render/render_impl.h"
#include "engine/render/renderers.h"
#include "engine/ui/canvas.h"

namespace engine {

// --- small containers ----------------------------------------------------------------------

int TextureTable::id(const std::string& file) {
    // An id is the name's position in files_, given at first use, so a repeated name finds the
    // same id and batches can compare textures as integers.
    auto it = ids_.find(file);
    if (it != ids_.end()) return it->second;
    const int id = static_cast<int>(files_.size());
    files_.push_back(file);
    ids_.emplace(file, id);
    return id;
}

void UiDrawData::quad(int texture, UiKind kind, float range, Vec2 p0, Vec2 p1, Vec4 uv,
                      Vec4 color) {
    // Only the last batch can be extended, because quads must keep the order they were added in to
    // overlap correctly. Textures A, B, A therefore make three batches.
    if (batches.empty() || batches.back().texture != texture || batches.back().kind != kind ||
        batches.back().distanceRange != range) {
        UiBatch b;
        b.texture = texture;
        b.kind = kind;
        b.distanceRange = range;
        // Read before this quad's vertices are added, so it counts the quads already there.
        b.firstQuad = quadCount();
        batches.push_back(b);
    }
    vertices.push_back({Vec2(p0.x, p0.y), Vec2(uv.x, uv.y), color});
    vertices.push_back({Vec2(p1.x, p0.y), Vec2(uv.z, uv.y), color});
    vertices.push_back({Vec2(p1.x, p1.y), Vec2(uv.z, uv.w), color});
    vertices.push_back({Vec2(p0.x, p1.y), Vec2(uv.x, uv.w), color});
    ++batches.back().quadCount;
}

void DrawList::clear() {
    passes.clear();
    instances.clear();
    ui.clear();
}

namespace {

// The quad that sprites and particles are drawn with: 1 x 1 in the x-y plane, facing -z.
std::shared_ptr<const Mesh> spriteQuad() {
    // Built once and shared: with the same mesh pointer everywhere, sprites and particles with
    // equal state can fall into one batch.
    static const std::shared_ptr<const Mesh> quad = [] {
        Mesh m;
        m.path = "(sprite quad)";
        const Vec3 n(0, 0, -1);
        m.vertices = {{Vec3(-0.5f, -0.5f, 0), n, Vec2(0, 0), Vec4(1)},
                      {Vec3(0.5f, -0.5f, 0), n, Vec2(1, 0), Vec4(1)},
                      {Vec3(0.5f, 0.5f, 0), n, Vec2(1, 1), Vec4(1)},
                      {Vec3(-0.5f, 0.5f, 0), n, Vec2(0, 1), Vec4(1)}};
        // Both triangles wind so that their right-hand normal points to -z, in agreement with n.
        m.indices = {0, 2, 1, 0, 3, 2};
        m.subMeshes = {{0, 6}};
        m.boundsMin = Vec3(-0.5f, -0.5f, 0);
        m.boundsMax = Vec3(0.5f, 0.5f, 0);
        return std::make_shared<const Mesh>(std::move(m));
    }();
    return quad;
}

// One thing to draw before batching.
struct Item {
    const Mesh* meshKey = nullptr;
    std::shared_ptr<const Mesh> mesh;
    int subMesh = 0;
    int texture = TextureTable::kWhite;
    Shading shading = Shading::Lit;
    Blend blend = Blend::Opaque;
    bool magnified = false; // see DrawBatch
    int order = 0;          // blended: sorting order
    float distance = 0.0f;  // blended: from the eye, farthest first
    int group = 0;          // blended: items of one renderer stay together
    Instance inst;
};

bool sameBatch(const Item& a, const Item& b) {
    return a.meshKey == b.meshKey && a.subMesh == b.subMesh && a.texture == b.texture &&
           a.shading == b.shading && a.blend == b.blend && a.magnified == b.magnified;
}

struct Scene {
    std::vector<Camera*> cameras;
    std::vector<MeshRenderer*> meshes;
    std::vector<SpriteRenderer*> sprites;
    std::vector<ParticleBurst*> bursts;
    std::vector<Light*> lights;
};

Scene gather(Runtime& rt) {
    Scene s;
    for (Object* o : rt.objects()) {
        if (o->destroyPending() || !o->activeInHierarchy()) continue;
        for (const auto& cp : o->components()) {
            Component* c = cp.get();
            if (!c->enabled) continue;
            if (auto* m = dynamic_cast<MeshRenderer*>(c))
                s.meshes.push_back(m);
            else if (auto* sp = dynamic_cast<SpriteRenderer*>(c))
                s.sprites.push_back(sp);
            else if (auto* pb = dynamic_cast<ParticleBurst*>(c))
                s.bursts.push_back(pb);
            else if (auto* cam = dynamic_cast<Camera*>(c))
                s.cameras.push_back(cam);
            else if (auto* l = dynamic_cast<Light*>(c))
                s.lights.push_back(l);
        }
    }
    // Lower depths are drawn first; cameras of equal depth keep the order in which their objects
    // were visited.
    std::stable_sort(s.cameras.begin(), s.cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return s;
}

} // namespace

// The objects' world matrices, kept from frame to frame: an object whose own place, turn and
// scale and whose parent's matrix are those of the last frame keeps its matrix, and each is
// worked out at most once a frame (the tiles of a board share their parents, whose matrices
// localToWorld() would work out again for every tile). A matrix worked out is the product that
// localToWorld() makes, in the same order.
struct BuildCache {
    struct World {
        Vec3 position{0.0f}, scale{1.0f};
        Quat rotation = kIdentity;
        const Object* parent = nullptr;
        Mat4 matrix{1.0f};
        long long frame = -1; // the build that last looked at it
        bool changed = true;  // in that build
    };
    std::unordered_map<const Object*, World> world;
    long long frame = 0;
    // The last sorted orders, pass by pass: most frames the items come in the same order and
    // those still sort them.
    std::vector<std::vector<unsigned>> opaqueOrder, blendedOrder;

    const World& of(const Object& o) {
        World& me = world[&o]; // stays where it is as entries are added
        if (me.frame == frame) return me;
        const World* parent = o.parent() ? &of(*o.parent()) : nullptr;
        // Compared bit for bit (glm's comparisons are calls of their own in the size-optimised
        // build); equal bits give the same matrix.
        const bool same = me.frame >= 0 && me.parent == o.parent() &&
                          !(parent && parent->changed) &&
                          std::memcmp(&me.position, &o.localPosition, sizeof(Vec3)) == 0 &&
                          std::memcmp(&me.rotation, &o.localRotation, sizeof(Quat)) == 0 &&
                          std::memcmp(&me.scale, &o.localScale, sizeof(Vec3)) == 0;
        me.frame = frame;
        me.changed = !same;
        if (same) return me;
        me.position = o.localPosition;
        me.rotation = o.localRotation;
        me.scale = o.localScale;
        me.parent = o.parent();
        const Mat4 local = trs(o.localPosition, o.localRotation, o.localScale);
        me.matrix = parent ? parent->matrix * local : local;
        return me;
    }
    // Forgets the objects no build has looked at for a while (destroyed ones, mostly).
    void sweep() {
        if (++frame % 120 != 0) return;
        for (auto it = world.begin(); it != world.end();)
            it = it->second.frame < frame - 120 ? world.erase(it) : std::next(it);
    }
};

void BuildCacheDelete::operator()(BuildCache* c) const {
    delete c;
}

namespace {

bool layerShown(const Camera& cam, const Object& o) {
    // The clamp keeps the shift within 32 bits: layer 40 is tested as layer 31, a negative one as
    // layer 0.
    const int layer = std::clamp(o.layer, 0, 31);
    return (cam.cullingMask >> layer) & 1u;
}

void addMesh(std::vector<Item>& opaque, std::vector<Item>& blended, const MeshRenderer& r,
             const Vec3& eye, TextureTable& tex, int group, BuildCache& cache) {
    const Mesh* mesh = r.mesh.get();
    if (!mesh || mesh->subMeshes.empty()) return;
    const Mat4 model = cache.of(r.object()).matrix;
    const float distance = glm::length(Vec3(model[3]) - eye);
    for (int i = 0; i < static_cast<int>(mesh->subMeshes.size()); ++i) {
        if (mesh->subMeshes[static_cast<size_t>(i)].indexCount == 0) continue;
        const Material* mat = nullptr;
        if (!r.materials.empty())
            mat = r.materials[std::min(static_cast<size_t>(i), r.materials.size() - 1)].get();
        Item it;
        it.meshKey = mesh;
        it.mesh = r.mesh;
        it.subMesh = i;
        Vec4 color = r.color;
        if (mat) {
            color *= mat->color * mat->tint;
            if (mat->picture) {
                it.texture = tex.id(mat->picture->file);
                it.inst.uv = mat->picture->uv;
            }
            if (mat->shader == "unlit") it.shading = Shading::Unlit;
            if (mat->shader == "additive") {
                it.shading = Shading::Unlit;
                it.blend = Blend::Additive;
            } else if (mat->shader == "transparent" || color.a < 0.999f) {
                it.blend = Blend::Alpha;
            }
        }
        if (color.a <= 0.0f) continue;
        it.inst.model = model;
        it.inst.color = color;
        it.distance = distance;
        it.group = group;
        (it.blend == Blend::Opaque ? opaque : blended).push_back(std::move(it));
    }
}

void addSprite(std::vector<Item>& blended, const SpriteRenderer& s, const Camera& cam,
               const Vec3& eye, const Quat& camRot, TextureTable& tex, int group) {
    if (s.color.a <= 0.0f) return;
    const Object& o = s.object();
    const Picture* pic = s.picture.get();
    const float pa = pic && pic->width > 0 && pic->height > 0
                         ? static_cast<float>(pic->width) / static_cast<float>(pic->height)
                         : 1.0f;
    const Vec3 pos = o.position();
    const Quat rot = s.billboard ? camRot : o.rotation();
    Vec2 size;
    bool magnified = false;
    if (s.coverView) {
        const float d = std::max(cam.nearClip, glm::dot(pos - eye, camRot * Vec3(0, 0, 1)));
        const float h = 2.0f * d * std::tan(glm::radians(cam.effectiveFieldOfView()) * 0.5f);
        const float w = h * cam.aspect();
        size = w / h > pa ? Vec2(w, w / pa) : Vec2(h * pa, h);
        size *= 1.001f; // no hairline at the edges
        // Facing the camera, the quad is as many pixels high as the view, times size.y / h.
        if (pic && s.billboard)
            magnified = size.y / h * cam.pixelRect().h >= static_cast<float>(pic->height);
    } else {
        const Vec3 ls = o.lossyScale();
        size = s.size * Vec2(ls.x, ls.y);
        if (s.preserveAspect && pic) {
            if (std::abs(size.x) / std::max(1e-6f, std::abs(size.y)) > pa)
                size.x = std::copysign(std::abs(size.y) * pa, size.x);
            else
                size.y = std::copysign(std::abs(size.x) / pa, size.y);
        }
    }
    Item it;
    it.mesh = spriteQuad();
    it.meshKey = it.mesh.get();
    it.texture = pic ? tex.id(pic->file) : TextureTable::kWhite;
    it.shading = Shading::Unlit;
    it.blend = Blend::Alpha;
    it.magnified = magnified;
    it.order = s.sortingOrder;
    it.distance = glm::length(pos - eye);
    it.group = group;
    it.inst.model = trs(pos, rot, Vec3(size, 1.0f));
    it.inst.color = s.color;
    if (pic) it.inst.uv = pic->uv;
    blended.push_back(std::move(it));
}

void addParticles(std::vector<Item>& blended, const ParticleBurst& b, const Vec3& eye,
                  const Quat& camRot, TextureTable& tex, int group) {
    if (b.particles().empty()) return;
    const Mat4 m = b.object().localToWorld();
    const Vec3 ls = b.object().lossyScale();
    // One mean factor for both sides keeps the quads square under an uneven scale: (2, 1, 3) gives
    // 2.
    const float scale = (std::abs(ls.x) + std::abs(ls.y) + std::abs(ls.z)) / 3.0f;
    const Mat3 rot = glm::mat3_cast(camRot);
    const Picture* pic = b.picture.get();
    const auto mesh = spriteQuad();
    // All particles of a burst sort as one, by the object's origin. Their order, distance and
    // group are equal, so the stable sort keeps them as they stand in the burst.
    const float distance = glm::length(Vec3(m[3]) - eye);
    for (const auto& p : b.particles()) {
        if (p.color.a <= 0.0f || p.size <= 0.0f) continue;
        Item it;
        it.mesh = mesh;
        it.meshKey = mesh.get();
        it.texture = pic ? tex.id(pic->file) : TextureTable::kDot;
        it.shading = Shading::Unlit;
        it.blend = b.additive ? Blend::Additive : Blend::Alpha;
        it.distance = distance;
        it.group = group;
        const Vec3 wp = Vec3(m * Vec4(p.position, 1.0f));
        const float sz = p.size * scale;
        // The camera's rotation turns the quad to the view; the object's own rotation affects only
        // where the particle is.
        Mat4 model(rot * sz);
        model[3] = Vec4(wp, 1.0f);
        it.inst.model = model;
        it.inst.color = p.color;
        if (pic) it.inst.uv = pic->uv;
        blended.push_back(std::move(it));
    }
}

// What the items are sorted by, with their place in the list last.
struct OpaqueKey {
    int shading;
    const Mesh* mesh;
    int subMesh, texture;
    float distance;
    unsigned index;
    bool operator<(const OpaqueKey& o) const {
        return std::tie(shading, mesh, subMesh, texture, distance, index) <
               std::tie(o.shading, o.mesh, o.subMesh, o.texture, o.distance, o.index);
    }
};
struct BlendedKey {
    int order;
    float nearness; // minus the distance: farthest first
    int group;
    unsigned index;
    bool operator<(const BlendedKey& o) const {
        return std::tie(order, nearness, group, index) <
               std::tie(o.order, o.nearness, o.group, o.index);
    }
};

// The indices of `keys` (key i names item i) in the keys' order, in `order`. The order found
// last time is taken again when it still holds: it does if it lists every key in rising order
// (the keys differ from each other by their indices, so such a list holds each of them once).
template <class Key> void sortedOrder(std::vector<Key>& keys, std::vector<unsigned>& order) {
    bool holds = order.size() == keys.size();
    for (size_t k = 0; holds && k < order.size(); ++k)
        holds = order[k] < keys.size() && (k == 0 || keys[order[k - 1]] < keys[order[k]]);
    if (holds) return;
    std::sort(keys.begin(), keys.end());
    order.clear();
    for (const Key& k : keys) order.push_back(k.index);
}

// Appends the items, in the order of `order` (indices into `items`), as batches of consecutive
// equal items.
void emit(DrawList& list, ViewPass& pass, std::vector<Item>& items,
          const std::vector<unsigned>& order) {
    for (size_t k = 0; k < order.size(); ++k) {
        Item& it = items[order[k]];
        if (k == 0 || !sameBatch(items[order[k - 1]], it)) {
            DrawBatch b;
            b.mesh = it.mesh;
            b.subMesh = it.subMesh;
            b.texture = it.texture;
            b.shading = it.shading;
            b.blend = it.blend;
            b.magnified = it.magnified;
            b.firstInstance = static_cast<int>(list.instances.size());
            pass.batches.push_back(std::move(b));
        }
        list.instances.push_back(it.inst);
        ++pass.batches.back().instanceCount;
    }
}

} // namespace

FrameStats buildDrawList(Runtime& rt, Renderer::Impl& r) {
    DrawList& list = r.list;
    list.clear();
    list.screenWidth = rt.screen().width;
    list.screenHeight = rt.screen().height;
    Scene scene = gather(rt);
    FrameStats stats;

    std::vector<Item> opaque, blended;
    std::vector<OpaqueKey> opaqueKeys;
    std::vector<BlendedKey> blendedKeys;
    if (!r.cache) r.cache.reset(new BuildCache);
    BuildCache& cache = *r.cache;
    cache.sweep();
    size_t passIndex = 0;
    for (Camera* cam : scene.cameras) {
        const Camera::PixelRect vp = cam->pixelRect();
        if (vp.w <= 0.0f || vp.h <= 0.0f) continue;
        ViewPass pass;
        pass.viewport = vp;
        pass.clear = cam->clearFlags;
        pass.clearColor = cam->backgroundColor;
        pass.view = cam->view();
        pass.projection = cam->projection();
        const Object& co = cam->object();
        pass.eye = co.position();
        const Quat camRot = co.rotation();

        Vec3 ambient(0.0f);
        for (Light* l : scene.lights) {
            ambient += l->color * l->intensity * l->ambient;
            if (pass.lights.size() >= 4) continue;
            LightData d;
            d.point = l->type == LightType::Point;
            d.position = l->object().position();
            d.direction = glm::normalize(l->object().forward());
            d.color = l->color * l->intensity;
            d.range = l->range;
            pass.lights.push_back(d);
        }
        pass.ambient = scene.lights.empty() ? Vec3(0.45f) : ambient;

        opaque.clear();
        blended.clear();
        int group = 0;
        for (MeshRenderer* m : scene.meshes)
            if (m->visible && layerShown(*cam, m->object()))
                addMesh(opaque, blended, *m, pass.eye, r.textures, group++, cache);
        for (SpriteRenderer* s : scene.sprites)
            if (s->visible && layerShown(*cam, s->object()))
                addSprite(blended, *s, *cam, pass.eye, camRot, r.textures, group++);
        for (ParticleBurst* b : scene.bursts)
            if (layerShown(*cam, b->object()))
                addParticles(blended, *b, pass.eye, camRot, r.textures, group++);

        // The items are sorted by small keys that name them (an item is large, and a sort
        // moves each one many times); ties keep the order the items were made in.
        if (cache.opaqueOrder.size() <= passIndex) {
            cache.opaqueOrder.resize(passIndex + 1);
            cache.blendedOrder.resize(passIndex + 1);
        }
        // Opaque: grouped by everything that needs its own draw call, and within a call
        // nearest first, so that the depth test turns away the covered parts of the tiles
        // below before their pixels are worked out.
        opaqueKeys.clear();
        for (unsigned i = 0; i < opaque.size(); ++i) {
            const Item& it = opaque[i];
            opaqueKeys.push_back(
                {static_cast<int>(it.shading), it.meshKey, it.subMesh, it.texture, it.distance, i});
        }
        sortedOrder(opaqueKeys, cache.opaqueOrder[passIndex]);
        emit(list, pass, opaque, cache.opaqueOrder[passIndex]);
        // Blended: by sorting order, then farthest first; one renderer's items stay together
        // in their own order, so that equal neighbours share a draw call.
        blendedKeys.clear();
        for (unsigned i = 0; i < blended.size(); ++i) {
            const Item& it = blended[i];
            blendedKeys.push_back({it.order, -it.distance, it.group, i});
        }
        sortedOrder(blendedKeys, cache.blendedOrder[passIndex]);
        emit(list, pass, blended, cache.blendedOrder[passIndex]);
        ++passIndex;
        for (const DrawBatch& b : pass.batches) {
            stats.instances += b.instanceCount;
            stats.triangles +=
                b.instanceCount *
                static_cast<int>(b.mesh->subMeshes[static_cast<size_t>(b.subMesh)].indexCount / 3);
        }
        stats.sceneDrawCalls += static_cast<int>(pass.batches.size());
        list.passes.push_back(std::move(pass));
    }

    layoutUi(rt);
    buildUiDrawData(rt, list.ui, r.textures, r.fonts);
    stats.drawCalls = stats.sceneDrawCalls + static_cast<int>(list.ui.batches.size());
    stats.triangles += list.ui.quadCount() * 2;
    return stats;
}

// --- Renderer: the GL-free half; initGl, loseGl and renderGl live in gl/gl_renderer.cpp -----

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is complete, because unique_ptr cannot delete a type that is only
// declared, as it is in the header.
Renderer::~Renderer() = default;

FrameStats Renderer::build(Runtime& rt) {
    return buildDrawList(rt, *impl_);
}

// Clearing the font cache makes later text look its fonts up under the new root instead of reusing
// those found under the old one.
void Renderer::setAssetRoot(const std::string& root) {
    impl_->assetRoot = root;
    impl_->fonts.setRoot(root);
    impl_->fonts.clear();
}

// The reference stays valid as long as the renderer, but the next build replaces the contents.
const DrawList& Renderer::drawList() const {
    return impl_->list;
}

} // namespace engine
