#pragma once

#include "platform/math/Vector3.h"

#include <vector>

namespace kx {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
    Vector3 point;
    Vector3 normal; // pointing from the other collider toward this one
    float separation = 0.0f;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// What a collision callback receives: the other side and the contacts of this step. Valid only
// during the callback.
struct Collision {
    Collider* collider = nullptr;   // the other collider
    Rigidbody* rigidbody = nullptr; // the other collider's body, if any
    Transform* transform = nullptr; // the other body's transform, else the other collider's
    GameObject* gameObject = nullptr;
    Vector3 relativeVelocity; // of the other side relative to this one
    Vector3 impulse;          // total impulse applied this step
    std::vector<ContactPoint> contacts;

    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& getContact(int i) const { return contacts[static_cast<size_t>(i)]; }
};

} // namespace kx
