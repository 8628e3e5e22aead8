#pragma once

// Internal: only platform/physics sources include this.

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace kx {

class GameObject;
class PhysicsShape;
class Rigidbody;
class Transform;

// The Bullet side of a Rigidbody: one btRigidBody for its whole life (mass, kinematic state and
// shapes change in place). Bullet wants the body origin at the centre of mass on the principal
// axes, so the native pose is the object's pose times principal(); everything that crosses over
// (poses, points, velocities of points) goes through that offset.
class PhysicsBody {
public:
    PhysicsBody(PhysicsWorld::Impl& world, Rigidbody& rigidbody);
    PhysicsBody(const PhysicsBody&) = delete;
    PhysicsBody& operator=(const PhysicsBody&) = delete;
    ~PhysicsBody();

    // The body in the world; never null. Its user pointer is this PhysicsBody.
    btRigidBody* native() const { return body_.get(); }
    Rigidbody& rigidbody() const { return *rigidbody_; }
    GameObject& gameObject() const;
    // The native frame in the object's frame (position and rotation; scale not applied).
    const btTransform& principal() const { return principal_; }
    // The object's pose as the simulation has it: native pose times the inverse principal.
    btTransform objectPose() const;
    uint64_t serial() const { return serial_; }
    int depth() const { return depth_; }

    PhysicsWorld::Impl& world() const { return world_; }

    // Settings of the Rigidbody, pushed in place.
    void applyMass();
    void massChanged(float oldMass);
    void applyKinematic();
    void applyGravity();
    void applyDamping(float dt);
    void invalidateDamping() { dampingDt_ = -1.0f; }
    void applyConstraints();

    // Colliders: solid ones are children of the compound, triggers only follow the body.
    void addShape(PhysicsShape& shape);
    void removeShape(PhysicsShape& shape);
    void shapeRebuilt(PhysicsShape& shape);
    const std::vector<PhysicsShape*>& solids() const { return solids_; }
    // Solid colliders and triggers.
    std::vector<PhysicsShape*> shapes() const;
    // The layers its solid colliders are on now, as a mask: queries pass over bodies they would
    // not count without opening them.
    uint32_t solidLayers() const;
    // The collider behind a manifold or query child index on this body.
    PhysicsShape* solidAt(int childIndex) const;
    // Colliders joining the body are appended to its compound; one leaving rebuilds it. While the
    // body itself goes away, a leaving collider is only taken out, and the one rebuild waits for
    // the next query or step: so a body gaining or losing hundreds of colliders stays cheap.
    void rebuildCompoundIfDirty();
    void beginLeaving() { leaving_ = true; }
    // Moves the compound child of shape to its collider's current pose relative to the object.
    void updateChildPose(PhysicsShape& shape);

    // Mass properties follow the colliders (unless set by hand); they are worked out again at the
    // next sync after a change. True when the native frame moved relative to the object.
    void markMassDirty() { massDirty_ = true; }
    bool rebuildIfDirty();
    // The same at once, telling the joints when the frame moved.
    void refreshMass();
    const btVector3& inertia() const { return inertia_; }

    // Before a step: a transform moved by game code teleports a dynamic body or becomes the
    // target of a kinematic one; movePosition / moveRotation targets apply here too.
    bool syncFromTransform();
    void setMovePosition(const Vector3& position);
    void setMoveRotation(const Quaternion& rotation);
    void recordStepStart();
    // After a step.
    void clampAngularVelocity();
    bool recoverIfNonFinite();
    // True when the body moved and its object was put where it is now.
    bool writeToTransform();
    const std::vector<PhysicsShape*>& triggers() const { return triggers_; }
    void recordTransform();
    // Velocity of a point as the step began (for contacts).
    btVector3 stepStartVelocityAt(const btVector3& worldPoint) const;

    void wake();
    bool isKinematic() const;
    const Transform* watchedTransform() const { return transform_; }
    const float* lastMatrix() const { return lastMatrix_; }
    // The flags the per-pair rules read from the native object.
    void refreshObjectInfo();
    int ownerId() const { return static_cast<int>(serial_ & 0x7fffffff); }

    // The world's bookkeeping: where it sits in the world's list of bodies.
    size_t slot = 0;

private:
    void computeMassProperties(btTransform& principal, btVector3& inertia) const;
    void rebuildCompound();
    void installCollisionShape();
    void appendChild(PhysicsShape& shape);
    void refreshBroadphase();
    void markCompoundDirty();
    bool leaving() const;
    void dropChildren();

    // Read before every query, so kept together at the front.
    Transform* transform_;
    // The transform's world matrix as last written or read, to spot moves by game code.
    float lastMatrix_[16] = {};
    bool hasMovePosition_ = false;
    bool hasMoveRotation_ = false;

    PhysicsWorld::Impl& world_;
    Rigidbody* rigidbody_;
    uint64_t serial_;
    int depth_ = 0;
    btTransform principal_ = btTransform::getIdentity();
    btVector3 inertia_{1, 1, 1};
    std::unique_ptr<btCompoundShape> compound_;
    std::unique_ptr<btRigidBody> body_;
    std::vector<PhysicsShape*> solids_;
    std::vector<PhysicsShape*> triggers_;
    bool massDirty_ = true;
    bool compoundDirty_ = false; // children out of step with solids_ until the next rebuild
    bool leaving_ = false;       // being taken out of the world
    bool writeMoveTarget_ = false;
    btTransform lastWritten_ = btTransform::getIdentity();
    Vector3 movePosition_;
    Quaternion moveRotation_;
    btTransform lastGood_ = btTransform::getIdentity();
    btVector3 startLinear_{0, 0, 0};
    btVector3 startAngular_{0, 0, 0};
    float dampingDt_ = -1.0f;
    mutable uint32_t solidLayers_ = 0;
    mutable uint64_t solidLayersSeen_ = ~uint64_t(0); // the layer change count they were read at
};

} // namespace kx
