// GL submission of the draw list: OpenGL ES 3.0 / WebGL2 only (no desktop-only calls), so the
// same code runs on both. One instanced draw call per batch; instance data streams through one
// buffer per frame.
//
// Pictures become textures on the first frame that draws them: all that a frame needs are read
// first, on worker threads where there are threads (the desktop), which also make the smaller
// mipmap levels; the decoded pixels are freed as soon as they are uploaded. A font atlas drawn
// as text keeps only its distance field, one byte a pixel. A texture that no frame has drawn
// for a while is deleted, and read again if it is drawn again.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <set>
#include <system_error>
#include <unordered_map>
#ifndef __EMSCRIPTEN__
#include <thread>
#endif

#include "engine/core/resources.h"
#include "engine/core/runtime.h"
#include "engine/render/gl/gl.h"
#include "engine/render/gl/image_file.h"
#include "engine/render/gl/mip_chain.h"
#include "engine/render/render_impl.h"

namespace engine {

namespace {

// The mesh shaders, compiled twice: with LIT defined for lit materials, without for the rest
// (sprites, the background, particles). Light is worked out per vertex: tiles are flat-sided
// boxes with a few steps across each rounded edge, where per-pixel light looks the same, and a
// phone's millions of pixels then each cost one texture read and a multiply.
const char* kMeshVs = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
layout(location = 4) in vec4 i_m0;
layout(location = 5) in vec4 i_m1;
layout(location = 6) in vec4 i_m2;
layout(location = 7) in vec4 i_m3;
layout(location = 8) in vec4 i_color;
layout(location = 9) in vec4 i_uv;
uniform mat4 u_viewProj;
out vec2 v_uv;
out vec4 v_color;
#ifdef LIT
uniform vec3 u_eye;
uniform vec3 u_ambient;
uniform int u_lightCount;
uniform vec4 u_lightPos[4];   // xyz position, w 1 for a point light
uniform vec4 u_lightDir[4];   // xyz direction the light shines
uniform vec4 u_lightColor[4]; // rgb colour times intensity, a range
out vec3 v_spec;
#endif
void main() {
    mat4 m = mat4(i_m0, i_m1, i_m2, i_m3);
    vec4 w = m * vec4(a_pos, 1.0);
    v_uv = mix(i_uv.xy, i_uv.zw, a_uv);
    vec4 c = a_color * i_color;
#ifdef LIT
    // Objects are scaled evenly, so the model's own 3x3 turns normals correctly.
    vec3 n = normalize(mat3(m) * a_normal);
    vec3 v = normalize(u_eye - w.xyz);
    // Soft sky fill: a little more from above than from below.
    vec3 light = u_ambient * (0.85 + 0.15 * n.y);
    vec3 spec = vec3(0.0);
    for (int i = 0; i < 4; ++i) {
        if (i >= u_lightCount) break;
        vec3 l;
        float att = 1.0;
        if (u_lightPos[i].w > 0.5) {
            vec3 d = u_lightPos[i].xyz - w.xyz;
            float dist = length(d);
            l = d / max(dist, 1e-4);
            att = clamp(1.0 - dist / max(u_lightColor[i].a, 1e-4), 0.0, 1.0);
            att *= att;
        } else {
            l = -normalize(u_lightDir[i].xyz);
        }
        float ndl = max(dot(n, l), 0.0);
        light += u_lightColor[i].rgb * ndl * att;
        vec3 h = normalize(l + v);
        spec += u_lightColor[i].rgb * pow(max(dot(n, h), 0.0), 40.0) * 0.22 * att * step(0.001, ndl);
    }
    c.rgb *= light;
    v_spec = spec;
#endif
    v_color = c;
    gl_Position = u_viewProj * w;
}
)";

const char* kMeshFs = R"(
precision mediump float;
uniform sampler2D u_tex;
in vec2 v_uv;
in vec4 v_color;
#ifdef LIT
in vec3 v_spec;
#endif
out vec4 o_color;
void main() {
    o_color = texture(u_tex, v_uv) * v_color;
#ifdef LIT
    o_color.rgb += v_spec;
#endif
}
)";

const char* kUiVs = R"(#version 300 es
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = vec4(a_pos / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kUiFs = R"(#version 300 es
precision highp float;
uniform sampler2D u_tex;
uniform int u_mode;       // 0 picture, 1 distance-field text
uniform int u_alphaField; // text: the distance is in alpha (else in red)
in vec2 v_uv;
in vec4 v_color;
out vec4 o_color;
void main() {
    vec4 t = texture(u_tex, v_uv);
    if (u_mode == 0) {
        o_color = t * v_color;
        return;
    }
    float d = u_alphaField == 1 ? t.a : t.r;
    // About one screen pixel of soft edge, whatever the size: crisp at any pixel ratio.
    float w = max(fwidth(d) * 0.7, 1e-4);
    float a = smoothstep(0.5 - w, 0.5 + w, d);
    o_color = vec4(v_color.rgb, v_color.a * a);
}
)";

struct GpuMesh {
    std::shared_ptr<const Mesh> mesh; // kept alive: the cache is keyed by its address
    GLuint vao = 0, vbo = 0, ibo = 0;
};

struct GpuTexture {
    GLuint id = 0;
    bool alphaField = false; // text: the distance is in alpha (else in red)
    bool field = false;      // only the distance field was kept (one channel)
    long long lastUsed = 0;  // frame number
    size_t bytes = 0;        // of all its levels
};

// Frames a picture may go undrawn before its texture is deleted (about 10 s at 60 frames/s).
// Only pictures of earlier scenes go: one the current scene has drawn stays until the scene is
// left, so a picture shown now and then (a bonus, a hint marker) is never read again mid-game.
constexpr long long kKeepFrames = 600;

// A picture read for upload.
struct Decoded {
    int id = 0;
    bool field = false; // keep only the distance field
    std::string path;
    bool ok = false;
    bool arriving = false; // not there yet, but on its way
    std::string why;
    int width = 0, height = 0, channels = 0;
    ImageData rgba;                    // the picture, or
    std::vector<unsigned char> single; // its distance field
    MipChain mips;                     // the smaller levels, when made here
    int picture = 0;                   // web: the browser's decoding of it
};

