#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace kx {

class Collider;
struct Collision;
class Component;

// What the engine knows of a component's concrete class: how to copy it and which per-frame
// callbacks it overrides (only those are dispatched).
struct ComponentType {
    enum Phase : uint8_t { Update = 1, FixedUpdate = 2, LateUpdate = 4 };
    enum Contact : uint8_t {
        CollisionEnter = 1,
        CollisionStay = 2,
        CollisionExit = 4,
        TriggerEnter = 8,
        TriggerStay = 16,
        TriggerExit = 32
    };
    std::unique_ptr<Component> (*clone)(const Component&) = nullptr;
    uint8_t phases = 0;
    uint8_t contacts = 0;  // the contact callbacks it overrides (only those are called)
    bool collider = false; // a Collider: the physics world finds them without a cast per component
    // Whether this class is a T, per T asked for by getComponent<T>, learnt on the first ask: a
    // cast through a deep class tree costs far more than this short scan.
    mutable std::vector<std::pair<const std::type_info*, bool>> kinds;

    template <typename T>
    bool is(const Component& c) const;
};

// Base of every behaviour on a scene object. Override the callbacks as public members:
// awake (creation) and onEnable run inside the call that creates or switches the component on;
// start once before its first frame or physics step; update / fixedUpdate / lateUpdate each frame
// or step while enabled on an active object; onDisable and onDestroy on the way out.
// Contact callbacks come from the physics world after each step.
class Component : public Object {
public:
    Component() = default;
    Component(const Component& other);
    Component& operator=(const Component&) = delete;
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    bool hasStarted() const { return started_; }
    bool isPendingDestroy() const;

    template <typename T>
    T* getComponent() const;
    template <typename T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    T* getComponentInParent(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> getComponents() const;
    template <typename T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;

    // Timed routines owned by this component. A routine runs at once up to its first wait. All
    // routines of a component die when it is destroyed or its object is switched off.
    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(RoutineHandle handle);
    void stopAllRoutines();

    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void fixedUpdate() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

    virtual void onCollisionEnter(const Collision&) {}
    virtual void onCollisionStay(const Collision&) {}
    virtual void onCollisionExit(const Collision&) {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerStay(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    // A particle of an emitter on this object (or the other object's emitter) hit a collider.
    virtual void onParticleCollision(GameObject&) {}

    // Animation curves set named values on components ("volume", "alpha", ...); true when this
    // component knows the name.
    virtual bool setAnimatedValue(std::string_view /*property*/, float /*value*/) { return false; }

    const ComponentType& componentType() const { return *type_; }
    static constexpr bool isCollider = false;

private:
    friend class GameObject;
    friend class Scene;
    friend class RoutineScheduler;
    friend class CloneContext;

    GameObject* gameObject_ = nullptr;
    const ComponentType* type_ = nullptr;
    uint64_t sequence_ = 0; // creation order within the scene, the order callbacks run in
    int routineCount_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false; // onEnable ran without a matching onDisable
    bool pendingDestroy_ = false;
    bool dead_ = false;
};

template <typename T>
bool ComponentType::is(const Component& c) const {
    for (const auto& [info, answer] : kinds)
        if (info == &typeid(T))
            return answer;
    const bool answer = dynamic_cast<const T*>(&c) != nullptr;
    kinds.emplace_back(&typeid(T), answer);
    return answer;
}

// The component as a T, or null: classes of the component tree by their learnt answers, anything
// else (an interface beside Component) by a cast.
template <typename T>
T* componentAs(Component* c) {
    if constexpr (std::is_same_v<std::remove_const_t<T>, Component>)
        return c;
    else if constexpr (std::is_base_of_v<Component, T>)
        return c->componentType().is<T>(*c) ? static_cast<T*>(c) : nullptr;
    else
        return dynamic_cast<T*>(c);
}

template <typename T>
const ComponentType& componentTypeOf() {
    using Base = Component;
    constexpr auto flag = [](bool inherited, uint8_t bit) { return inherited ? uint8_t(0) : bit; };
    using OnCollision = void (Base::*)(const Collision&);
    using OnTrigger = void (Base::*)(Collider&);
    static const ComponentType type{
        [](const Component& c) -> std::unique_ptr<Component> {
            return std::make_unique<T>(static_cast<const T&>(c));
        },
        static_cast<uint8_t>(
            flag(std::is_same_v<decltype(&T::update), void (Base::*)()>, ComponentType::Update) |
            flag(std::is_same_v<decltype(&T::fixedUpdate), void (Base::*)()>, ComponentType::FixedUpdate) |
            flag(std::is_same_v<decltype(&T::lateUpdate), void (Base::*)()>, ComponentType::LateUpdate)),
        static_cast<uint8_t>(
            flag(std::is_same_v<decltype(&T::onCollisionEnter), OnCollision>, ComponentType::CollisionEnter) |
            flag(std::is_same_v<decltype(&T::onCollisionStay), OnCollision>, ComponentType::CollisionStay) |
            flag(std::is_same_v<decltype(&T::onCollisionExit), OnCollision>, ComponentType::CollisionExit) |
            flag(std::is_same_v<decltype(&T::onTriggerEnter), OnTrigger>, ComponentType::TriggerEnter) |
            flag(std::is_same_v<decltype(&T::onTriggerStay), OnTrigger>, ComponentType::TriggerStay) |
            flag(std::is_same_v<decltype(&T::onTriggerExit), OnTrigger>, ComponentType::TriggerExit)),
        T::isCollider,
        {}};
    return type;
}

} // namespace kx
