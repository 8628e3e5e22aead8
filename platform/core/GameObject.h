#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Object.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kx {

class Scene;
class Transform;

// A node of the scene tree: name, tag, layer, active flag, a transform and components. It owns its
// components and its child objects. An object either lives in a scene (callbacks run) or is
// dormant (a template, or a scene being built: nothing runs until it is made live).
class GameObject : public Object {
public:
    explicit GameObject(std::string name = "GameObject");
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject() override;

    // A new object at the root of the active scene, or under parent (live or dormant like it).
    static GameObject& create(std::string name);
    static GameObject& create(std::string name, GameObject& parent);
    // A dormant root that belongs to no scene, for templates.
    static std::unique_ptr<GameObject> createDormant(std::string name);
    // First active object of the active scene with this name, depth-first in scene order.
    static GameObject* find(std::string_view name);
    static GameObject* findWithTag(std::string_view tag);

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer); // 0 to 31
    // Goes up whenever any object anywhere changes layer, so services can skip the check otherwise.
    static uint64_t layerChangeCount() { return layerChanges_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);
    // Switches the object a handle names, when it still exists and is not on its way out.
    static void setActive(const Handle<GameObject>& object, bool active);

    Transform& transform() const;
    Scene* scene() const { return scene_; }
    bool isLive() const { return scene_ != nullptr; }
    bool isPendingDestroy() const { return pendingDestroy_; }

    template <typename T, typename... Args>
    T& addComponent(Args&&... args);

    template <typename T>
    T* getComponent() const;
    template <typename T>
    std::vector<T*> getComponents() const;
    template <typename T>
    void getComponents(std::vector<T*>& out) const;
    // This object first, then its descendants depth-first in child order.
    template <typename T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    // This object first, then its ancestors.
    template <typename T>
    T* getComponentInParent(bool includeInactive = false) const;

    size_t componentCount() const { return components_.size(); }
    Component& componentAt(size_t i) const { return *components_[i]; }
    size_t indexOf(const Component& component) const;

    GameObject* parent() const { return parent_; }
    size_t childCount() const { return children_.size(); }
    GameObject& child(size_t i) const { return *children_[i]; }
    bool isUnder(const GameObject& ancestor) const; // true for the object itself too

private:
    friend class Transform;
    friend class Scene;
    friend class Component;
    friend class CloneContext;
    friend class Object;

    GameObject(std::string name, bool withTransform);
    Component& attach(std::unique_ptr<Component> component);
    void refreshActive(bool parentActive);
    void syncActiveFlags(bool parentActive); // no callbacks
    void setScene(Scene* scene);
    void wakeTree();
    void wake(Component& c);
    void sleep(Component& c);

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    static inline uint64_t layerChanges_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool pendingDestroy_ = false;
    bool retired_ = false;
    Scene* scene_ = nullptr;
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_; // [0] is the transform
    Transform* transform_ = nullptr;                     // components_[0], one load away
    std::vector<std::unique_ptr<GameObject>> children_;
};

template <typename T, typename... Args>
T& GameObject::addComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from Component");
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    // Through the base: a component class may have a member of the same name.
    static_cast<Component&>(*component).type_ = &componentTypeOf<T>();
    attach(std::move(component));
    return ref;
}

template <typename T>
T* GameObject::getComponent() const {
    for (const auto& c : components_)
        if (auto* t = componentAs<T>(c.get()))
            return t;
    return nullptr;
}

template <typename T>
void GameObject::getComponents(std::vector<T*>& out) const {
    for (const auto& c : components_)
        if (auto* t = componentAs<T>(c.get()))
            out.push_back(t);
}

template <typename T>
std::vector<T*> GameObject::getComponents() const {
    std::vector<T*> out;
    getComponents(out);
    return out;
}

template <typename T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_)
        return nullptr;
    if (T* t = getComponent<T>())
        return t;
    for (const auto& child : children_)
        if (T* t = child->getComponentInChildren<T>(includeInactive))
            return t;
    return nullptr;
}

template <typename T>
std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    auto walk = [&](const GameObject& o, auto& self) -> void {
        if (!includeInactive && !o.activeInHierarchy_)
            return;
        o.getComponents(out);
        for (const auto& child : o.children_)
            self(*child, self);
    };
    walk(*this, walk);
    return out;
}

template <typename T>
T* GameObject::getComponentInParent(bool includeInactive) const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (includeInactive || o->activeInHierarchy_)
            if (T* t = o->getComponent<T>())
                return t;
    return nullptr;
}

template <typename T>
T* Component::getComponent() const {
    return gameObject_->getComponent<T>();
}
template <typename T>
T* Component::getComponentInChildren(bool includeInactive) const {
    return gameObject_->getComponentInChildren<T>(includeInactive);
}
template <typename T>
T* Component::getComponentInParent(bool includeInactive) const {
    return gameObject_->getComponentInParent<T>(includeInactive);
}
template <typename T>
std::vector<T*> Component::getComponents() const {
    return gameObject_->getComponents<T>();
}
template <typename T>
std::vector<T*> Component::getComponentsInChildren(bool includeInactive) const {
    return gameObject_->getComponentsInChildren<T>(includeInactive);
}

template <typename T>
T& Object::instantiate(const T& component, const Vector3& position, const Quaternion& rotation,
                       Transform* parent) {
    const GameObject& original = component.gameObject();
    GameObject& copy = instantiate(original, position, rotation, parent);
    return static_cast<T&>(copy.componentAt(original.indexOf(component)));
}

template <typename T>
T& Object::instantiate(const T& component, Transform& parent, bool worldPositionStays) {
    const GameObject& original = component.gameObject();
    GameObject& copy = instantiate(original, parent, worldPositionStays);
    return static_cast<T&>(copy.componentAt(original.indexOf(component)));
}

} // namespace kx
