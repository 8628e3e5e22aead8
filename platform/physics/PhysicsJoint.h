#pragma once

// Internal: only platform/physics sources include this.

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

#include <btBulletDynamicsCommon.h>

#include <memory>

namespace kx {

class Joint;
class PhysicsBody;
class Rigidbody;

// The Bullet side of a Joint: a btGeneric6DofSpring2Constraint from the connected body (A, the
// world's fixed body when there is none) to the own body (B). Both frames are the joint frame
// (anchor, axis, secondary axis) as it stood when the joint was made, so the constraint's rest
// pose is the start pose.
//
// The constraint is made right before the first step in which both bodies are simulated, and is
// gone while either is not. The joint's frames are kept in object space, so a body whose centre
// of mass moves keeps its joints where they were.
//
// Springs and drives are our own: an implicit spring-damper torque or force worked out before
// each step from the bodies' response to an impulse, clamped to the drive's maximum and applied
// equal and opposite to both bodies. Bullet's springs are explicit (unstable for the stiff
// springs the game uses unless softened) and can't be capped; doing it ourselves keeps the cap
// exact and the step deterministic.
//
// Breaking: after each step the constraint's force on the own body and its torque about the
// anchor (impulse / step length) are compared with breakForce and breakTorque; above either,
// the constraint goes at once and the joint component is destroyed at the end of the frame.
class PhysicsJoint {
public:
    // Degrees of freedom of the joint frame: linear x, y, z, then angular x, y, z.
    enum Dof { LinearX, LinearY, LinearZ, AngularX, AngularY, AngularZ };

    explicit PhysicsJoint(Joint& joint);
    PhysicsJoint(const PhysicsJoint&) = delete;
    PhysicsJoint& operator=(const PhysicsJoint&) = delete;
    ~PhysicsJoint();

    // A live joint is made and stepped by the current engine's world while enlisted.
    static void enlist(Joint& joint);
    static void delist(Joint& joint);

    bool built() const { return constraint_ != nullptr; }
    // What the next step has to redo: everything from the current poses (a new start pose), or
    // only the limits and the motor.
    void markRebuild();
    void markReattach();
    void markConfigure();
    void wake();

    // For Joint::configure. Metres and radians; lo > hi frees the degree of freedom, lo == hi
    // locks it.
    void setLimit(Dof dof, float lo, float hi, float bounce = 0.0f);
    void lock(Dof dof) { setLimit(dof, 0.0f, 0.0f); }
    void free(Dof dof) { setLimit(dof, 1.0f, -1.0f); }
    // Bullet's velocity motor about the joint's x: positive turns the own body the positive way.
    void setMotor(bool on, float radiansPerSecond, float maxForce);

    // State while built. Rotations and angular velocities are in the own body's joint frame,
    // positions and velocities in the connected one's.
    Quaternion relativeRotation() const; // identity at the start pose
    Vector3 relativeAngularVelocity() const;
    Vector3 relativePosition() const; // own anchor from the connected anchor
    Vector3 relativeVelocity() const;

    // Implicit spring-damper over the next step of length dt, per axis of the frame: spring *
    // error + damper * (targetVelocity - velocity), with the velocity it causes by the step's end.
    Vector3 angularDrive(const Vector3& spring, const Vector3& damper, const Vector3& error,
                         const Vector3& targetVelocity, float dt) const;
    Vector3 linearDrive(const Vector3& spring, const Vector3& damper, const Vector3& error,
                        const Vector3& targetVelocity, float dt) const;
    // Applied for the next step: torque to the own body and its opposite to the connected one;
    // force at the own anchor and its opposite at the connected anchor.
    void applyTorque(const Vector3& torque, float dt);
    void applyForce(const Vector3& force, float dt);

    // World hooks.
    void beforeStep(float dt);
    void afterStep();
    void bodyReplaced(Rigidbody& rigidbody);
    void bodyRemoved(Rigidbody& rigidbody);

private:
    Rigidbody* ownBody() const;
    Rigidbody* connectedBody();
    bool usable(Rigidbody* own, Rigidbody* connected);
    void makeFrames(PhysicsBody& own, PhysicsBody* connected);
    void attach(PhysicsBody& own, PhysicsBody* connected);
    void nativeFrames(btTransform& inA, btTransform& inB) const;
    void configure();
    void clear();
    btTransform worldFrameA() const;
    btTransform worldFrameB() const;
    // Velocity change of the relative motion per unit impulse, in the given world basis.
    btMatrix3x3 angularResponse(const btMatrix3x3& basis) const;
    btMatrix3x3 linearResponse(const btMatrix3x3& basis) const;
    bool live(const btRigidBody& body) const;
    void resetFeedback();

    Joint& joint_;
    std::unique_ptr<btGeneric6DofSpring2Constraint> constraint_;
    btJointFeedback feedback_;
    btDiscreteDynamicsWorld* world_ = nullptr;
    btRigidBody* bodyA_ = nullptr;
    btRigidBody* bodyB_ = nullptr;
    PhysicsBody* physicsA_ = nullptr; // null for the world
    PhysicsBody* physicsB_ = nullptr;
    // The joint frame in the own object's frame and in the connected object's (or the world).
    btTransform inOwnObject_ = btTransform::getIdentity();
    btTransform inConnectedObject_ = btTransform::getIdentity();
    bool hasFrames_ = false;
    bool needsConfigure_ = true;
    bool broken_ = false;
    bool warned_ = false;
};

} // namespace kx
