#pragma once

// Internal: only platform/physics sources include this.

#include "platform/math/Bounds.h"
#include "platform/math/Vector3.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RaycastHit.h"

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace kx {

class Collider;
class PhysicsBody;
class Transform;

// The Bullet side of a Collider: its shape, built with the object's scale, and where it lives. A
// solid collider of a body is a child of the body's compound; a static collider or a trigger has
// a collision object of its own (triggers are kinematic, never sleep and have no contact
// response, so they meet static colliders and other triggers too).
class PhysicsShape {
public:
    enum class Kind { Box, Sphere, Capsule, Hull, Mesh, Terrain };

    PhysicsShape(PhysicsWorld::Impl& world, Collider& collider);
    PhysicsShape(const PhysicsShape&) = delete;
    PhysicsShape& operator=(const PhysicsShape&) = delete;
    ~PhysicsShape();

    PhysicsWorld::Impl& world() const { return world_; }
    Collider& collider() const { return *collider_; }
    Transform& transform() const { return *transform_; }
    uint64_t serial() const { return serial_; }
    Kind kind() const { return kind_; }
    bool trigger() const { return trigger_; }
    int layer() const { return layer_; }
    btCollisionShape* shape() const { return shape_.get(); }
    // The collision object of its own, or null while it is a compound child or not placed.
    btCollisionObject* object() const { return object_.get(); }
    PhysicsBody* owner() const { return owner_; }
    bool placed() const { return placed_; }
    bool isChild() const { return placed_ && owner_ && !trigger_; }
    int childIndex() const { return childIndex_; }
    void setChildIndex(int index) { childIndex_ = index; }

    // Builds the shape again from the collider's settings and its object's current scale, and puts
    // it where the old one was.
    void rebuild();
    // Terrains stay static even under a body.
    bool canJoinBody() const { return kind_ != Kind::Terrain; }

    // Where it lives: an own object in the world, or a child of owner's compound.
    void place(PhysicsBody* owner);
    void unplace();
    // The pose in the owner's object frame, as the owner last placed it in its compound.
    const btTransform& localPose() const { return localPose_; }
    void setLocalPose(const btTransform& pose) { localPose_ = pose; }

    // Before a step: a layer change; a scale change; moves (own objects follow their collider, compound
    // children on objects below the body's are posed anew).
    void syncLayer();
    void syncScale();
    void syncFromTransform();
    bool onOwnerObject() const { return onOwnerObject_; }
    const float* lastMatrix() const { return lastMatrix_; }

    // The world's bookkeeping: where it sits in the world's lists of colliders and movers.
    size_t slot = 0;
    size_t moverSlot = 0;
    // A compound child on its body's own object: the body's move checks cover it.
    bool coveredByOwner() const { return isChild() && onOwnerObject(); }
    // Cached pair state is dropped, so that changed rules or materials apply at the next step.
    void markPairsStale();

    // The collider's pose: its object's position and rotation with the centre applied (no scale).
    btTransform worldPose() const;
    // The same, in the frame of another transform (a body's object).
    btTransform poseIn(const Transform& frame) const;
    // For mass properties.
    float volume() const;
    btVector3 localCentroid() const;
    bool isEmpty() const;

    Bounds bounds() const;
    // Strictly inside (a point on the surface is outside).
    bool contains(const btVector3& worldPoint) const;
    Vector3 closestPoint(const Vector3& worldPoint) const;
    // Against this collider alone, at its current pose; a ray starting inside does not hit.
    bool raycast(const btVector3& from, const btVector3& to, float& fraction, btVector3& normal) const;

private:
    void buildShape();
    std::unique_ptr<btCollisionShape> buildMesh();
    std::unique_ptr<btCollisionShape> buildTerrain();
    void makeObject();
    void dropObject();
    void wakeAround();
    void refreshObjectInfo();
    float hullDistance(const btVector3& worldPoint, btVector3* closest) const;
    // Surface height above the terrain's corner (local x, z from the corner), as triangulated.
    float terrainHeightAt(float localX, float localZ, bool& inside) const;

    PhysicsWorld::Impl& world_;
    Collider* collider_;
    Transform* transform_;
    uint64_t serial_;
    Kind kind_ = Kind::Box;
    bool trigger_ = false;
    int layer_ = 0;
    std::unique_ptr<btCollisionShape> shape_;
    std::unique_ptr<btStridingMeshInterface> mesh_;
    bool builtAsHull_ = false;
    std::vector<float> heights_;
    btVector3 terrainOffset_{0, 0, 0}; // object position to the height field's centre
    btVector3 terrainSize_{1, 1, 1};
    int terrainRes_ = 2;
    btVector3 scale_{1, 1, 1};
    std::unique_ptr<btCollisionObject> object_;
    PhysicsBody* owner_ = nullptr;
    btTransform localPose_ = btTransform::getIdentity();
    int childIndex_ = -1;
    bool placed_ = false;
    bool onOwnerObject_ = false;
    bool mover_ = false;
    bool dirty_ = true;
    float lastMatrix_[16] = {};
};

} // namespace kx
