#pragma once

#include "platform/core/GameObject.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace kx {

// Templates by resource path ("Units/Turtle", no extension; "\" counts as "/"). A template is
// built once by content code on first load and kept out of every scene; it may be changed, and
// later copies see the change. Templates outlive scene loads.
class Resources {
public:
    using Builder = std::function<void(GameObject& root)>;

    static void registerTemplate(std::string path, Builder build);
    static bool has(std::string_view path);
    // Null (with no error) when nothing is registered under the path.
    static GameObject* load(std::string_view path);
    template <typename T>
    static T* load(std::string_view path);
    // Drops every built template (their builders stay registered).
    static void unloadAll();
};

template <typename T>
T* Resources::load(std::string_view path) {
    GameObject* root = load(path);
    return root ? root->getComponent<T>() : nullptr;
}

} // namespace kx
