#pragma once

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

#include <cstdint>

namespace kx {

class GameObject;
class Transform;

// Identity of a live engine object: a registry slot and the generation it was given. A slot's
// generation changes when its object is freed, so old ids stop resolving.
struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;

    bool operator==(const ObjectId&) const = default;
    uint64_t packed() const { return (uint64_t(generation) << 32) | index; }
};

// Base of scene objects and components. Copying an object gives the copy a new identity.
class Object {
public:
    Object();
    Object(const Object&);
    Object& operator=(const Object&) { return *this; }
    virtual ~Object();

    ObjectId id() const { return id_; }

    // The object behind an id, or null once it has been freed. Inline: handles resolve this often.
    static Object* resolve(ObjectId id) {
        if (id.index >= slotCount_)
            return nullptr;
        const Slot& slot = slots_[id.index];
        return slot.generation == id.generation ? slot.object : nullptr;
    }

    // Deep copy of an object tree into the active scene (or under parent); creation and enable
    // callbacks of the copy run before these return.
    static GameObject& instantiate(const GameObject& original);
    static GameObject& instantiate(const GameObject& original, Transform& parent,
                                   bool worldPositionStays = false);
    static GameObject& instantiate(const GameObject& original, const Vector3& position,
                                   const Quaternion& rotation, Transform* parent = nullptr);
    // The same, returning the copy's counterpart of a component of the original.
    template <typename T>
    static T& instantiate(const T& component, const Vector3& position, const Quaternion& rotation,
                          Transform* parent = nullptr);
    template <typename T>
    static T& instantiate(const T& component, Transform& parent, bool worldPositionStays = false);

    // Destruction is deferred to the end of the frame (or delay seconds of game time later); until
    // then the object stays readable.
    static void destroy(GameObject& object, float delay = 0.0f);
    static void destroy(class Component& component, float delay = 0.0f);

protected:
    // Called by the engine just before freeing, so that handles read as none during teardown.
    void releaseId();
    friend class Scene;

private:
    friend struct ObjectRegistry;
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
    };
    // The registry's table as resolve reads it (slot 0 is never used: a zero id never resolves).
    static inline const Slot* slots_ = nullptr;
    static inline uint32_t slotCount_ = 0;

    ObjectId id_;
};

} // namespace kx
