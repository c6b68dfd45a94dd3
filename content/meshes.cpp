// Generated meshes: the tile and its helpers, the faceless preview tile and a quad.
//
// The tile is a box whose edges are cut by one step, lit as if they were rounded (cutBoxMesh).
// Its three sub-meshes, in the order the tile's materials are listed: the face (the front,
// facing local +z, uv 0..1 across the picture), the white body and the green back. Tiles are
// instantiated turned 180 degrees about y, so that the face looks at a camera on the -z side;
// the face's u runs along local -x for that reason.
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

// A box whose edges are cut by one step: its front and back, a ring of eight points round its
// sides at each of three depths (the front's cut, where the front part meets the back, the
// back's cut), and flat cuts and corners between them. Every point has the normal of the side
// it lies on and is shared by the cuts and corners beside it, so that light runs round a cut as
// round a rounded edge. With `faceY` of 0 or more the front's flat middle up to that height is
// the face (sub-mesh 0, its picture's u along -x), the rest of the front part the body (1) and
// the back part the back (2); without, the front part is 0 and the back 1.
Mesh cutBoxMesh(const std::string& path, Vec3 h, float r, float split, float faceY) {
    const float ix = h.x - r, iy = h.y - r, iz = h.z - r;
    const bool face = faceY >= 0.0f;
    Mesh m;
    m.path = path;
    auto vertex = [&](Vec3 p, Vec3 n) {
        Vertex v;
        v.position = p;
        v.normal = n;
        if (face) v.uv = Vec2(0.5f - p.x / (2.0f * ix), 0.5f + p.y / (2.0f * faceY));
        m.vertices.push_back(v);
        return static_cast<unsigned>(m.vertices.size() - 1);
    };
    const Vec2 cap[4] = {{ix, -iy}, {ix, iy}, {-ix, iy}, {-ix, -iy}};
    const Vec2 ring[8] = {{h.x, -iy}, {h.x, iy},   {ix, h.y},   {-ix, h.y},
                          {-h.x, iy}, {-h.x, -iy}, {-ix, -h.y}, {ix, -h.y}};
    const Vec2 ringNormal[8] = {{1, 0}, {1, 0}, {0, 1}, {0, 1}, {-1, 0}, {-1, 0}, {0, -1}, {0, -1}};
    unsigned front[4], back[4], rings[3][8], faceCorner[4];
    for (int k = 0; k < 4; ++k) {
        front[k] = vertex(Vec3(cap[k], h.z), Vec3(0, 0, 1));
        back[k] = vertex(Vec3(cap[k], -h.z), Vec3(0, 0, -1));
        faceCorner[k] =
            face ? vertex(Vec3(cap[k].x, cap[k].y < 0 ? -faceY : faceY, h.z), Vec3(0, 0, 1))
                 : front[k];
    }
    const float depths[3] = {iz, split, -iz};
    for (int d = 0; d < 3; ++d)
        for (int i = 0; i < 8; ++i)
            rings[d][i] = vertex(Vec3(ring[i], depths[d]), Vec3(ringNormal[i], 0));
    std::vector<unsigned> tris[3];
    // A convex polygon, wound as seen from outside (front faces turn clockwise on screen).
    auto polygon = [&](std::vector<unsigned> p, int sub = -1) {
        Vec3 centre(0.0f);
        for (unsigned i : p) centre += m.vertices[i].position;
        centre /= static_cast<float>(p.size());
        const Vec3 a = m.vertices[p[0]].position, b = m.vertices[p[1]].position,
                   c = m.vertices[p[2]].position;
        if (glm::dot(glm::cross(b - a, c - a), centre) < 0.0f) std::reverse(p.begin(), p.end());
        if (sub < 0) sub = (centre.z > split ? 0 : 1) + (face ? 1 : 0);
        auto& t = tris[sub];
        for (size_t i = 1; i + 1 < p.size(); ++i) t.insert(t.end(), {p[0], p[i], p[i + 1]});
    };
    // The rims above and below the face: the cuts beside them meet the face's corners too, so
    // that no edge has a point of another in its middle (a crack of a pixel now and then).
    const bool rims = face && faceY < iy - 1e-6f;
    if (face) {
        polygon({faceCorner[0], faceCorner[1], faceCorner[2], faceCorner[3]}, 0);
        if (rims) {
            polygon({faceCorner[1], front[1], front[2], faceCorner[2]});
            polygon({front[0], faceCorner[0], faceCorner[3], front[3]});
        }
    } else {
        polygon({front[0], front[1], front[2], front[3]});
    }
    polygon({back[0], back[1], back[2], back[3]});
    // The point of the front (or back) that a ring point lies beside.
    auto beside = [](int i) { return ((i + 1) / 2) % 4; };
    for (int i = 0; i < 8; ++i) {
        const int j = (i + 1) % 8, a = beside(i), b = beside(j);
        for (int end = 0; end < 2; ++end) {
            const unsigned* c = end ? back : front;
            const unsigned* at = rings[end ? 2 : 0];
            if (a == b)
                polygon({at[i], at[j], c[a]});           // a corner
            else if (!end && rims && (i == 0 || i == 4)) // through the face's corners
                polygon({at[i], at[j], c[b], faceCorner[b], faceCorner[a], c[a]});
            else
                polygon({at[i], at[j], c[b], c[a]});
        }
        for (int d = 0; d < 2; ++d)
            polygon({rings[d][i], rings[d][j], rings[d + 1][j], rings[d + 1][i]});
    }
    for (int sub = 0; sub < (face ? 3 : 2); ++sub) {
        const auto& t = tris[sub];
        m.subMeshes.push_back(
            {static_cast<unsigned>(m.indices.size()), static_cast<unsigned>(t.size())});
        m.indices.insert(m.indices.end(), t.begin(), t.end());
    }
    m.boundsMin = -h;
    m.boundsMax = h;
    m.closed = true;
    return m;
}

