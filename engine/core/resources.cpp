/*
 * Reads regular files with a size limit and keeps the registry of templates, materials, pictures
 * and meshes by path. readRegularFile() relies on openRegularFile() to refuse anything but a
 * regular file, then owns the descriptor and closes it. The registry shares materials, pictures
 * and meshes through counted pointers, which references() reads to tell how many holds exist
 * outside it; templates are handed out as plain pointers into the map.
 */
#include "engine/core/resources.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

bool (*filesStillArriving)() = nullptr;

OpenedFile openRegularFile(const std::string& path) {
    OpenedFile f;
    // Without O_NONBLOCK, opening a named pipe would wait here for a writer, before fstat() could
    // reject it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        f.missing = errno == ENOENT || errno == ENOTDIR;
        f.error = f.missing ? "no such file" : std::strerror(errno);
        return f;
    }
    struct stat st;
    // Asks about the open descriptor, not the path, so the answer holds for the file that will be
    // read even if the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0)
        f.error = std::strerror(errno);
    else if (S_ISDIR(st.st_mode))
        f.error = "it is a folder";
    else if (!S_ISREG(st.st_mode))
        f.error = "it is not a regular file";
    if (!f.error.empty()) {
        ::close(fd);
        return f;
    }
    f.fd = fd;
    f.size = st.st_size;
    return f;
}

bool readRegularFile(const std::string& path, size_t maxBytes, std::string& out, std::string& error,
                     bool* missing) {
    out.clear();
    OpenedFile f = openRegularFile(path);
    if (missing) *missing = f.missing;
    error = f.error;
    if (f.fd < 0) return false;
    const std::string tooLarge = "it is larger than " + std::to_string(maxBytes) + " bytes";
    // Refuses by the reported size before reading; the loop then does not run, because error is
    // already set.
    if (static_cast<unsigned long long>(f.size) > maxBytes) error = tooLarge;
    char buf[65536];
    while (error.empty()) {
        const ssize_t n = ::read(f.fd, buf, sizeof buf);
        // A signal interrupted the read before any data came; try again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) error = std::strerror(errno);
        if (n <= 0) break;
        out.append(buf, static_cast<size_t>(n));
        if (out.size() > maxBytes) error = tooLarge; // it grew while read
    }
    ::close(f.fd);
    // A failure part way leaves no partial contents with the caller.
    if (!error.empty()) out.clear();
    return error.empty();
}

void Resources::addTemplate(std::string path, std::function<Object&(Runtime&)> build) {
    // Copies path into the template, because the next line moves it into the key.
    Template t{path, std::move(build)};
    templates_[std::move(path)] = std::move(t);
}

void Resources::addMaterial(Material m) {
    std::string key = m.path;
    // Registering a path again replaces the entry; whoever holds the old material keeps it alive
    // and unchanged.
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

// Takes off the registry's own hold on each entry: a material kept by two renderers has a use
// count of 3 and adds 2. Entries that were replaced are no longer counted.
long Resources::references() const {
    long n = 0;
    for (auto& [k, v] : materials_) n += v.use_count() - 1;
    for (auto& [k, v] : pictures_) n += v.use_count() - 1;
    for (auto& [k, v] : meshes_) n += v.use_count() - 1;
    return n;
}

} // namespace engine
