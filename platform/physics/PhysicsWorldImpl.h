#pragma once

// Internal: only platform/physics sources include this.

#include "platform/core/Handle.h"
#include "platform/core/Transform.h"
#include "platform/core/TransformChanges.h"
#include "platform/math/Vector3.h"
#include "platform/physics/ContactTracker.h"
#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kx {

class Collider;
class GameObject;
class PhysicsBody;
class PhysicsShape;
class Rigidbody;
class Transform;

// The Bullet world behind PhysicsWorld and everything registered with it.
//
// Colliders and bodies take their place in Bullet as they go live. The transforms of bodies and of
// colliders that move on their own are watched; sync(), before every step, pushes what moved,
// scale and layer changes and reparenting into Bullet (syncForQuery, a lighter pass, only what
// moved, before every query). Both cost what changed since, not what exists. A body keeps its btRigidBody for
// good; when its centre of mass moves relative to its object, onBodyReplaced tells the joints.
//
// A collision object's user index says what its user pointer is: a PhysicsBody (kBodyObject) or
// a PhysicsShape with its own object (kShapeObject); every btCollisionShape made here has its
// PhysicsShape as user pointer. The world sets Bullet's global contact-added and compound child
// callbacks and its deactivation time, the same for every world.
struct PhysicsWorld::Impl {
    static constexpr int kBodyObject = 1;
    static constexpr int kShapeObject = 2;
    // What the per-pair rules need, kept in each object's user index 2 (user index 3 holds the id
    // of the body it belongs to, 0 for none), so that they read nothing but the two objects.
    static constexpr int kInfoLayer = 31;       // the layer of its only collider
    static constexpr int kInfoTrigger = 1 << 5; // a trigger
    static constexpr int kInfoDynamic = 1 << 6; // a dynamic body
    static constexpr int kInfoLone = 1 << 7;    // exactly one collider
    static constexpr int kInfoOurs = 1 << 8;

    Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    ~Impl();

    btDiscreteDynamicsWorld& dynamicsWorld() { return *dynamics; }
    // A static body at the origin, outside the world, for joints connected to the world.
    btRigidBody& fixedBody() { return *fixedBody_; }

    // Filled in by the joints. onBodyReplaced runs after a body's native frame changed (its
    // btRigidBody was rebuilt or its centre of mass moved relative to its object), so constraints
    // made against the old frame must be made again; onBodyRemoved runs before a native body
    // leaves the world for good. beforeStep runs after sync, right before the simulation step;
    // afterStep right after the step has been written back, before contacts are delivered.
    std::function<void(Rigidbody&)> onBodyReplaced;
    std::function<void(Rigidbody&)> onBodyRemoved;
    std::function<void()> beforeStep;
    std::function<void()> afterStep;

    // Bullet, in construction order.
    std::unique_ptr<btDefaultCollisionConfiguration> configuration;
    btSphereBoxCollisionAlgorithm::CreateFunc sphereBox_;
    btSphereBoxCollisionAlgorithm::CreateFunc boxSphere_; // the same test, box first
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    btDiscreteDynamicsWorld* dynamics = nullptr;

    // Settings (Physics).
    Vector3 gravity{0.0f, -9.81f, 0.0f};
    bool queriesHitTriggers = true;
    bool autoSyncTransforms = true;
    uint32_t layerCollides[32];                           // bit j of entry i: layers i and j collide
    std::set<std::pair<uint64_t, uint64_t>> ignoredPairs; // collider ids, low first

    // Registration from the components; addBody gives null for a second Rigidbody on one object.
    std::unique_ptr<PhysicsBody> addBody(Rigidbody& rigidbody);
    void removeBody(std::unique_ptr<PhysicsBody>& body);
    std::unique_ptr<PhysicsShape> addShape(Collider& collider);
    void removeShape(std::unique_ptr<PhysicsShape>& shape);
    void setGravity(const Vector3& g);

