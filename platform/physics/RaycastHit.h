#pragma once

#include "platform/math/Vector3.h"

namespace kx {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct Ray {
    Vector3 origin;
    Vector3 direction; // any length; queries normalise it
};

struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0.0f;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr; // the collider's body, if any
    // The body's transform when the collider has a body, else the collider's own.
    Transform* transform = nullptr;
    GameObject* gameObject() const; // the collider's object
};

} // namespace kx
