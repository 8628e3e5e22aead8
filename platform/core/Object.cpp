/*
 * Gives every object an identity and carries out copying and destruction. The registry hands out
 * slots, reuses freed ones and mirrors its table's address and size into Object, where resolve
 * reads them. Copies are cloned, linked into a scene, placed and then made live, in that order.
 * Destruction frees nothing here; it only queues the target with its scene.
 */
#include "platform/core/Object.h"

#include <vector>

namespace kx {

// Process-wide: handles resolve without knowing which engine they belong to.
struct ObjectRegistry {
    using Slot = Object::Slot;

    std::vector<Slot> slots{Slot{}}; // slot 0 is never used, so a zero id never resolves
    std::vector<uint32_t> freeSlots;

    ~ObjectRegistry() { Object::slotCount_ = 0; } // objects freed at exit after this resolve as none

    ObjectId add(Object* object) {
        uint32_t index;
        if (!freeSlots.empty()) {
            index = freeSlots.back();
            freeSlots.pop_back();
        } else {
            index = static_cast<uint32_t>(slots.size());
            slots.push_back(Slot{});
            // Growing the vector may move its storage, so the mirrored pointer and count must be
            // refreshed. Reusing a freed slot moves nothing.
            Object::slots_ = slots.data();
            Object::slotCount_ = static_cast<uint32_t>(slots.size());
        }
        slots[index].object = object;
        return {index, slots[index].generation};
    }

    void remove(ObjectId id) {
        Slot& slot = slots[id.index];
        slot.object = nullptr;
        // Raising the generation makes old ids stale: after {5, 1} is freed, slot 5 has generation
        // 2, so the old id fails even once the slot is reused. Wrapping skips 0, which stays the
        // mark of an empty id.
        if (++slot.generation == 0)
            slot.generation = 1;
        freeSlots.push_back(id.index);
    }
};

namespace {

ObjectRegistry& registry() {
    // Built on first use, so objects created during static initialization find it ready.
    static ObjectRegistry r;
    return r;
}

} // namespace

Object::Object() : id_(registry().add(this)) {}

Object::Object(const Object&) : id_(registry().add(this)) {}

Object::~Object() {
    releaseId();
}

void Object::releaseId() {
    // The engine may release the id before the destructor does so again. Clearing it makes the
    // second call do nothing; otherwise the slot would be listed as free twice and two objects
    // could share it.
    if (id_.index != 0) {
        registry().remove(id_);
        id_ = {};
    }
}

} // namespace kx

// Creation and destruction live here because game code reaches them through Object.
#include "platform/base/Log.h"
#include "platform/core/CloneContext.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace kx {
namespace {

GameObject& place(std::unique_ptr<GameObject> copy, GameObject* parent, const Vector3* position,
                  const Quaternion* rotation) {
    Scene& scene = parent && parent->scene() ? *parent->scene() : Engine::current().scene();
    GameObject& ref = scene.link(std::move(copy), parent);
    // The pose is set after linking, so that the parent is already in place, and before the copy
    // goes live. A null position or rotation leaves what the clone carries.
    if (position)
        ref.transform().setPosition(*position);
    if (rotation)
        ref.transform().setRotation(*rotation);
    scene.makeLive(ref);
    return ref;
}

} // namespace

GameObject& Object::instantiate(const GameObject& original) {
    // The copy becomes a root while the original may sit under a parent, so its pose is read here
    // and applied explicitly.
    const Transform& t = original.transform();
    const Vector3 position = t.position();
    const Quaternion rotation = t.rotation();
    return place(CloneContext::cloneTree(original), nullptr, &position, &rotation);
}

GameObject& Object::instantiate(const GameObject& original, Transform& parent, bool worldPositionStays) {
    // With no pose given, the copy keeps its local placement relative to the new parent.
    if (!worldPositionStays)
        return place(CloneContext::cloneTree(original), &parent.gameObject(), nullptr, nullptr);
    const Vector3 position = original.transform().position();
    const Quaternion rotation = original.transform().rotation();
    return place(CloneContext::cloneTree(original), &parent.gameObject(), &position, &rotation);
}

GameObject& Object::instantiate(const GameObject& original, const Vector3& position,
                                const Quaternion& rotation, Transform* parent) {
    return place(CloneContext::cloneTree(original), parent ? &parent->gameObject() : nullptr, &position,
                 &rotation);
}

void Object::destroy(GameObject& object, float delay) {
    if (!object.scene()) {
        Log::warning("'{}': templates and dormant objects are not destroyed", object.name());
        return;
    }
    // A positive delay becomes an absolute game time: 2.5 at time 12.0 gives 14.5. Zero or a
    // negative delay is passed on as 0.0.
    object.scene()->queueDestroy(object, delay > 0.0f ? Time::timeAsDouble() + delay : 0.0);
}

void Object::destroy(Component& component, float delay) {
    GameObject& owner = component.gameObject();
    // transform() dereferences its pointer unchecked, so an object must keep its transform for
    // life.
    if (&component == &owner.transform()) {
        Log::warning("'{}': a transform goes only with its object", owner.name());
        return;
    }
    if (!owner.scene()) {
        Log::warning("'{}': components of templates are not destroyed", owner.name());
        return;
    }
    owner.scene()->queueDestroy(component, delay > 0.0f ? Time::timeAsDouble() + delay : 0.0);
}

} // namespace kx
