/*
 * Maps normalized paths to a builder and the template it produces. Registering stores only the
 * builder; the first load creates a dormant root, runs the builder on it and keeps the result for
 * later loads.
 */
#include "platform/core/Resources.h"

#include "platform/base/Log.h"
#include "platform/io/FileSystem.h"

#include <map>

namespace kx {
namespace {

struct Entry {
    Resources::Builder build;
    std::unique_ptr<GameObject> root;
};

std::map<std::string, Entry, std::less<>>& entries() {
    static std::map<std::string, Entry, std::less<>> e;
    return e;
}

// "Units/Turtle" gives "Turtle"; a path without a slash is returned whole.
std::string leafName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

void Resources::registerTemplate(std::string path, Builder build) {
    Entry& e = entries()[FileSystem::normalize(path)];
    e.build = std::move(build);
    // Registering a path again frees its built template, so pointers from earlier loads become
    // invalid.
    e.root.reset();
}

bool Resources::has(std::string_view path) {
    return entries().count(FileSystem::normalize(path)) != 0;
}

GameObject* Resources::load(std::string_view path) {
    auto it = entries().find(FileSystem::normalize(path));
    if (it == entries().end())
        return nullptr;
    Entry& e = it->second;
    if (!e.root) {
        // The root is stored before the builder runs, so a builder that loads its own path gets
        // the unfinished root instead of recursing.
        e.root = GameObject::createDormant(leafName(it->first));
        e.build(*e.root);
    }
    return e.root.get();
}

void Resources::unloadAll() {
    for (auto& [path, e] : entries())
        e.root.reset();
}

} // namespace kx
