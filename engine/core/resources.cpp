#include "engine/core/resources.h"

#include <cstdio>

namespace engine {

bool (*filesStillArriving)() = nullptr;

bool readFile(const std::string& path, std::string& out) {
    out.clear();
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char buf[8192];
    size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

void Resources::addTemplate(std::string path, std::function<Object&(Runtime&)> build) {
    Template t{path, std::move(build)};
    templates_[std::move(path)] = std::move(t);
}

void Resources::addMaterial(Material m) {
    std::string key = m.path;
    materials_[std::move(key)] = std::make_shared<const Material>(std::move(m));
}

void Resources::addPicture(Picture p) {
    std::string key = p.path;
    pictures_[std::move(key)] = std::make_shared<const Picture>(std::move(p));
}

void Resources::addMesh(Mesh m) {
    std::string key = m.path;
    meshes_[std::move(key)] = std::make_shared<const Mesh>(std::move(m));
}

std::shared_ptr<const Mesh> Resources::loadMesh(std::string_view path) const {
    auto it = meshes_.find(path);
    return it == meshes_.end() ? nullptr : it->second;
}

const Template* Resources::loadTemplate(std::string_view path) const {
    auto it = templates_.find(path);
    return it == templates_.end() ? nullptr : &it->second;
}

std::shared_ptr<const Material> Resources::loadMaterial(std::string_view path) const {
    auto it = materials_.find(path);
    return it == materials_.end() ? nullptr : it->second;
}

std::shared_ptr<const Picture> Resources::loadPicture(std::string_view path) const {
    auto it = pictures_.find(path);
    return it == pictures_.end() ? nullptr : it->second;
}

long Resources::references() const {
    long n = 0;
    for (auto& [k, v] : materials_) n += v.use_count() - 1;
    for (auto& [k, v] : pictures_) n += v.use_count() - 1;
    for (auto& [k, v] : meshes_) n += v.use_count() - 1;
    return n;
}

} // namespace engine
