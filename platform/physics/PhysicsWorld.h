#pragma once

#include "platform/core/EngineSystem.h"

#include <memory>

namespace kx {

class Collider;
class Rigidbody;

// The engine's physics service: steps the simulation at the fixed step and delivers contacts.
// Game code never uses it directly; it talks to Rigidbody, the colliders, the joints and Physics.
class PhysicsWorld : public EngineSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    // The current engine's world, made on first use.
    static PhysicsWorld& get();

    int order() const override { return 100; }
    void fixedStep(float dt) override;
    void sceneUnloading(Scene& scene) override;

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace kx