    // Pushes pending changes into Bullet: everything before a step; before a query only what
    // transforms moved (a collider reparented within the frame counts from the next step).
    void sync();
    void syncForQuery();
    void step(float dt);

    // Whether two colliders may meet by the layer matrix and the ignored pairs. The other rules
    // (never within one body; static and kinematic solids never meet) hold per object.
    bool shouldCollide(const PhysicsShape& a, const PhysicsShape& b) const;
    static bool layersCollide(const Impl& impl, int a, int b) { return (impl.layerCollides[a] >> b) & 1u; }
    bool isIgnored(const Collider& a, const Collider& b) const;
    void setIgnored(const Collider& a, const Collider& b, bool ignore);
    void forgetIgnored(const Collider& collider);
    // Drops cached pair state so that changed rules apply from the next step.
    void refreshPairs();
    void refreshPairs(btCollisionObject& object);

    // The collider behind a collision object and a child / part index (compound child or query
    // shape info); null when unknown.
    PhysicsShape* shapeOf(const btCollisionObject* object, int childIndex) const;
    PhysicsBody* bodyOf(const GameObject& object) const;
    // The body a collider belongs to: the nearest simulated Rigidbody on its object or above it.
    PhysicsBody* ownerFor(const Collider& collider) const;

    // Wakes the bodies whose bounds touch the box (a static collider moved there).
    void wakeBodiesIn(const btVector3& min, const btVector3& max);

    std::vector<PhysicsBody*> bodies;
    std::vector<PhysicsShape*> shapes;
    // Placed colliders that need move checks of their own (not children on their body's object).
    void addMover(PhysicsShape& shape);
    void removeMover(PhysicsShape& shape);
    bool isMover(const PhysicsShape& shape) const;
    // A body given a kinematic move target: it moves at the next step even if its object did not.
    void addMoveTarget(PhysicsBody& body);
    // A body whose compound children need renumbering; done once by flushCompounds().
    void compoundChanged(PhysicsBody& body) { reshapedBodies_.push_back(&body); }
    void flushCompounds();
    std::unordered_map<const GameObject*, PhysicsBody*> bodyByObject;
    ContactTracker contacts;
    uint64_t nextSerial = 1;

private:
    // What moved since the last sync, in the order of the full lists (bodies, then movers, each
    // by slot), so that Bullet sees the same calls in the same order as a walk over everything.
    const std::vector<TransformChanges::Change>& takeChanges();
    void collectMoved(const std::vector<TransformChanges::Change>& changes,
                      std::vector<PhysicsBody*>& movedBodies, std::vector<PhysicsShape*>& movedMovers);
    void collectWatchers(const Transform& t, const TransformChanges::Change& change,
                         std::vector<PhysicsBody*>& movedBodies,
                         std::vector<PhysicsShape*>& movedMovers) const;
    static bool ridesAlong(const PhysicsShape& shape, const TransformChanges::Change& change);
    void writeBack();
    void resolveOwners();
    void resolveOwners(const std::vector<PhysicsShape*>& candidates);
    void resolveReshapedOwners();
    void orderBodiesByDepth();

    std::unique_ptr<btOverlapFilterCallback> filter_;
    std::unique_ptr<btRigidBody> fixedBody_;
    std::vector<PhysicsShape*> movers_;
    TransformChanges moved_{TransformChanges::Physics};
    std::vector<PhysicsBody*> moveTargets_;
    std::vector<PhysicsBody*> reshapedBodies_; // compounds to renumber before the next query or step
    std::vector<PhysicsBody*> movedBodies_;    // reused by each sync
    std::vector<PhysicsShape*> movedMovers_;   // reused by each sync
    std::vector<const Transform*> watchedScratch_;
    std::vector<Handle<Transform>> reshaped_; // origins re-parented or rescaled since the last step
    uint64_t layersSeen_ = 0;
    std::vector<PhysicsBody*> writeOrder_;
    bool writeOrderDirty_ = true;
    bool stepping_ = false;
    bool structureDirty_ = false;
};

} // namespace kx
