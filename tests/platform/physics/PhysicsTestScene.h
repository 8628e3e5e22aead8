/*
 * Builds the small scenes the physics tests share and records the contact callbacks they cause. A
 * box starts out static; passing it through body adds a Rigidbody and makes it dynamic, so
 * body(box(...)) gives a crate that falls. The tests make an Engine before calling these helpers.
 * Enter and exit callbacks are logged as text in arrival order, while stay callbacks only raise a
 * counter.
 */
#pragma once

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

#include <string>
#include <vector>

namespace kx::test {

// Scene pieces shared by the physics tests.
inline GameObject& box(const std::string& name, const Vector3& position,
                       const Vector3& size = Vector3::one()) {
    GameObject& o = GameObject::create(name);
    o.transform().setPosition(position);
    o.addComponent<BoxCollider>().setSize(size);
    return o;
}

inline Rigidbody& body(GameObject& o, float mass = 1.0f) {
    Rigidbody& rb = o.addComponent<Rigidbody>();
    rb.setMass(mass);
    return rb;
}

// A static floor whose top is at y = 0.
inline GameObject& floorBox() {
    return box("floor", {0, -0.5f, 0}, {40, 1, 40});
}

// Writes every contact callback it gets as "kind other", in order.
struct ContactLog : Component {
    std::vector<std::string> events;

    void onCollisionEnter(const Collision& c) override { events.push_back("enter " + c.gameObject->name()); }
    // Counts only contacts with the object whose name equals watched, so set watched before
    // running the steps to be counted.
    void onCollisionStay(const Collision& c) override { stays += c.gameObject->name() == watched ? 1 : 0; }
    void onCollisionExit(const Collision& c) override { events.push_back("exit " + c.gameObject->name()); }
    void onTriggerEnter(Collider& other) override { events.push_back("tenter " + other.gameObject().name()); }
    void onTriggerStay(Collider& other) override { stays += other.gameObject().name() == watched ? 1 : 0; }
    void onTriggerExit(Collider& other) override { events.push_back("texit " + other.gameObject().name()); }

    std::string watched;
    int stays = 0;
};

} // namespace kx::test