#ifdef __EMSCRIPTEN__
// In the browser the browser decodes the pictures, off the main thread (web_pictures.js): the
// first read of a picture starts it, and it is on its way until it is there.
extern "C" {
int ts_picture_start(const char* path);         // its number; 0: no such file
int ts_picture_state(int picture, int* size);   // 0 on its way, -1 unreadable, 1 there: size
                                                // is its width, height and whether it has alpha
void ts_picture_upload(int picture, int field); // level 0 of the bound texture
void ts_picture_drop(int picture);
}
#endif

// Whether the CPU makes the mipmap levels. In the browser, WebGL's own glGenerateMipmap runs on
// the GPU and there are no worker threads; a desktop driver may be a software one, which would
// compile shaders to shrink pictures.
#ifdef __EMSCRIPTEN__
constexpr bool kCpuMipmaps = false;
#else
constexpr bool kCpuMipmaps = true;
#endif

// Whether a distance field with alpha keeps it in alpha: in the browser, which uploads it from
// the decoded picture as it is (WebGL has no way to move alpha to red); elsewhere it is copied
// into red.
#ifdef __EMSCRIPTEN__
constexpr bool kFieldInAlpha = true;
#else
constexpr bool kFieldInAlpha = false;
#endif

// Shrunk pictures read one mipmap level, not a blend of two: half the texture reads a pixel,
// and the tiles and controls are drawn at close to one level's size, so it looks the same.
constexpr GLint kMinFilter = GL_LINEAR_MIPMAP_NEAREST;

void decode(Decoded& d) {
#ifdef __EMSCRIPTEN__
    d.picture = ts_picture_start(d.path.c_str());
    if (!d.picture) {
        d.why = "no file " + d.path;
        d.arriving = filesArriving();
        return;
    }
    int size[3] = {0, 0, 0};
    const int state = ts_picture_state(d.picture, size);
    if (state == 0) {
        d.arriving = true;
    } else if (state < 0) {
        d.why = d.path + ": unreadable";
        ts_picture_drop(d.picture);
        d.picture = 0;
    } else {
        d.ok = true;
        d.width = size[0];
        d.height = size[1];
        d.channels = size[2] ? 4 : 3;
    }
#else
    ImageData img;
    if (!loadImageFile(d.path, img, &d.why)) {
        d.arriving = filesArriving();
        return;
    }
    d.ok = true;
    d.width = img.width;
    d.height = img.height;
    d.channels = img.channels;
    if (d.field) {
        // The distance is in alpha when the file has alpha, else in its first channel.
        const size_t n = static_cast<size_t>(img.width) * static_cast<size_t>(img.height);
        const size_t from = img.channels == 2 || img.channels == 4 ? 3 : 0;
        d.single.resize(n);
        for (size_t i = 0; i < n; ++i) d.single[i] = img.rgba[i * 4 + from];
        if (kCpuMipmaps) d.mips = makeMipChain(d.single.data(), d.width, d.height, 1);
    } else {
        if (kCpuMipmaps) d.mips = makeMipChain(img.rgba.get(), d.width, d.height, 4);
        d.rgba = std::move(img);
    }
#endif
}

// Pictures read ahead of the GL context, each on a thread of its own.
class GlPicturesAhead : public PicturesAhead {
  public:
    std::vector<Decoded> pictures;
#ifndef __EMSCRIPTEN__
    std::vector<std::thread> workers;
#endif
    ~GlPicturesAhead() override {
        wait();
    }
    void wait() {
#ifndef __EMSCRIPTEN__
        for (std::thread& w : workers) w.join();
        workers.clear();
#endif
    }
};

// A program whose shaders are compiled and linked but not yet asked about: the first question
// (a status, a uniform) waits until the driver has built it.
struct Linking {
    GLuint program = 0, vs = 0, fs = 0;
};

// A mesh program and its uniform locations (the unlit one has only the first two).
struct MeshProgram {
    GLuint id = 0;
    GLint viewProj = -1, tex = -1, eye = -1, ambient = -1, lightCount = -1, lightPos = -1,
          lightDir = -1, lightColor = -1;
};

// A batch whose instances have stood still for a few frames, drawn from one buffer of their
// vertices in world space: one draw call without instances, where a software rasteriser pays
// for every instance of an instanced draw as for a draw of its own (a board of 264 tiles in
// three parts is 792 such draws; six previews of the level list up to 3168).
struct Merged {
    const Mesh* mesh = nullptr;
    int subMesh = 0;
    std::vector<Instance> instances; // as last drawn
    unsigned long long sum = 0;      // instancesSum of them (made when needed; 0: not made)
    int stillFrames = 0;             // drawn frames since they last changed
    bool built = false;              // the buffers hold these instances
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
};

// Instances a batch needs at least, and the frames they must stand still, before it is merged:
// a movement (tiles flying in, a pair flying off) is drawn instanced as it goes, and merged
// once it has ended.
constexpr int kMergeInstances = 8;
constexpr int kMergeStillFrames = 2;

class GlBackend : public GpuBackend {
  public:
    MeshProgram lit, unlit; // lit is compiled once a frame draws with it (litReady)
    bool litFailed = false;
    GLuint uiProgram = 0;
    // Uniform locations.
    GLint uScreen = -1, uTex = -1, uMode = -1, uAlphaField = -1;
    GLuint instanceBuffer = 0;
    GLuint uiVao = 0, uiVbo = 0, uiIbo = 0;
    size_t uiIndexQuads = 0;
    GLuint white = 0, dot = 0, missing = 0;
    GLuint magnifiedSampler = 0; // level 0 alone, for pictures drawn magnified (made when needed)
    std::unordered_map<const Mesh*, GpuMesh> meshes;
    std::vector<Merged> merged;       // by the batch's place in the frame, pass after pass
    std::vector<GpuTexture> textures; // by texture id; id 0 means not loaded
    std::set<std::string> reported;
    std::string root;
    long long frame = 0;
    unsigned uploads = 0;     // pictures uploaded so far (each binds its texture)
    int sceneLoads = -1;      // the runtime's scene count when sceneStart was taken
    long long sceneStart = 0; // the frame the current scene began

