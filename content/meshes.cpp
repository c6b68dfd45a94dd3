// Generated meshes: the tile and its helpers, the faceless preview tile and a quad.
//
// The tile is a box with rounded edges made from a grid on each of its six sides, each grid
// point pushed onto the rounded surface. Its three sub-meshes, in the order the tile's
// materials are listed: the face (the front, facing local +z, uv 0..1 across the picture), the
// white body and the green back. Tiles are instantiated turned 180 degrees about y, so that
// the face looks at a camera on the -z side; the face's u runs along local -x for that reason.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "content/content.h"
#include "engine/core/runtime.h"

namespace content {

namespace {

using engine::Mesh;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
using engine::Vertex;

// Grid coordinates along one axis of a box of half-extent h with edges rounded by r: k steps
// across each rounded band, the flat middle in one step, plus any extra cuts.
std::vector<float> axisCuts(float h, float r, int k, std::vector<float> extra = {}) {
    std::vector<float> c;
    for (int i = 0; i <= k; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(k);
        c.push_back(-h + r * t);
        c.push_back(h - r * t);
    }
    for (float e : extra)
        if (e > -h && e < h) c.push_back(e);
    std::sort(c.begin(), c.end());
    c.erase(
        std::unique(c.begin(), c.end(), [](float a, float b) { return std::abs(a - b) < 1e-6f; }),
        c.end());
    return c;
}

struct RoundedBox {
    Vec3 half{0.1f};
    float radius = 0.02f;
    int steps = 3;
    std::vector<float> extraX, extraY, extraZ;
    int subMeshes = 1;
    // Sub-mesh of a grid cell, from its centre on the unrounded box and the side's normal.
    std::function<int(Vec3 centre, Vec3 normal)> classify = [](Vec3, Vec3) { return 0; };
    // uv of a point of the unrounded box (default: the side's own 0..1).
    std::function<Vec2(Vec3 p, Vec3 normal, Vec2 sideUv)> uv;
};

Mesh buildRoundedBox(const std::string& path, const RoundedBox& b) {
    Mesh m;
    m.path = path;
    const Vec3 inner = b.half - Vec3(b.radius);
    const std::array<std::vector<float>, 3> cuts = {
        axisCuts(b.half.x, b.radius, b.steps, b.extraX),
        axisCuts(b.half.y, b.radius, b.steps, b.extraY),
        axisCuts(b.half.z, b.radius, b.steps, b.extraZ)};
    std::vector<std::vector<unsigned>> tris(static_cast<size_t>(b.subMeshes));
    auto place = [&](Vec3 p, Vec3 sideNormal) {
        const Vec3 c = glm::clamp(p, -inner, inner);
        const Vec3 d = p - c;
        const float len = glm::length(d);
        const Vec3 n = len > 1e-7f ? d / len : sideNormal;
        return std::pair<Vec3, Vec3>(c + n * b.radius, n);
    };
    // The six sides: normal axis, its sign, and the two axes spanning the side.
    for (int axis = 0; axis < 3; ++axis) {
        for (int sign = -1; sign <= 1; sign += 2) {
            const int ua = (axis + 1) % 3, va = (axis + 2) % 3;
            Vec3 normal(0.0f);
            normal[axis] = static_cast<float>(sign);
            const auto& cu = cuts[static_cast<size_t>(ua)];
            const auto& cv = cuts[static_cast<size_t>(va)];
            const unsigned base = static_cast<unsigned>(m.vertices.size());
            for (float v : cv) {
                for (float u : cu) {
                    Vec3 p(0.0f);
                    p[axis] = b.half[axis] * static_cast<float>(sign);
                    p[ua] = u;
                    p[va] = v;
                    auto [pos, n] = place(p, normal);
                    Vertex vert;
                    vert.position = pos;
                    vert.normal = n;
                    const Vec2 side((u + b.half[ua]) / (2.0f * b.half[ua]),
                                    (v + b.half[va]) / (2.0f * b.half[va]));
                    vert.uv = b.uv ? b.uv(p, normal, side) : side;
                    m.vertices.push_back(vert);
                }
            }
            const unsigned nu = static_cast<unsigned>(cu.size());
            for (size_t j = 0; j + 1 < cv.size(); ++j) {
                for (size_t i = 0; i + 1 < cu.size(); ++i) {
                    Vec3 centre(0.0f);
                    centre[axis] = b.half[axis] * static_cast<float>(sign);
                    centre[ua] = (cu[i] + cu[i + 1]) * 0.5f;
                    centre[va] = (cv[j] + cv[j + 1]) * 0.5f;
                    const int sm = std::clamp(b.classify(centre, normal), 0, b.subMeshes - 1);
                    const unsigned a =
                        base + static_cast<unsigned>(j) * nu + static_cast<unsigned>(i);
                    const unsigned bb = a + 1, c = a + nu + 1, d = a + nu;
                    auto& t = tris[static_cast<size_t>(sm)];
                    if (sign > 0)
                        t.insert(t.end(), {a, bb, c, a, c, d});
                    else
                        t.insert(t.end(), {a, c, bb, a, d, c});
                }
            }
        }
    }
    for (auto& t : tris) {
        m.subMeshes.push_back(
            {static_cast<unsigned>(m.indices.size()), static_cast<unsigned>(t.size())});
        m.indices.insert(m.indices.end(), t.begin(), t.end());
    }
    m.boundsMin = -b.half;
    m.boundsMax = b.half;
    m.closed = true;
    return m;
}

// Axis-aligned boxes merged into one single-material mesh.
void addBox(Mesh& m, Vec3 lo, Vec3 hi) {
    for (int axis = 0; axis < 3; ++axis) {
        for (int sign = -1; sign <= 1; sign += 2) {
            const int ua = (axis + 1) % 3, va = (axis + 2) % 3;
            Vec3 n(0.0f);
            n[axis] = static_cast<float>(sign);
            const unsigned base = static_cast<unsigned>(m.vertices.size());
            for (int j = 0; j < 2; ++j)
                for (int i = 0; i < 2; ++i) {
                    Vec3 p;
                    p[axis] = sign > 0 ? hi[axis] : lo[axis];
                    p[ua] = i ? hi[ua] : lo[ua];
                    p[va] = j ? hi[va] : lo[va];
                    Vertex v;
                    v.position = p;
                    v.normal = n;
                    v.uv = Vec2(static_cast<float>(i), static_cast<float>(j));
                    m.vertices.push_back(v);
                }
            if (sign > 0)
                m.indices.insert(m.indices.end(),
                                 {base, base + 1, base + 3, base, base + 3, base + 2});
            else
                m.indices.insert(m.indices.end(),
                                 {base, base + 3, base + 1, base, base + 2, base + 3});
        }
    }
}

void finishSingle(Mesh& m) {
    m.subMeshes = {{0, static_cast<unsigned>(m.indices.size())}};
    m.boundsMin = Vec3(1e9f);
    m.boundsMax = Vec3(-1e9f);
    for (const Vertex& v : m.vertices) {
        m.boundsMin = glm::min(m.boundsMin, v.position);
        m.boundsMax = glm::max(m.boundsMax, v.position);
    }
}

// The tile: 2 columns by 2 rows by one layer of the board, less a small gap.
constexpr float kTileW = 0.2652f, kTileH = 0.306f, kTileD = 0.17f, kGap = 0.008f;
constexpr float kFaceAspect = 128.0f / 148.0f; // a face atlas cell

// The tile, `steps` steps across each rounded edge. `faceToEdges`: the face picture covers the
// whole flat front, 3 % taller than its proportions, rather than leaving a white rim a hundredth
// of the tile high above and below it (a row of triangles less around the tile).
Mesh tileMesh(const std::string& path, int steps, bool faceToEdges) {
    RoundedBox b;
    b.half = Vec3(kTileW - kGap, kTileH - kGap, kTileD - 0.004f) * 0.5f;
    b.radius = 0.024f;
    b.steps = steps;
    const float split = b.half.z - 0.62f * 2.0f * b.half.z; // white front, green back
    // The face: the flat front, trimmed to the face pictures' proportions.
    const float fx = b.half.x - b.radius;
    const float fy =
        faceToEdges ? b.half.y - b.radius : std::min(b.half.y - b.radius, fx / kFaceAspect);
    b.extraY = {-fy, fy};
    b.extraZ = {split};
    b.subMeshes = 3;
    b.classify = [=](Vec3 c, Vec3 n) {
        if (n.z > 0.5f && std::abs(c.x) < fx && std::abs(c.y) < fy) return 0;
        return c.z > split ? 1 : 2;
    };
    b.uv = [=](Vec3 p, Vec3 n, Vec2 side) {
        if (n.z > 0.5f) return Vec2(0.5f - p.x / (2.0f * fx), 0.5f + p.y / (2.0f * fy));
        return side;
    };
    return buildRoundedBox(path, b);
}

// The level list's faceless tile: a box whose edges are cut by one step, where the rounded
// tile's grid has several. Up to 1584 of them are drawn at a time, each a few dozen pixels
// across, so the count of vertices is what they cost: 32, shared by the sides, cuts and
// corners, each with the normal of the side it lies on, so that light runs round a cut as round
// a rounded edge (the grid of the rounded tile has 240). Two sub-meshes: the front 62 % of its
// depth (towards +z) and the rest.
Mesh simpleTileMesh() {
    const Vec3 h = Vec3(0.24f, 0.33f, 0.16f) * 0.5f;
    const float r = 0.022f;
    const float split = h.z - 0.62f * 2.0f * h.z;
    const float ix = h.x - r, iy = h.y - r, iz = h.z - r;
    Mesh m;
    m.path = "Meshes/SimpleTile";
    auto vertex = [&](Vec3 p, Vec3 n) {
        Vertex v;
        v.position = p;
        v.normal = n;
        m.vertices.push_back(v);
        return static_cast<unsigned>(m.vertices.size() - 1);
    };
    // The front and back: four corners each. The sides: a ring of eight points round the box
    // at each of three depths (the front's cut, the parts' meeting and the back's cut).
    const Vec2 cap[4] = {{ix, -iy}, {ix, iy}, {-ix, iy}, {-ix, -iy}};
    const Vec2 ring[8] = {{h.x, -iy}, {h.x, iy},   {ix, h.y},   {-ix, h.y},
                          {-h.x, iy}, {-h.x, -iy}, {-ix, -h.y}, {ix, -h.y}};
    const Vec2 ringNormal[8] = {{1, 0}, {1, 0}, {0, 1}, {0, 1}, {-1, 0}, {-1, 0}, {0, -1}, {0, -1}};
    unsigned front[4], back[4], rings[3][8];
    for (int k = 0; k < 4; ++k) {
        front[k] = vertex(Vec3(cap[k], h.z), Vec3(0, 0, 1));
        back[k] = vertex(Vec3(cap[k], -h.z), Vec3(0, 0, -1));
    }
    const float depths[3] = {iz, split, -iz};
    for (int d = 0; d < 3; ++d)
        for (int i = 0; i < 8; ++i)
            rings[d][i] = vertex(Vec3(ring[i], depths[d]), Vec3(ringNormal[i], 0));
    std::vector<unsigned> tris[2];
    // A convex polygon, wound as the rounded box's sides are (outwards from the centre).
    auto polygon = [&](std::vector<unsigned> p) {
        Vec3 centre(0.0f);
        for (unsigned i : p) centre += m.vertices[i].position;
        centre /= static_cast<float>(p.size());
        const Vec3 a = m.vertices[p[0]].position, b = m.vertices[p[1]].position,
                   c = m.vertices[p[2]].position;
        if (glm::dot(glm::cross(b - a, c - a), centre) < 0.0f) std::reverse(p.begin(), p.end());
        auto& t = tris[centre.z > split ? 0 : 1];
        for (size_t i = 1; i + 1 < p.size(); ++i) t.insert(t.end(), {p[0], p[i], p[i + 1]});
    };
    polygon({front[0], front[1], front[2], front[3]});
    polygon({back[0], back[1], back[2], back[3]});
    // The point of the front (or back) that a ring point lies beside.
    auto beside = [](int i) { return ((i + 1) / 2) % 4; };
    for (int i = 0; i < 8; ++i) {
        const int j = (i + 1) % 8, a = beside(i), b = beside(j);
        for (const auto& [cap4, ringAt] : {std::pair(front, rings[0]), std::pair(back, rings[2])}) {
            if (a == b)
                polygon({ringAt[i], ringAt[j], cap4[a]}); // a corner
            else
                polygon({ringAt[i], ringAt[j], cap4[b], cap4[a]});
        }
        for (int d = 0; d < 2; ++d)
            polygon({rings[d][i], rings[d][j], rings[d + 1][j], rings[d + 1][i]});
    }
    for (auto& t : tris) {
        m.subMeshes.push_back(
            {static_cast<unsigned>(m.indices.size()), static_cast<unsigned>(t.size())});
        m.indices.insert(m.indices.end(), t.begin(), t.end());
    }
    m.boundsMin = -h;
    m.boundsMax = h;
    m.closed = true;
    return m;
}

// A frame around the tile's outline, a little bigger than the tile and a little deeper.
Mesh highlightMesh() {
    Mesh m;
    m.path = "Meshes/TileHighlight";
    const float hx = kTileW * 0.5f + 0.006f, hy = kTileH * 0.5f + 0.006f,
                hz = kTileD * 0.5f + 0.01f;
    const float t = 0.016f;
    addBox(m, Vec3(-hx - t, -hy - t, -hz), Vec3(-hx, hy + t, hz)); // left
    addBox(m, Vec3(hx, -hy - t, -hz), Vec3(hx + t, hy + t, hz));   // right
    addBox(m, Vec3(-hx, hy, -hz), Vec3(hx, hy + t, hz));           // top
    addBox(m, Vec3(-hx, -hy - t, -hz), Vec3(hx, -hy, hz));         // bottom
    finishSingle(m);
    return m;
}

// An arrow above the tile pointing down at it.
Mesh hintMarkerMesh() {
    Mesh m;
    m.path = "Meshes/HintMarker";
    const float z = 0.03f, top = kTileH * 0.5f + 0.02f; // tip just above the tile
    // Head: a triangular prism, tip down.
    const float hw = 0.075f, hh = 0.08f;
    const Vec3 tipF(0, top, -z), leftF(-hw, top + hh, -z), rightF(hw, top + hh, -z);
    const Vec3 tipB(0, top, z), leftB(-hw, top + hh, z), rightB(hw, top + hh, z);
    auto tri = [&](Vec3 a, Vec3 b, Vec3 c) {
        const Vec3 n = glm::normalize(glm::cross(b - a, c - a));
        const unsigned base = static_cast<unsigned>(m.vertices.size());
        for (Vec3 p : {a, b, c}) {
            Vertex v;
            v.position = p;
            v.normal = n;
            m.vertices.push_back(v);
        }
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
    };
    auto quad = [&](Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
        tri(a, b, c);
        tri(a, c, d);
    };
    tri(tipF, rightF, leftF);
    tri(tipB, leftB, rightB);
    quad(leftF, rightF, rightB, leftB);
    quad(tipF, leftF, leftB, tipB);
    quad(tipF, tipB, rightB, rightF);
    // Shaft.
    addBox(m, Vec3(-0.028f, top + hh, -z), Vec3(0.028f, top + hh + 0.09f, z));
    finishSingle(m);
    return m;
}

Mesh quadMesh() {
    Mesh m;
    m.path = "Meshes/Quad";
    const Vec3 n(0, 0, -1);
    m.vertices = {{Vec3(-0.5f, -0.5f, 0), n, Vec2(0, 0), Vec4(1)},
                  {Vec3(0.5f, -0.5f, 0), n, Vec2(1, 0), Vec4(1)},
                  {Vec3(0.5f, 0.5f, 0), n, Vec2(1, 1), Vec4(1)},
                  {Vec3(-0.5f, 0.5f, 0), n, Vec2(0, 1), Vec4(1)}};
    m.indices = {0, 2, 1, 0, 3, 2};
    finishSingle(m);
    return m;
}

} // namespace

void registerMeshes(engine::Runtime& rt) {
    engine::Resources& res = rt.resources();
    // The board's tile: one step across its rounded edges. The rounding is a few pixels wide
    // even on a large screen, where two steps bend the silhouette by under a pixel more; with
    // 188 triangles a tile, not 428, a phone's software rasteriser spends about a quarter less
    // on a frame of the largest board.
    res.addMesh(tileMesh("Meshes/Tile", 1, false));
    // Where tiles are always small on screen (the menu's model: a few pixels of rounded edge,
    // a face rim under a pixel), one step across the rounding and the face to the front's flat
    // edges look the same for fewer triangles still (132, not 188).
    res.addMesh(tileMesh("Meshes/TileSmall", 1, true));
    res.addMesh(highlightMesh());
    res.addMesh(hintMarkerMesh());
    res.addMesh(simpleTileMesh());
    res.addMesh(quadMesh());
}

} // namespace content