// The tile: 2 columns by 2 rows by one layer of the board, less a small gap. `faceToEdges`: the
// face picture covers the whole flat front, 3 % taller than its proportions, rather than leaving
// a white rim a hundredth of the tile high above and below it.
Mesh tileMesh(const std::string& path, bool faceToEdges) {
    const Vec3 h = Vec3(kTileW - kGap, kTileH - kGap, kTileD - 0.004f) * 0.5f;
    const float r = 0.024f, fx = h.x - r;
    const float fy = faceToEdges ? h.y - r : std::min(h.y - r, fx / kFaceAspect);
    return cutBoxMesh(path, h, r, h.z - 0.62f * 2.0f * h.z, fy); // white front, green back
}

// The level list's faceless tile: the front 62 % of its depth (towards +z) and the rest.
Mesh simpleTileMesh() {
    const Vec3 h = Vec3(0.24f, 0.33f, 0.16f) * 0.5f;
    return cutBoxMesh("Meshes/SimpleTile", h, 0.022f, h.z - 0.62f * 2.0f * h.z, -1.0f);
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
    // The board's tile: its edges cut by one step, lit as if rounded. The rounding is a few
    // pixels wide even on a large screen; with 68 triangles a tile (the rounded grid had 188),
    // a phone's software rasteriser spends far less on a frame of the largest board, whose
    // cost goes with its triangles more than with its pixels.
    res.addMesh(tileMesh("Meshes/Tile", false));
    // Where tiles are always small on screen (the menu's model: a face rim under a pixel), the
    // face to the front's flat edges: 60 triangles.
    res.addMesh(tileMesh("Meshes/TileSmall", true));
    res.addMesh(highlightMesh());
    res.addMesh(hintMarkerMesh());
    res.addMesh(simpleTileMesh());
    res.addMesh(quadMesh());
}

} // namespace content