    GpuMesh& mesh(const std::shared_ptr<const Mesh>& m);
    // Notes this frame's batches against the last ones drawn and merges those that have stood
    // still long enough; the batch's merged buffers are mergedFor(k) for its place k.
    void prepareMerged(const DrawList& list);
    const Merged* mergedFor(size_t k) const {
        return k < merged.size() && merged[k].built ? &merged[k] : nullptr;
    }
    // Whether the lit program is there, compiled now on its first use (the start scene draws
    // nothing lit, and its first frame comes a few milliseconds sooner without it).
    bool litReady(Log& log);
    // The texture to bind for a picture; `text`: it is drawn as text.
    GpuTexture texture(int id, const TextureTable& table, Log& log, bool text = false);
    // Reads and uploads every picture of the list that has no texture yet; false when one of
    // them is still on its way (filesArriving).
    bool loadPictures(const DrawList& list, const TextureTable& table, Log& log);
    // Pictures read before the context was there (Renderer::readAhead), taken by the first
    // frame that draws them.
    std::unique_ptr<GlPicturesAhead> ahead;
    // Deletes the textures that have not been drawn for kKeepFrames frames, nor in this scene.
    void dropUnused();
    size_t textureBytes() const;

  private:
    void read(std::vector<Decoded>& pictures);
    void upload(Decoded& d, Log& log);
};

// The pictures of a draw list that `loaded` has no texture for, each once: id to whether it is
// drawn only as text (a font atlas).
template <class Loaded>
std::unordered_map<int, bool> missingPictures(const DrawList& list, const TextureTable& table,
                                              Loaded loaded) {
    std::unordered_map<int, bool> textOnly;
    auto want = [&](int id, bool text) {
        if (id < 0 || id >= table.size() || loaded(id, text)) return;
        auto [it, added] = textOnly.emplace(id, text);
        if (!added) it->second = it->second && text;
    };
    for (const ViewPass& pass : list.passes)
        for (const DrawBatch& b : pass.batches) want(b.texture, false);
    for (const UiBatch& b : list.ui.batches) want(b.texture, b.kind == UiKind::Text);
    return textOnly;
}

GLuint compile(GLenum type, const char* src, const char* prelude) {
    GLuint s = glCreateShader(type);
    const char* parts[2] = {prelude, src};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    return s;
}

Linking startLink(const char* vs, const char* fs, const char* prelude = "") {
    Linking l;
    l.vs = compile(GL_VERTEX_SHADER, vs, prelude);
    l.fs = compile(GL_FRAGMENT_SHADER, fs, prelude);
    l.program = glCreateProgram();
    glAttachShader(l.program, l.vs);
    glAttachShader(l.program, l.fs);
    glLinkProgram(l.program);
    return l;
}

// The program once linked, or 0 with the compiler's or the linker's complaint logged.
GLuint finishLink(Linking& l, Log& log) {
    GLint ok = 0;
    glGetProgramiv(l.program, GL_LINK_STATUS, &ok);
    char buf[2048];
    bool compiled = true;
    for (const GLuint sh : {l.vs, l.fs}) {
        if (ok) break;
        GLint shaderOk = 0;
        glGetShaderiv(sh, GL_COMPILE_STATUS, &shaderOk);
        if (shaderOk) continue;
        compiled = false;
        glGetShaderInfoLog(sh, sizeof buf, nullptr, buf);
        log.error(std::string("renderer: shader does not compile: ") + buf);
    }
    if (!ok && compiled) {
        glGetProgramInfoLog(l.program, sizeof buf, nullptr, buf);
        log.error(std::string("renderer: shaders do not link: ") + buf);
    }
    glDeleteShader(l.vs);
    glDeleteShader(l.fs);
    if (!ok) glDeleteProgram(l.program);
    const GLuint p = ok ? l.program : 0;
    l = Linking{};
    return p;
}

GLuint link(const char* vs, const char* fs, Log& log, const char* prelude = "") {
    Linking l = startLink(vs, fs, prelude);
    return finishLink(l, log);
}

void findUniforms(MeshProgram& p) {
    p.viewProj = glGetUniformLocation(p.id, "u_viewProj");
    p.tex = glGetUniformLocation(p.id, "u_tex");
    p.eye = glGetUniformLocation(p.id, "u_eye");
    p.ambient = glGetUniformLocation(p.id, "u_ambient");
    p.lightCount = glGetUniformLocation(p.id, "u_lightCount");
    p.lightPos = glGetUniformLocation(p.id, "u_lightPos");
    p.lightDir = glGetUniformLocation(p.id, "u_lightDir");
    p.lightColor = glGetUniformLocation(p.id, "u_lightColor");
}

GLuint makeTexture(int w, int h, const unsigned char* rgba, bool mipmaps) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (mipmaps) {
        if (kCpuMipmaps) {
            const MipChain mips = makeMipChain(rgba, w, h, 4);
            for (size_t i = 0; i < mips.levels.size(); ++i)
                glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i + 1), GL_RGBA8,
                             mips.levels[i].width, mips.levels[i].height, 0, GL_RGBA,
                             GL_UNSIGNED_BYTE, &mips.pixels[mips.levels[i].offset]);
        } else {
            glGenerateMipmap(GL_TEXTURE_2D);
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, kMinFilter);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    return t;
}

GpuMesh& GlBackend::mesh(const std::shared_ptr<const Mesh>& m) {
    auto it = meshes.find(m.get());
    if (it != meshes.end()) return it->second;
    GpuMesh g;
    g.mesh = m;
    glGenVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m->vertices.size() * sizeof(Vertex)),
                 m->vertices.data(), GL_STATIC_DRAW);
    const GLsizei stride = sizeof(Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, color)));
    glGenBuffers(1, &g.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(m->indices.size() * sizeof(unsigned)), m->indices.data(),
                 GL_STATIC_DRAW);
    for (GLuint a = 4; a <= 9; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    return meshes.emplace(m.get(), std::move(g)).first->second;
}

