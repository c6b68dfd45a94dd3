// Resources looked up by path and cached: templates (builders of object trees), materials,
// pictures. Content registers them; the game loads them by the paths it knows.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/math.h"

namespace engine {

class Object;
class Runtime;

// A picture: a texture file of the baked art, or a cell of an atlas.
struct Picture {
    std::string path;                // resource path, e.g. "PlayMenu/A/play_back"
    std::string file;                // file under the asset folder, e.g. "PlayMenu/A/play_back.png"
    int width = 0, height = 0;       // size in pixels of the picture (the cell, for an atlas cell)
    Vec4 uv{0.0f, 0.0f, 1.0f, 1.0f}; // region of the texture: u0, v0, u1, v1
};

// A material: a shader, a picture (optional), a colour and a tint.
struct Material {
    std::string path;
    std::string shader = "lit";
    std::shared_ptr<const Picture> picture;
    Vec4 color{1.0f}; // base colour
    Vec4 tint{1.0f};  // multiplied in (a dark look shares the normal look's texture)
};

// A mesh: triangles in sub-meshes; a renderer gives each sub-mesh the material of the same index.
struct Vertex {
    Vec3 position{0.0f};
    Vec3 normal{0.0f, 0.0f, -1.0f};
    Vec2 uv{0.0f};
    Vec4 color{1.0f};
};
struct SubMesh {
    unsigned firstIndex = 0;
    unsigned indexCount = 0;
};
struct Mesh {
    std::string path;
    std::vector<Vertex> vertices;
    std::vector<unsigned> indices;
    std::vector<SubMesh> subMeshes;
    Vec3 boundsMin{0.0f}, boundsMax{0.0f};
    // A closed surface wound outwards: its back faces are never seen and are not drawn.
    bool closed = false;
};

// A template: builds an object tree and returns its root (placed at the origin, unrotated).
struct Template {
    std::string path;
    std::function<Object&(Runtime&)> build;
};

// Files the game is given (pictures, font metrics, settings) are read only when they are regular
// files, opened without blocking: a named pipe, a device or a folder in a file's place gives a
// clear reason instead of a hang or an endless read.
struct OpenedFile {
    int fd = -1;          // open for reading, or -1
    long long size = 0;   // in bytes, when open
    bool missing = false; // nothing there (also a path through a plain file)
    std::string error;    // why it is not open: "no such file", "it is a folder", ...
};
OpenedFile openRegularFile(const std::string& path);
// The whole file, when it is a regular file of at most `maxBytes`; otherwise false, with the
// reason in `error` (and `missing` set when there is no file).
bool readRegularFile(const std::string& path, size_t maxBytes, std::string& out, std::string& error,
                     bool* missing = nullptr);

class Resources {
  public:
    void addTemplate(std::string path, std::function<Object&(Runtime&)> build);
    void addMaterial(Material m);
    void addPicture(Picture p);
    void addMesh(Mesh m);

    // nullptr when the path is unknown.
    const Template* loadTemplate(std::string_view path) const;
    std::shared_ptr<const Material> loadMaterial(std::string_view path) const;
    std::shared_ptr<const Picture> loadPicture(std::string_view path) const;
    std::shared_ptr<const Mesh> loadMesh(std::string_view path) const;

    bool hasTemplate(std::string_view path) const { return loadTemplate(path) != nullptr; }
    size_t templateCount() const { return templates_.size(); }
    size_t materialCount() const { return materials_.size(); }
    size_t pictureCount() const { return pictures_.size(); }
    size_t meshCount() const { return meshes_.size(); }
    // Holds on the registered materials, pictures and meshes from outside the registry (the
    // renderers and sprites of live objects, materials' pictures, anything that kept one).
    long references() const;

    template <class F> void forEachPicture(F&& f) const {
        for (auto& [k, v] : pictures_) f(*v);
    }

  private:
    std::map<std::string, Template, std::less<>> templates_;
    std::map<std::string, std::shared_ptr<const Material>, std::less<>> materials_;
    std::map<std::string, std::shared_ptr<const Picture>, std::less<>> pictures_;
    std::map<std::string, std::shared_ptr<const Mesh>, std::less<>> meshes_;
};

// Set by a platform whose files come in two parts (the web page fetches most pictures after
// the first frame): true while the second part is on its way, when a file that is not there
// yet is not missing. Null or false: every file is there from the start.
extern bool (*filesStillArriving)();
inline bool filesArriving() {
    return filesStillArriving && filesStillArriving();
}

} // namespace engine
