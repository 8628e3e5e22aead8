#pragma once

#include "platform/core/Component.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

#include <cstdint>
#include <memory>

namespace kx {

enum class ForceMode {
    Force,          // mass-aware, continuous: applied over the step
    Acceleration,   // continuous, mass ignored
    Impulse,        // mass-aware, at once
    VelocityChange, // at once, mass ignored
};

enum RigidbodyConstraints : uint32_t {
    FreezeNone = 0,
    FreezePositionX = 1 << 1,
    FreezePositionY = 1 << 2,
    FreezePositionZ = 1 << 3,
    FreezeRotationX = 1 << 4,
    FreezeRotationY = 1 << 5,
    FreezeRotationZ = 1 << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};

class PhysicsBody;

// A simulated body. Its colliders are those on its object and on descendants that have no body of
// their own, joined into one compound shape. Settings are plain values copied with the object; the
// simulation state exists while the component is live and enabled.
class Rigidbody : public Component {
public:
    Rigidbody();
    Rigidbody(const Rigidbody& other);
    ~Rigidbody() override;

    // Bad values (NaN, infinite, a mass of zero or below) are refused with a warning.
    float mass() const { return mass_; }
    void setMass(float mass);
    float drag() const { return drag_; }
    void setDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float drag);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on);
    bool isKinematic() const { return kinematic_; }
    void setKinematic(bool on);
    // Radians per second, clamped after every step.
    float maxAngularVelocity() const { return maxAngularVelocity_; }
    void setMaxAngularVelocity(float radiansPerSecond);
    uint32_t constraints() const { return constraints_; }
    void setConstraints(uint32_t constraints);

    // Local point; by default derived from the colliders until set.
    Vector3 centerOfMass() const;
    void setCenterOfMass(const Vector3& local);
    void resetCenterOfMass();
    Vector3 worldCenterOfMass() const;
    // Principal moments about the centre of mass; derived from the colliders and mass until set.
    Vector3 inertiaTensor() const;
    void setInertiaTensor(const Vector3& diagonal);
    void resetInertiaTensor();

    Vector3 velocity() const;
    void setVelocity(const Vector3& v);
    Vector3 angularVelocity() const; // world axes, radians per second
    void setAngularVelocity(const Vector3& w);
    Vector3 getPointVelocity(const Vector3& worldPoint) const;

    void addForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void addRelativeForce(const Vector3& localForce, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(const Vector3& force, const Vector3& worldPoint,
                            ForceMode mode = ForceMode::Force);
    void addTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void addRelativeTorque(const Vector3& localTorque, ForceMode mode = ForceMode::Force);

    // Kinematic bodies: reach this pose by the next step.
    void movePosition(const Vector3& p);
    void moveRotation(const Quaternion& q);

    bool isSleeping() const;
    void sleep();
    void wakeUp();

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    // Engine side: the simulation state, null while not simulated.
    PhysicsBody* body() const { return body_.get(); }

private:
    friend class PhysicsWorld;
    friend class PhysicsBody;

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    float maxAngularVelocity_ = 7.0f;
    bool useGravity_ = true;
    bool kinematic_ = false;
    uint32_t constraints_ = FreezeNone;
    bool customCenterOfMass_ = false;
    Vector3 centerOfMass_;
    bool customInertia_ = false;
    Vector3 inertia_;
    std::unique_ptr<PhysicsBody> body_;
};

} // namespace kx