void buildMerged(Merged& m, const Mesh& mesh, const Instance* instances, size_t count) {
    const SubMesh& sm = mesh.subMeshes[static_cast<size_t>(m.subMesh)];
    // The vertices the sub-mesh uses, each once, and its triangles over them.
    std::vector<int> local(mesh.vertices.size(), -1);
    std::vector<unsigned> used, triangles(sm.indexCount);
    for (unsigned i = 0; i < sm.indexCount; ++i) {
        const unsigned v = mesh.indices[sm.firstIndex + i];
        if (local[v] < 0) {
            local[v] = static_cast<int>(used.size());
            used.push_back(v);
        }
        triangles[i] = static_cast<unsigned>(local[v]);
    }
    std::vector<Vertex> vertices(count * used.size());
    std::vector<unsigned> indices(count * triangles.size());
    Vertex* out = vertices.data();
    for (size_t k = 0; k < count; ++k) {
        const Instance& in = instances[k];
        // As the mesh shader works it out for an instance (uniform scales only).
        const Mat3 turn(in.model);
        for (const unsigned v : used) {
            const Vertex& from = mesh.vertices[v];
            out->position = Vec3(in.model * Vec4(from.position, 1.0f));
            out->normal = turn * from.normal;
            out->uv = glm::mix(Vec2(in.uv.x, in.uv.y), Vec2(in.uv.z, in.uv.w), from.uv);
            out->color = from.color * in.color;
            ++out;
        }
        const unsigned base = static_cast<unsigned>(k * used.size());
        for (size_t i = 0; i < triangles.size(); ++i)
            indices[k * triangles.size() + i] = base + triangles[i];
    }
    if (!m.vao) {
        glGenVertexArrays(1, &m.vao);
        glBindVertexArray(m.vao);
        glGenBuffers(1, &m.vbo);
        glGenBuffers(1, &m.ibo);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        const GLsizei stride = sizeof(Vertex);
        const size_t offsets[4] = {offsetof(Vertex, position), offsetof(Vertex, normal),
                                   offsetof(Vertex, uv), offsetof(Vertex, color)};
        const GLint sizes[4] = {3, 3, 2, 4};
        for (GLuint a = 0; a < 4; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void*>(offsets[a]));
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    } else {
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)),
                 vertices.data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(unsigned)), indices.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
    m.indexCount = static_cast<GLsizei>(indices.size());
    m.built = true;
}

void dropMerged(Merged& m) {
    if (m.vao) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    m = Merged{};
}

// A sum of the instances' bytes that stays the same in any order: each instance's own 64-bit
// FNV-1a hash, added up. Nearest first, instances trade places as the camera turns while they
// stand still; drawn opaque with the depth test, any order gives the same pixels.
// The instance is hashed four bytes at a time, a quarter of the steps of byte by byte.
unsigned long long instancesSum(const Instance* first, size_t n) {
    static_assert(sizeof(Instance) % 4 == 0);
    unsigned long long sum = 1;
    const auto* bytes = reinterpret_cast<const unsigned char*>(first);
    for (size_t i = 0; i < n; ++i) {
        unsigned long long h = 14695981039346656037ull;
        for (size_t k = 0; k < sizeof(Instance); k += 4) {
            std::uint32_t word;
            std::memcpy(&word, bytes + i * sizeof(Instance) + k, 4);
            h = (h ^ word) * 1099511628211ull;
        }
        sum += h;
    }
    return sum;
}

// Whether the instances are those of `m` in another order.
bool sameInstances(Merged& m, const Instance* first, size_t n) {
    if (!m.sum) m.sum = instancesSum(m.instances.data(), m.instances.size());
    if (instancesSum(first, n) != m.sum) return false;
    m.instances.assign(first, first + n); // the order to compare with next time
    return true;
}

void GlBackend::prepareMerged(const DrawList& list) {
    size_t k = 0;
    for (const ViewPass& pass : list.passes) {
        for (const DrawBatch& b : pass.batches) {
            if (merged.size() <= k) merged.resize(k + 1);
            Merged& m = merged[k++];
            const size_t n = static_cast<size_t>(b.instanceCount);
            if (b.instanceCount < kMergeInstances || !b.mesh) {
                if (m.mesh) dropMerged(m);
                continue;
            }
            const Instance* first = &list.instances[static_cast<size_t>(b.firstInstance)];
            const bool same = m.mesh == b.mesh.get() && m.subMesh == b.subMesh &&
                              m.instances.size() == n &&
                              (std::memcmp(m.instances.data(), first, n * sizeof(Instance)) == 0 ||
                               sameInstances(m, first, n));
            if (!same) {
                m.mesh = b.mesh.get();
                m.subMesh = b.subMesh;
                m.instances.assign(first, first + n);
                m.sum = 0;
                m.stillFrames = 0;
                m.built = false;
                continue;
            }
            if (m.stillFrames < kMergeStillFrames) ++m.stillFrames;
            if (m.stillFrames >= kMergeStillFrames && !m.built) buildMerged(m, *b.mesh, first, n);
        }
    }
    for (size_t i = k; i < merged.size(); ++i) dropMerged(merged[i]);
    merged.resize(k);
}

bool GlBackend::litReady(Log& log) {
    if (lit.id || litFailed) return lit.id != 0;
    lit.id = link(kMeshVs, kMeshFs, log, "#version 300 es\n#define LIT 1\n");
    litFailed = !lit.id; // logged once; lit batches are left out
    if (lit.id) findUniforms(lit);
    return lit.id != 0;
}

GpuTexture GlBackend::texture(int id, const TextureTable& table, Log& log, bool text) {
    if (id == TextureTable::kWhite) return {white};
    if (id == TextureTable::kDot) return {dot, true}; // a soft dot: its alpha matters
    if (id < 0 || id >= table.size()) return {missing};
    if (textures.size() < static_cast<size_t>(table.size()))
        textures.resize(static_cast<size_t>(table.size()));
    GpuTexture& t = textures[static_cast<size_t>(id)];
    if (t.id && t.field && !text) {
        // A font atlas drawn as a picture after all: it needs its colours back.
        glDeleteTextures(1, &t.id);
        t = GpuTexture{};
    }
    if (!t.id) {
        std::vector<Decoded> one(1);
        one[0].id = id;
        one[0].field = text;
        one[0].path = root + "/" + table.file(id);
        read(one);
        upload(one[0], log);
    }
    t.lastUsed = frame;
    return t;
}

bool GlBackend::loadPictures(const DrawList& list, const TextureTable& table, Log& log) {
    if (textures.size() < static_cast<size_t>(table.size()))
        textures.resize(static_cast<size_t>(table.size()));
    std::unordered_map<int, bool> textOnly =
        missingPictures(list, table, [this](int id, bool text) {
            // A font atlas kept as its distance field alone is read again to be drawn as a
            // picture (texture() would otherwise read it in the middle of the drawing).
            const GpuTexture& t = textures[static_cast<size_t>(id)];
            return t.id != 0 && (text || !t.field);
        });
    if (textOnly.empty()) return true;
    bool all = true;
    if (ahead) {
        ahead->wait();
        for (Decoded& d : ahead->pictures) {
            auto it = textOnly.find(d.id);
            if (it == textOnly.end() || it->second != d.field) continue;
            all = all && !d.arriving;
            upload(d, log);
            textOnly.erase(it);
        }
        ahead.reset();
    }
    std::vector<Decoded> pictures;
    pictures.reserve(textOnly.size());
    for (const auto& [id, text] : textOnly) {
        Decoded d;
        d.id = id;
        d.field = text;
        d.path = root + "/" + table.file(id);
        pictures.push_back(std::move(d));
    }
    // A few at a time, so that no more than a few decoded pictures wait for their upload.
#ifdef __EMSCRIPTEN__
    const size_t group = 1;
#else
    const size_t group = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 4);
#endif
    for (size_t begin = 0; begin < pictures.size(); begin += group) {
        std::vector<Decoded> some;
        for (size_t i = begin; i < std::min(pictures.size(), begin + group); ++i)
            some.push_back(std::move(pictures[i]));
        read(some);
        for (Decoded& d : some) {
            all = all && !d.arriving;
            upload(d, log);
        }
    }
    return all;
}

void GlBackend::read(std::vector<Decoded>& pictures) {
#ifndef __EMSCRIPTEN__
    std::vector<std::thread> workers;
    for (size_t i = 1; i < pictures.size(); ++i) {
        try {
            workers.emplace_back([&d = pictures[i]] { decode(d); });
        } catch (const std::system_error&) {
            decode(pictures[i]); // no thread to be had: here, then
        }
    }
    if (!pictures.empty()) decode(pictures[0]);
    for (std::thread& w : workers) w.join();
#else
    for (Decoded& d : pictures) decode(d);
#endif
}

void GlBackend::upload(Decoded& d, Log& log) {
    GpuTexture& t = textures[static_cast<size_t>(d.id)];
    if (t.id && t.id != missing) glDeleteTextures(1, &t.id); // a distance field, read again
    t = GpuTexture{};
    if (d.arriving) return; // read again on a later frame
    if (!d.ok) {
        const std::string file = d.path.substr(std::min(d.path.size(), root.size() + 1));
        if (reported.insert(file).second)
            log.error("renderer: picture " + (file.empty() ? std::string("(no file)") : file) +
                      " missing (" + d.why + "); drawn as a magenta placeholder");
        t.id = missing;
        return;
    }
    const GLint internal = d.field ? GL_R8 : GL_RGBA8;
    const GLenum format = d.field ? GL_RED : GL_RGBA;
    const size_t pixelBytes = d.field ? 1 : 4;
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    ++uploads;
#ifdef __EMSCRIPTEN__
    (void)internal, (void)format;
    ts_picture_upload(d.picture, d.field ? 1 : 0);
    ts_picture_drop(d.picture);
#else
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, internal, d.width, d.height, 0, format, GL_UNSIGNED_BYTE,
                 d.field ? d.single.data() : d.rgba.rgba.get());
#endif
    t.bytes = static_cast<size_t>(d.width) * static_cast<size_t>(d.height) * pixelBytes;
    if (kCpuMipmaps) {
        for (size_t i = 0; i < d.mips.levels.size(); ++i) {
            const MipLevel& l = d.mips.levels[i];
            glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i + 1), internal, l.width, l.height, 0,
                         format, GL_UNSIGNED_BYTE, &d.mips.pixels[l.offset]);
        }
        t.bytes += d.mips.pixels.size();
    } else {
        glGenerateMipmap(GL_TEXTURE_2D);
        t.bytes += t.bytes / 3;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, kMinFilter);
    t.field = d.field;
    t.alphaField = (d.channels == 2 || d.channels == 4) && (!d.field || kFieldInAlpha);
    t.lastUsed = frame;
    // The pixels are the driver's now.
    d.rgba = ImageData{};
    d.single = {};
    d.mips = {};
}

void GlBackend::dropUnused() {
    for (GpuTexture& t : textures) {
        if (!t.id || t.id == missing || t.lastUsed + kKeepFrames > frame ||
            t.lastUsed >= sceneStart)
            continue;
        glDeleteTextures(1, &t.id);
        t = GpuTexture{};
    }
}

size_t GlBackend::textureBytes() const {
    size_t n = 0;
    for (const GpuTexture& t : textures) n += t.bytes;
    return n;
}

void setInstanceAttributes(int firstInstance) {
    const GLsizei stride = sizeof(Instance);
    const size_t base = static_cast<size_t>(firstInstance) * sizeof(Instance);
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(
            4 + c, 4, GL_FLOAT, GL_FALSE, stride,
            reinterpret_cast<const void*>(base + offsetof(Instance, model) + c * sizeof(Vec4)));
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(base + offsetof(Instance, color)));
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(base + offsetof(Instance, uv)));
}

void setBlend(Blend b) {
    switch (b) {
    case Blend::Opaque:
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        break;
    case Blend::Alpha:
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        break;
    case Blend::Additive:
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        glDepthMask(GL_FALSE);
        break;
    }
}

// Whether a batch's picture has no alpha channel and every instance is fully opaque.
bool opaquePicture(const GpuTexture& t, const DrawList& list, const DrawBatch& b) {
    if (t.alphaField || t.field || t.id == 0) return false;
    for (int i = b.firstInstance; i < b.firstInstance + b.instanceCount; ++i)
        if (list.instances[static_cast<size_t>(i)].color.a < 1.0f) return false;
    return true;
}

// The frame's region in framebuffer pixels: all of it, or a part that alone is drawn.
struct Region {
    bool part = false;
    GLint x = 0, y = 0;
    GLsizei w = 0, h = 0;
};

// Scissors to a rectangle, within the frame's region.
void scissor(const Region& r, GLint x, GLint y, GLsizei w, GLsizei h) {
    if (r.part) {
        const GLint x0 = std::max(x, r.x), y0 = std::max(y, r.y);
        const GLint x1 = std::min(x + w, r.x + r.w), y1 = std::min(y + h, r.y + r.h);
        glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
    } else {
        glScissor(x, y, w, h);
    }
}

// Back to drawing the whole region.
void endScissor(const Region& r) {
    if (r.part)
        glScissor(r.x, r.y, r.w, r.h);
    else
        glDisable(GL_SCISSOR_TEST);
}

// The frame's instances and the controls' quads, once for all the regions drawn.
void uploadFrame(GlBackend& g, const DrawList& list) {
    glBindBuffer(GL_ARRAY_BUFFER, g.instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.instances.size() * sizeof(Instance)),
                 list.instances.data(), GL_STREAM_DRAW);
    const UiDrawData& ui = list.ui;
    if (ui.batches.empty()) return;
    glBindVertexArray(g.uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.uiVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ui.vertices.size() * sizeof(UiVertex)),
                 ui.vertices.data(), GL_STREAM_DRAW);
    const size_t quads = static_cast<size_t>(ui.quadCount());
    if (quads > g.uiIndexQuads) {
        size_t n = std::max<size_t>(1024, g.uiIndexQuads);
        while (n < quads) n *= 2;
        std::vector<unsigned> idx(n * 6);
        for (size_t q = 0; q < n; ++q) {
            const unsigned v = static_cast<unsigned>(q * 4);
            const unsigned six[6] = {v, v + 1, v + 2, v, v + 2, v + 3};
            std::copy(six, six + 6, idx.begin() + static_cast<std::ptrdiff_t>(q * 6));
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.uiIbo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(idx.size() * sizeof(unsigned)), idx.data(),
                     GL_STATIC_DRAW);
        g.uiIndexQuads = n;
    }
    glBindVertexArray(0);
}

// Whether a pass's viewport (framebuffer pixels) reaches into the region.
bool meets(const Region& r, GLint x, GLint y, GLsizei w, GLsizei h) {
    return !r.part || (x < r.x + r.w && r.x < x + w && y < r.y + r.h && r.y < y + h);
}

void drawPasses(GlBackend& g, const DrawList& list, const TextureTable& table, Log& log, float sx,
                float sy, const Region& region) {
    bool anyLit = false;
    for (const ViewPass& pass : list.passes)
        for (const DrawBatch& b : pass.batches) anyLit = anyLit || b.shading == Shading::Lit;
    const bool lit = anyLit && g.litReady(log);
    for (const MeshProgram* p : {&g.unlit, &g.lit}) {
        if (!p->id) continue;
        glUseProgram(p->id);
        glUniform1i(p->tex, 0);
    }
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    // The state set by the batch before, so that a batch sets only what differs: every call
    // costs the browser a trip through its command buffer.
    bool cull = false, constants = false;
    int blend = -1;
    GLuint vao = 0, texture = 0;
    size_t next = 0; // the place of the pass's first batch in the frame
    for (const ViewPass& pass : list.passes) {
        const size_t first = next;
        next += pass.batches.size();
        const GLint x = static_cast<GLint>(std::lround(pass.viewport.x * sx));
        const GLint y = static_cast<GLint>(std::lround(pass.viewport.y * sy));
        const GLsizei w = static_cast<GLsizei>(std::lround(pass.viewport.w * sx));
        const GLsizei h = static_cast<GLsizei>(std::lround(pass.viewport.h * sy));
        if (!meets(region, x, y, w, h)) continue;
        glViewport(x, y, w, h);
        if (pass.clear != ClearFlags::Nothing) {
            glEnable(GL_SCISSOR_TEST);
            scissor(region, x, y, w, h);
            glDepthMask(GL_TRUE);
            GLbitfield bits = GL_DEPTH_BUFFER_BIT;
            if (pass.clear == ClearFlags::SolidColor) {
                glClearColor(pass.clearColor.r, pass.clearColor.g, pass.clearColor.b,
                             pass.clearColor.a);
                bits |= GL_COLOR_BUFFER_BIT;
            }
            glClear(bits);
            endScissor(region);
            blend = -1; // the depth mask is set again with the blend
        }
        const Mat4 vp = pass.projection * pass.view;
        glUseProgram(g.unlit.id);
        glUniformMatrix4fv(g.unlit.viewProj, 1, GL_FALSE, &vp[0][0]);
        const MeshProgram* current = &g.unlit;
        if (lit) {
            glUseProgram(g.lit.id);
            current = &g.lit;
            glUniformMatrix4fv(g.lit.viewProj, 1, GL_FALSE, &vp[0][0]);
            glUniform3fv(g.lit.eye, 1, &pass.eye[0]);
            glUniform3fv(g.lit.ambient, 1, &pass.ambient[0]);
            Vec4 pos[4], dir[4], col[4];
            const int n = static_cast<int>(std::min<size_t>(4, pass.lights.size()));
            for (int i = 0; i < n; ++i) {
                const LightData& l = pass.lights[static_cast<size_t>(i)];
                pos[i] = Vec4(l.position, l.point ? 1.0f : 0.0f);
                dir[i] = Vec4(l.direction, 0.0f);
                col[i] = Vec4(l.color, l.range);
            }
            glUniform1i(g.lit.lightCount, n);
            if (n > 0) {
                glUniform4fv(g.lit.lightPos, n, &pos[0][0]);
                glUniform4fv(g.lit.lightDir, n, &dir[0][0]);
                glUniform4fv(g.lit.lightColor, n, &col[0][0]);
            }
        }
        for (size_t j = 0; j < pass.batches.size(); ++j) {
            const DrawBatch& b = pass.batches[j];
            if (b.shading == Shading::Lit && !lit) continue;
            const SubMesh& sm = b.mesh->subMeshes[static_cast<size_t>(b.subMesh)];
            const unsigned uploads = g.uploads;
            const Merged* merged = g.mergedFor(first + j);
            if (merged) {
                if (merged->vao != vao) glBindVertexArray(vao = merged->vao);
                if (!constants) {
                    // Its vertices are in world space: the instance is an identity, in white.
                    constants = true;
                    for (GLuint c = 0; c < 4; ++c)
                        glVertexAttrib4f(4 + c, c == 0, c == 1, c == 2, c == 3);
                    glVertexAttrib4f(8, 1, 1, 1, 1);
                    glVertexAttrib4f(9, 0, 0, 1, 1);
                }
            } else {
                const size_t meshes = g.meshes.size();
                GpuMesh& gm = g.mesh(b.mesh);
                if (g.meshes.size() != meshes) vao = 0; // made now: its buffers were bound
                if (gm.vao != vao) {
                    glBindVertexArray(vao = gm.vao);
                    glBindBuffer(GL_ARRAY_BUFFER, g.instanceBuffer);
                }
                setInstanceAttributes(b.firstInstance);
            }
            const GpuTexture tex = g.texture(b.texture, table, log);
            if (g.uploads != uploads) texture = 0; // read now: another texture was bound
            if (tex.id != texture) glBindTexture(GL_TEXTURE_2D, texture = tex.id);
            const MeshProgram* want = b.shading == Shading::Lit ? &g.lit : &g.unlit;
            if (want != current) glUseProgram((current = want)->id);
            // Blending a picture without alpha at full opacity gives the picture itself:
            // written straight, it costs no read of the pixels below (a background).
            const bool straight = b.blend == Blend::Alpha && opaquePicture(tex, list, b);
            const int wantBlend = straight ? 3 : static_cast<int>(b.blend);
            if (wantBlend != blend) {
                setBlend(b.blend);
                if (straight) glDisable(GL_BLEND);
                blend = wantBlend;
            }
            // The view is left-handed, so a face wound outwards turns clockwise on screen.
            if (b.mesh->closed != cull) {
                cull = b.mesh->closed;
                if (cull)
                    glEnable(GL_CULL_FACE);
                else
                    glDisable(GL_CULL_FACE);
            }
            // A magnified picture never reads its smaller levels: without them in the sampler
            // the pixels are the same, and a software rasteriser skips the level choice.
            const bool magnified = b.magnified && tex.id != g.missing;
            if (magnified) {
                if (!g.magnifiedSampler) {
                    glGenSamplers(1, &g.magnifiedSampler);
                    glSamplerParameteri(g.magnifiedSampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
                    glSamplerParameteri(g.magnifiedSampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
                    glSamplerParameteri(g.magnifiedSampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
                    glSamplerParameteri(g.magnifiedSampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
                }
                glBindSampler(0, g.magnifiedSampler);
            }
            if (merged)
                glDrawElements(GL_TRIANGLES, merged->indexCount, GL_UNSIGNED_INT, nullptr);
            else
                glDrawElementsInstanced(
                    GL_TRIANGLES, static_cast<GLsizei>(sm.indexCount), GL_UNSIGNED_INT,
                    reinterpret_cast<const void*>(sm.firstIndex * sizeof(unsigned)),
                    b.instanceCount);
            if (magnified) glBindSampler(0, 0);
        }
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
}

// Whether any quad of a batch of controls reaches into the region (framebuffer pixels; the
// quads are in screen pixels, `sx` and `sy` framebuffer pixels to one).
bool meets(const Region& r, const UiDrawData& ui, const UiBatch& b, float sx, float sy) {
    if (!r.part) return true;
    for (int q = b.firstQuad; q < b.firstQuad + b.quadCount; ++q) {
        const Vec2 a = ui.vertices[static_cast<size_t>(q) * 4].position * Vec2(sx, sy);
        const Vec2 c = ui.vertices[static_cast<size_t>(q) * 4 + 2].position * Vec2(sx, sy);
        if (std::max(a.x, c.x) > static_cast<float>(r.x) &&
            std::min(a.x, c.x) < static_cast<float>(r.x + r.w) &&
            std::max(a.y, c.y) > static_cast<float>(r.y) &&
            std::min(a.y, c.y) < static_cast<float>(r.y + r.h))
            return true;
    }
    return false;
}

void drawUi(GlBackend& g, const DrawList& list, const TextureTable& table, Log& log, int fbw,
            int fbh, const Region& region) {
    const UiDrawData& ui = list.ui;
    if (ui.batches.empty()) return;
    glViewport(0, 0, fbw, fbh);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(g.uiProgram);
    glUniform2f(g.uScreen, static_cast<float>(std::max(1, list.screenWidth)),
                static_cast<float>(std::max(1, list.screenHeight)));
    glUniform1i(g.uTex, 0);
    glBindVertexArray(g.uiVao);
    // Set only when they change from batch to batch (see drawPasses).
    GLuint texture = 0;
    int mode = -1, alphaField = -1;
    const float sx = static_cast<float>(fbw) / static_cast<float>(std::max(1, list.screenWidth));
    const float sy = static_cast<float>(fbh) / static_cast<float>(std::max(1, list.screenHeight));
    for (const UiBatch& b : ui.batches) {
        // A control outside the part drawn would be cut away whole: not drawn at all.
        if (!meets(region, ui, b, sx, sy)) continue;
        const unsigned uploads = g.uploads;
        const GpuTexture t = g.texture(b.texture, table, log, b.kind == UiKind::Text);
        if (g.uploads != uploads) texture = 0; // read now: another texture was bound
        if (t.id != texture) glBindTexture(GL_TEXTURE_2D, texture = t.id);
        const int m = b.kind == UiKind::Text ? 1 : 0, a = t.alphaField ? 1 : 0;
        if (m != mode) glUniform1i(g.uMode, mode = m);
        if (m == 1 && a != alphaField) glUniform1i(g.uAlphaField, alphaField = a);
        glDrawElements(
            GL_TRIANGLES, b.quadCount * 6, GL_UNSIGNED_INT,
            reinterpret_cast<const void*>(static_cast<size_t>(b.firstQuad) * 6 * sizeof(unsigned)));
    }
    glBindVertexArray(0);
    glEnable(GL_DEPTH_TEST);
}

} // namespace

void Renderer::readAhead(Runtime& rt, const std::string& assetRoot) {
    setAssetRoot(assetRoot);
    build(rt);
    const std::unordered_map<int, bool> wanted =
        missingPictures(impl_->list, impl_->textures, [](int, bool) { return false; });
    auto ahead = std::make_unique<GlPicturesAhead>();
    ahead->pictures.resize(wanted.size());
    size_t i = 0;
    for (const auto& [id, text] : wanted) {
        Decoded& d = ahead->pictures[i++];
        d.id = id;
        d.field = text;
        d.path = assetRoot + "/" + impl_->textures.file(id);
    }
#ifndef __EMSCRIPTEN__
    for (Decoded& d : ahead->pictures) {
        try {
            ahead->workers.emplace_back([&d] { decode(d); });
        } catch (const std::system_error&) {
            decode(d);
        }
    }
#else
    for (Decoded& d : ahead->pictures) decode(d);
#endif
    impl_->ahead = std::move(ahead);
}

bool Renderer::initGl(Runtime& rt, const std::string& assetRoot) {
    const bool sameRoot = assetRoot == impl_->assetRoot;
    setAssetRoot(assetRoot);
    auto g = std::make_unique<GlBackend>();
    g->root = assetRoot;
    if (impl_->ahead && sameRoot)
        g->ahead.reset(static_cast<GlPicturesAhead*>(impl_->ahead.release()));
    impl_->ahead.reset();
    // Both programs on their way before either is asked about: one wait for the driver (a
    // browser's GPU process answers each question in turn) rather than one for each shader.
    Log& log = rt.log();
    Linking unlit = startLink(kMeshVs, kMeshFs, "#version 300 es\n");
    Linking ui = startLink(kUiVs, kUiFs);
    g->unlit.id = finishLink(unlit, log);
    g->uiProgram = finishLink(ui, log);
    if (!g->unlit.id || !g->uiProgram) return false;
    findUniforms(g->unlit);
    const GLuint up = g->uiProgram;
    g->uScreen = glGetUniformLocation(up, "u_screen");
    g->uTex = glGetUniformLocation(up, "u_tex");
    g->uMode = glGetUniformLocation(up, "u_mode");
    g->uAlphaField = glGetUniformLocation(up, "u_alphaField");
    glGenBuffers(1, &g->instanceBuffer);

    glGenVertexArrays(1, &g->uiVao);
    glBindVertexArray(g->uiVao);
    glGenBuffers(1, &g->uiVbo);
    glBindBuffer(GL_ARRAY_BUFFER, g->uiVbo);
    const GLsizei stride = sizeof(UiVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(UiVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(UiVertex, color)));
    glGenBuffers(1, &g->uiIbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g->uiIbo);
    glBindVertexArray(0);

    const unsigned char white[4] = {255, 255, 255, 255};
    g->white = makeTexture(1, 1, white, false);
    // Missing pictures: a magenta and dark checker nobody can mistake for art.
    std::vector<unsigned char> checker(8 * 8 * 4);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            unsigned char* p = &checker[static_cast<size_t>((y * 8 + x) * 4)];
            const bool on = ((x / 2) + (y / 2)) % 2 == 0;
            p[0] = on ? 255 : 40, p[1] = 0, p[2] = on ? 255 : 40, p[3] = 255;
        }
    g->missing = makeTexture(8, 8, checker.data(), false);
    glBindTexture(GL_TEXTURE_2D, g->missing);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Particles without a picture: a soft round dot.
    const int ds = 64;
    std::vector<unsigned char> dot(static_cast<size_t>(ds * ds * 4));
    for (int y = 0; y < ds; ++y)
        for (int x = 0; x < ds; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f) / ds * 2 - 1;
            const float dy = (static_cast<float>(y) + 0.5f) / ds * 2 - 1;
            const float r = std::sqrt(dx * dx + dy * dy);
            const float a = std::clamp(1.0f - r, 0.0f, 1.0f);
            unsigned char* p = &dot[static_cast<size_t>((y * ds + x) * 4)];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<unsigned char>(std::lround(255.0f * a * a));
        }
    g->dot = makeTexture(ds, ds, dot.data(), true);
    impl_->gpu = std::move(g);
    return true;
}

size_t Renderer::textureBytes() const {
    const auto* g = static_cast<const GlBackend*>(impl_->gpu.get());
    return g ? g->textureBytes() : 0;
}

void Renderer::loseGl() {
    // The context is gone with everything in it: drop the names without deleting them.
    impl_->gpu.reset();
}

FrameStats Renderer::renderGl(Runtime& rt, int fbw, int fbh,
                              const std::vector<Camera::PixelRect>* parts) {
    FrameStats stats = buildDrawList(rt, *impl_);
    stats.waiting = drawGl(rt, fbw, fbh, parts).waiting;
    return stats;
}

FrameStats Renderer::drawGl(Runtime& rt, int fbw, int fbh,
                            const std::vector<Camera::PixelRect>* parts) {
    FrameStats stats;
    auto* g = static_cast<GlBackend*>(impl_->gpu.get());
    if (!g || fbw <= 0 || fbh <= 0) return stats;
    const DrawList& list = impl_->list;
    const float sx = static_cast<float>(fbw) / static_cast<float>(std::max(1, list.screenWidth));
    const float sy = static_cast<float>(fbh) / static_cast<float>(std::max(1, list.screenHeight));
    glDisable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, fbw, fbh);
    glDepthMask(GL_TRUE);
    // A frame whose pictures are not all there yet is not drawn: the last one stays on screen
    // (the start scene, while the rest of the pictures arrive).
    if (!g->loadPictures(list, impl_->textures, rt.log())) {
        stats.waiting = true;
        return stats;
    }
    // A first view that clears the whole framebuffer itself leaves nothing to clear here.
    const bool firstClearsAll =
        !list.passes.empty() && list.passes[0].clear == ClearFlags::SolidColor &&
        std::lround(list.passes[0].viewport.x * sx) <= 0 &&
        std::lround(list.passes[0].viewport.y * sy) <= 0 &&
        std::lround((list.passes[0].viewport.x + list.passes[0].viewport.w) * sx) >= fbw &&
        std::lround((list.passes[0].viewport.y + list.passes[0].viewport.h) * sy) >= fbh;
    uploadFrame(*g, list);
    g->prepareMerged(list);
    for (size_t i = 0; i < (parts ? parts->size() : 1); ++i) {
        Region region;
        if (parts) {
            // Outward to whole framebuffer pixels.
            const Camera::PixelRect& part = (*parts)[i];
            region.part = true;
            region.x = std::clamp(static_cast<GLint>(std::floor(part.x * sx)), 0, fbw);
            region.y = std::clamp(static_cast<GLint>(std::floor(part.y * sy)), 0, fbh);
            region.w = std::clamp(static_cast<GLint>(std::ceil((part.x + part.w) * sx)), 0, fbw) -
                       region.x;
            region.h = std::clamp(static_cast<GLint>(std::ceil((part.y + part.h) * sy)), 0, fbh) -
                       region.y;
            if (region.w <= 0 || region.h <= 0) continue;
        }
        if (region.part) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(region.x, region.y, region.w, region.h);
        }
        if (!firstClearsAll) {
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        drawPasses(*g, list, impl_->textures, rt.log(), sx, sy, region);
        drawUi(*g, list, impl_->textures, rt.log(), fbw, fbh, region);
        glDisable(GL_SCISSOR_TEST);
    }
    if (rt.sceneLoads() != g->sceneLoads) {
        g->sceneLoads = rt.sceneLoads();
        g->sceneStart = g->frame;
    }
    if (++g->frame % 60 == 0) g->dropUnused();
    return stats;
}

} // namespace engine
