/*
 * Turns a collider into a Bullet shape, puts it into the world and answers geometric questions
 * about it. place() settles trigger state and owner, builds the shape if it is out of date, then
 * makes a collision object of its own, joins the owner's body, or does both for a trigger with an
 * owner. unplace() undoes this, and the sync methods carry later changes of layer, scale and pose
 * across. Scale is baked into the shape, so a new scale means a rebuild, while a move only updates
 * a pose. The queries work from the shape and the transform's current pose, so they need a built
 * shape but not a placed one.
 */
#include "platform/physics/PhysicsShape.h"

#include "platform/base/Log.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/TerrainCollider.h"

#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <algorithm>
#include <cmath>

namespace kx {
namespace {

// The least size a dimension can have, so zero or broken scales still give a shape with some
// extent.
constexpr float kMinSize = 1e-4f;
constexpr float kHullMargin = 0.01f;
// Points must lie deeper than this to count as inside, so a point on the surface is outside
// despite rounding.
constexpr float kInsideTolerance = 1e-5f;

// Mirrored sizes lose their sign, and NaN or infinity becomes the minimum: -2 gives 2, 0 gives
// 0.0001.
float positive(float v) {
    return std::isfinite(v) ? std::max(std::fabs(v), kMinSize) : kMinSize;
}

btVector3 absScale(const Vector3& s) {
    return {positive(s.x), positive(s.y), positive(s.z)};
}

// Whatever matches no test counts as a box, and buildShape then casts it to BoxCollider unchecked.
// A new collider type needs its own test here first.
PhysicsShape::Kind kindOf(const Collider& c) {
    if (dynamic_cast<const SphereCollider*>(&c))
        return PhysicsShape::Kind::Sphere;
    if (dynamic_cast<const CapsuleCollider*>(&c))
        return PhysicsShape::Kind::Capsule;
    if (const auto* m = dynamic_cast<const MeshCollider*>(&c))
        return m->convex() ? PhysicsShape::Kind::Hull : PhysicsShape::Kind::Mesh;
    if (dynamic_cast<const TerrainCollider*>(&c))
        return PhysicsShape::Kind::Terrain;
    return PhysicsShape::Kind::Box;
}

// Closest point of segment [a, b] to p.
btVector3 closestOnSegment(const btVector3& a, const btVector3& b, const btVector3& p) {
    const btVector3 ab = b - a;
    const btScalar len2 = ab.length2();
    // Clamping t keeps the result between the ends. A segment of no length, such as the core of a
    // capsule with no cylinder, gives a.
    const btScalar t = len2 > 0 ? btClamped((p - a).dot(ab) / len2, btScalar(0), btScalar(1)) : btScalar(0);
    return a + ab * t;
}

} // namespace

// No Bullet shape is made yet; that waits for place() or rebuild().
PhysicsShape::PhysicsShape(PhysicsWorld::Impl& world, Collider& collider)
    : world_(world), collider_(&collider), transform_(&collider.transform()), serial_(world.nextSerial++),
      kind_(kindOf(collider)), layer_(collider.gameObject().layer()) {}

PhysicsShape::~PhysicsShape() {
    unplace();
}

// ---- geometry

void PhysicsShape::buildShape() {
    // Read again on each build, because a mesh collider can switch between convex and not.
    kind_ = kindOf(*collider_);
    const Vector3 lossy = transform().lossyScale();
    scale_ = absScale(lossy);
    heights_.clear();
    mesh_.reset();
    builtAsHull_ = false;
    std::unique_ptr<btCollisionShape> shape;

    switch (kind_) {
    case Kind::Box: {
        const Vector3 size = static_cast<const BoxCollider&>(*collider_).size();
        const btVector3 half(positive(size.x * scale_.x()) * 0.5f, positive(size.y * scale_.y()) * 0.5f,
                             positive(size.z * scale_.z()) * 0.5f);
        auto box = std::make_unique<btBoxShape>(half);
        // The margin lies inside a box; keep it well inside small ones.
        box->setMargin(std::min(btScalar(0.04), half[half.minAxis()] * btScalar(0.2)));
        shape = std::move(box);
        break;
    }
    case Kind::Sphere: {
        const float r = static_cast<const SphereCollider&>(*collider_).radius();
        // A sphere can't be stretched, so the largest axis decides: radius 0.5 at scale (1, 2, 3)
        // becomes 1.5.
        shape = std::make_unique<btSphereShape>(positive(r * scale_[scale_.maxAxis()]));
        break;
    }
    case Kind::Capsule: {
        const auto& c = static_cast<const CapsuleCollider&>(*collider_);
        const int axis = c.direction();
        // The radius follows the larger of the two axes across the capsule, and the height follows
        // the axis along it.
        const float cross = std::max(scale_[(axis + 1) % 3], scale_[(axis + 2) % 3]);
        const float radius = positive(c.radius() * cross);
        // The collider's height includes both caps, while Bullet wants only the part between them.
        // Height 2 with radius 0.5 leaves 1. A height below the diameter leaves 0, which is a
        // sphere.
        const float cylinder = std::max(0.0f, c.height() * scale_[axis] - 2.0f * radius);
        if (axis == 0)
            shape = std::make_unique<btCapsuleShapeX>(radius, cylinder);
        else if (axis == 2)
            shape = std::make_unique<btCapsuleShapeZ>(radius, cylinder);
        else
            shape = std::make_unique<btCapsuleShape>(radius, cylinder);
        break;
    }
    case Kind::Hull:
    case Kind::Mesh:
        shape = buildMesh();
        break;
    case Kind::Terrain:
        shape = buildTerrain();
        break;
    }
    // Leads from the Bullet shape back to this object, and must be set again for each new shape.
    shape->setUserPointer(this);
    shape_ = std::move(shape);
    dirty_ = false;
}

std::unique_ptr<btCollisionShape> PhysicsShape::buildMesh() {
    const auto& m = static_cast<const MeshCollider&>(*collider_);
    const CollisionMeshRef& data = m.mesh();
    if (!data || data->vertices.empty())
        return std::make_unique<btEmptyShape>();
    // Depends on owner_ and trigger_, so both must be settled before a build, as place() does.
    const bool hull = kind_ == Kind::Hull || owner_ || trigger_;
    if (!hull) {
        auto tris = std::make_unique<btTriangleMesh>();
        const auto& v = data->vertices;
        // Leftover indices that don't fill a triangle are ignored: of 7 indices, 6 are used.
        for (size_t i = 0; i + 2 < data->indices.size(); i += 3) {
            const int a = data->indices[i], b = data->indices[i + 1], c = data->indices[i + 2];
            const int n = static_cast<int>(v.size());
            // A triangle with an index outside the vertex list is dropped alone and the rest of
            // the mesh is kept.
            if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n)
                continue;
            tris->addTriangle(toBt(v[static_cast<size_t>(a)]) * scale_,
                              toBt(v[static_cast<size_t>(b)]) * scale_,
                              toBt(v[static_cast<size_t>(c)]) * scale_);
        }
        if (tris->getNumTriangles() == 0)
            return std::make_unique<btEmptyShape>();
        auto shape = std::make_unique<btBvhTriangleMeshShape>(tris.get(), true);
        // Bullet's mesh shape refers to the triangles without owning them, so they are kept in
        // mesh_ beside it.
        mesh_ = std::move(tris);
        return shape;
    }
    if (kind_ == Kind::Mesh)
        Log::warning("'{}': a non-convex mesh collider works only as a static solid; its convex hull is used",
                     collider_->name());
    auto shape = std::make_unique<btConvexHullShape>();
    // Passing false puts off the bounds update for each point; one recalcLocalAabb at the end does
    // it.
    for (const Vector3& p : data->vertices)
        shape->addPoint(toBt(p) * scale_, false);
    shape->optimizeConvexHull();
    // Set before the bounds are worked out, because they include the margin.
    shape->setMargin(kHullMargin);
    shape->recalcLocalAabb();
    builtAsHull_ = true;
    return shape;
}

std::unique_ptr<btCollisionShape> PhysicsShape::buildTerrain() {
    const TerrainDataRef& data = static_cast<const TerrainCollider&>(*collider_).terrainData();
    if (!data)
        return std::make_unique<btEmptyShape>();
    // One cell needs two samples a side, and the cell size below divides by res - 1.
    const int res = std::max(2, data->resolution);
    const float height = std::isfinite(data->size.y) ? data->size.y : 0.0f;
    // Starts at zero, so samples missing from short data lie at the bottom and surplus ones are
    // ignored.
    heights_.assign(static_cast<size_t>(res * res), 0.0f);
    for (size_t i = 0; i < heights_.size() && i < data->heights.size(); ++i) {
        const float h = data->heights[i];
        // Samples are fractions of the terrain's height: 0.25 at height 40 gives 10. Non-finite
        // ones become 0.
        heights_[i] = (std::isfinite(h) ? std::clamp(h, 0.0f, 1.0f) : 0.0f) * height;
    }
    const auto [lo, hi] = std::minmax_element(heights_.begin(), heights_.end());
    const float minH = *lo;
    // Flat ground would have bounds of no thickness, so the top is kept a little above the bottom.
    const float maxH = std::max(*hi, minH + kMinSize);
    // Bullet keeps the pointer to the heights rather than a copy, which is why they live in a
    // member.
    auto shape = std::make_unique<btHeightfieldTerrainShape>(res, res, heights_.data(), minH, maxH, 1, false);
    const float sx = positive(data->size.x), sz = positive(data->size.z);
    // The shape has unit cells, so the scale is the cell size: 3 samples over 10 metres make 2
    // cells of 5. Heights are already in metres and keep scale 1.
    shape->setLocalScaling(btVector3(sx / float(res - 1), 1.0f, sz / float(res - 1)));
    // Bullet centres a height field on its bounds; ours starts at the object's position.
    terrainOffset_ = btVector3(sx * 0.5f, (minH + maxH) * 0.5f, sz * 0.5f);
    terrainSize_ = btVector3(sx, height, sz);
    terrainRes_ = res;
    return shape;
}

void PhysicsShape::rebuild() {
    // The old shape stays alive until nothing refers to it.
    std::unique_ptr<btCollisionShape> old = std::move(shape_);
    std::unique_ptr<btStridingMeshInterface> oldMesh = std::move(mesh_);
    buildShape();
    // An unplaced shape has nothing in the world pointing at it, so a new shape is all it needs.
    if (!placed_)
        return;
    if (object_) {
        object_->setCollisionShape(shape_.get());
        object_->setWorldTransform(worldPose());
        world_.refreshPairs(*object_);
        world_.world->updateSingleAabb(object_.get());
    }
    // A trigger is not part of its owner's solid body, so only solid shapes report the change.
    if (owner_ && !trigger_)
        owner_->shapeRebuilt(*this);
}

float PhysicsShape::volume() const {
    if (!shape_ || isEmpty())
        return 0.0f;
    switch (kind_) {
    case Kind::Box: {
        const btVector3 h = static_cast<const btBoxShape&>(*shape_).getHalfExtentsWithMargin();
        // Half extents, so each side counts double: 2 x 2 x 2 = 8.
        return 8.0f * h.x() * h.y() * h.z();
    }
    case Kind::Sphere: {
        const float r = static_cast<const btSphereShape&>(*shape_).getRadius();
        return 4.0f / 3.0f * SIMD_PI * r * r * r;
    }
    case Kind::Capsule: {
        const auto& c = static_cast<const btCapsuleShape&>(*shape_);
        const float r = c.getRadius();
        // A cylinder plus one sphere made of the two caps. Radius 0.5 and half height 0.5 give
        // about 0.785 + 0.524 = 1.309.
        return SIMD_PI * r * r * (2.0f * c.getHalfHeight()) + 4.0f / 3.0f * SIMD_PI * r * r * r;
    }
    default: {
        // Hulls (and anything else) count by their bounds.
        btVector3 lo, hi;
        shape_->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 d = hi - lo;
        return d.x() * d.y() * d.z();
    }
    }
}

// Boxes, spheres and capsules are built around their own origin. The rest use the centre of their
// bounds, in line with how volume() measures hulls.
btVector3 PhysicsShape::localCentroid() const {
    if (!shape_ || kind_ == Kind::Box || kind_ == Kind::Sphere || kind_ == Kind::Capsule || isEmpty())
        return {0, 0, 0};
    btVector3 lo, hi;
    shape_->getAabb(btTransform::getIdentity(), lo, hi);
    return (lo + hi) * 0.5f;
}

// False also when nothing has been built, so it is no replacement for a null check on shape_.
bool PhysicsShape::isEmpty() const {
    return shape_ && shape_->getShapeType() == EMPTY_SHAPE_PROXYTYPE;
}

// ---- placement

void PhysicsShape::place(PhysicsBody* owner) {
    // Must come before trigger_ is read again, because dropObject goes by the value the existing
    // object was made with.
    if (placed_)
        unplace();
    trigger_ = collider_->isTrigger();
    owner_ = canJoinBody() ? owner : nullptr;
    onOwnerObject_ = owner_ && &collider_->gameObject() == &owner_->gameObject();
    // A non-convex mesh is built as triangles or as a hull depending on owner and trigger state,
    // so a change in either calls for another build even if the collider itself is unchanged.
    const bool wantHull = kind_ == Kind::Mesh && (owner_ || trigger_);
    // Terrain takes its size from its data and not from the transform, so scale can't make it
    // stale.
    const bool rescaled =
        kind_ != Kind::Terrain && !(absScale(transform().lossyScale()) - scale_).fuzzyZero();
    if (dirty_ || !shape_ || wantHull != builtAsHull_ || rescaled)
        buildShape();
    placed_ = true;
    // The matrix it was placed with, so the first syncFromTransform does nothing unless the object
    // has moved since.
    std::memcpy(lastMatrix_, transform().localToWorldMatrix().m, sizeof lastMatrix_);
    // A solid shape with an owner collides through the owner's body and gets no object of its own.
    if (trigger_ || !owner_)
        makeObject();
    if (owner_)
        owner_->addShape(*this);
    mover_ = !coveredByOwner();
    if (mover_)
        world_.addMover(*this);
}

void PhysicsShape::unplace() {
    if (!placed_)
        return;
    if (mover_)
        world_.removeMover(*this);
    mover_ = false;
    // Kept aside because the members are reset first: when removeShape runs, this shape already
    // reads as unplaced and without an owner.
    PhysicsBody* owner = owner_;
    owner_ = nullptr;
    onOwnerObject_ = false;
    placed_ = false;
    childIndex_ = -1;
    if (object_)
        dropObject();
    if (owner)
        owner->removeShape(*this);
}

void PhysicsShape::makeObject() {
    object_ = std::make_unique<btCollisionObject>();
    object_->setCollisionShape(shape_.get());
    object_->setUserPointer(this);
    object_->setUserIndex(PhysicsWorld::Impl::kShapeObject);
    object_->setWorldTransform(worldPose());
    int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (trigger_) {
        // Kinematic and always awake, so a trigger meets sleeping bodies and static colliders too.
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE;
        object_->setCollisionFlags(flags);
        object_->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
        object_->setCollisionFlags(flags);
        // Bullet skips pairs in which neither side is active. A sleeping static object therefore
        // costs nothing against resting bodies, and an active body still meets it.
        object_->forceActivationState(ISLAND_SLEEPING);
    }
    world_.world->addCollisionObject(object_.get());
    refreshObjectInfo();
    // Solid geometry appearing beside sleeping bodies may touch or hold them, while a trigger
    // pushes nothing.
    if (!trigger_)
        wakeAround();
}

void PhysicsShape::refreshObjectInfo() {
    using Impl = PhysicsWorld::Impl;
    // Flags and layer share one integer, so they can be read from the collision object without
    // going through this shape. It has to be rewritten whenever the layer changes.
    object_->setUserIndex2(Impl::kInfoOurs | Impl::kInfoLone | layer_ | (trigger_ ? Impl::kInfoTrigger : 0));
    // Ties a trigger's separate object to the body it belongs to; 0 means it has none.
    object_->setUserIndex3(owner_ ? owner_->ownerId() : 0);
}

void PhysicsShape::dropObject() {
    // Before the removal, since wakeAround reads the object's pose, and while the bodies resting
    // on it can still be found by its bounds.
    if (!trigger_)
        wakeAround();
    world_.world->removeCollisionObject(object_.get());
    object_.reset();
}

void PhysicsShape::wakeAround() {
    btVector3 lo, hi;
    shape_->getAabb(object_->getWorldTransform(), lo, hi);
    world_.wakeBodiesIn(lo, hi);
}

void PhysicsShape::markPairsStale() {
    // A trigger with an owner has an object too, and its pairs hang on that object rather than on
    // the body.
    if (object_)
        world_.refreshPairs(*object_);
    else if (owner_)
        world_.refreshPairs(*owner_->native());
    // A body resting on what it no longer meets must notice.
    if (owner_)
        owner_->wake();
    else if (object_ && !trigger_)
        wakeAround();
}

// ---- sync

void PhysicsShape::syncLayer() {
    const int layer = collider_->gameObject().layer();
    if (layer == layer_ || !placed_)
        return;
    // Stored before the refresh below, which reads layer_. A solid child has no object, so its
    // owner's info is refreshed instead.
    layer_ = layer;
    if (object_)
        refreshObjectInfo();
    else if (owner_)
        owner_->refreshObjectInfo();
    markPairsStale();
}

void PhysicsShape::syncScale() {
    if (!placed_ || kind_ == Kind::Terrain)
        return;
    const btVector3 s = absScale(transform().lossyScale());
    // Compared with a tolerance, so rounding in the world scale doesn't rebuild the shape over and
    // over.
    if ((s - scale_).fuzzyZero())
        return;
    rebuild();
}

void PhysicsShape::syncFromTransform() {
    if (!placed_)
        return;
    const float* m = transform().localToWorldMatrix().m;
    // Unmoved shapes stop here, which keeps the per-step cost to one matrix comparison.
    if (sameMatrix(m, lastMatrix_))
        return;
    // Saved before any work, so each change is handled once. Scale comes next, since a rebuild
    // replaces the shape that the bounds below are taken from.
    std::memcpy(lastMatrix_, m, sizeof lastMatrix_);
    syncScale();
    if (object_) {
        if (!trigger_)
            wakeAround(); // bodies resting where it was
        object_->setWorldTransform(worldPose());
        // Bullet finds pairs by the stored bounds, so a moved object has to have them updated.
        world_.world->updateSingleAabb(object_.get());
        // The second wake is for bodies at the new place, which the shape may now touch.
        if (!trigger_)
            wakeAround();
    } else if (owner_ && !onOwnerObject()) {
        owner_->updateChildPose(*this);
    }
}

btTransform PhysicsShape::worldPose() const {
    const Transform& t = transform();
    // Terrain follows only the object's position; rotation and scale are ignored. The offset moves
    // Bullet's centred field so that its corner lies there.
    if (kind_ == Kind::Terrain)
        return btTransform(btQuaternion::getIdentity(), toBt(t.position()) + terrainOffset_);
    return toBt(t.transformPoint(collider_->center()), t.rotation());
}

btTransform PhysicsShape::poseIn(const Transform& frame) const {
    // On the frame's own object only the scaled centre is left: centre (0, 1, 0) at scale 2 gives
    // (0, 2, 0) with no rotation.
    if (&frame == &transform())
        return btTransform(btQuaternion::getIdentity(), toBt(collider_->center()) * toBt(frame.lossyScale()));
    // The frame is taken without its scale, because the result has to be a rigid pose. Scale is
    // already in the shape and in worldPose().
    return toBt(frame.position(), frame.rotation()).inverse() * worldPose();
}

// ---- queries

Bounds PhysicsShape::bounds() const {
    btVector3 lo, hi;
    shape_->getAabb(worldPose(), lo, hi);
    Bounds b;
    b.setMinMax(fromBt(lo), fromBt(hi));
    return b;
}

bool PhysicsShape::contains(const btVector3& worldPoint) const {
    if (isEmpty())
        return false;
    const btTransform pose = worldPose();
    const btVector3 p = pose.invXform(worldPoint);
    switch (kind_) {
    case Kind::Box: {
        const btVector3 h = static_cast<const btBoxShape&>(*shape_).getHalfExtentsWithMargin();
        // With a half extent of 0.5, a point at 0.5 is on the surface and fails, since the limit
        // is 0.49999.
        return std::fabs(p.x()) < h.x() - kInsideTolerance && std::fabs(p.y()) < h.y() - kInsideTolerance &&
               std::fabs(p.z()) < h.z() - kInsideTolerance;
    }
    case Kind::Sphere:
        return p.length() < static_cast<const btSphereShape&>(*shape_).getRadius() - kInsideTolerance;
    case Kind::Capsule: {
        const auto& c = static_cast<const btCapsuleShape&>(*shape_);
        btVector3 a(0, 0, 0);
        a[c.getUpAxis()] = c.getHalfHeight();
        // A capsule is all points within the radius of its core segment, which runs from -a to a
        // along its axis.
        return (p - closestOnSegment(-a, a, p)).length() < c.getRadius() - kInsideTolerance;
    }
    case Kind::Hull:
        return hullDistance(worldPoint, nullptr) < -kInsideTolerance;
    case Kind::Mesh:
        // Bare triangles enclose no volume, so a mesh kept as triangles contains no point.
        return builtAsHull_ && hullDistance(worldPoint, nullptr) < -kInsideTolerance;
    case Kind::Terrain: {
        bool inside = false;
        // Adding the offset goes from Bullet's centred coordinates to ones counted from the
        // terrain's corner, which terrainHeightAt expects.
        const float h = terrainHeightAt(p.x() + terrainOffset_.x(), p.z() + terrainOffset_.z(), inside);
        return inside && p.y() + terrainOffset_.y() < h - kInsideTolerance;
    }
    }
    return false;
}

float PhysicsShape::hullDistance(const btVector3& worldPoint, btVector3* closest) const {
    // A sphere of radius 0 stands for the point, so the general convex distance test gives the
    // distance to the hull. It is negative when the point is inside.
    btSphereShape point(0);
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver epa;
    btGjkPairDetector gjk(&point, static_cast<const btConvexShape*>(shape_.get()), &simplex, &epa);
    btGjkPairDetector::ClosestPointInput input;
    input.m_transformA = btTransform(btQuaternion::getIdentity(), worldPoint);
    input.m_transformB = worldPose();
    btPointCollector out;
    gjk.getClosestPoints(input, out, nullptr);
    // No result reads as deep inside, and closest is then left unwritten.
    if (!out.m_hasResult)
        return -1.0f;
    if (closest)
        *closest = out.m_pointInWorld;
    return out.m_distance;
}

Vector3 PhysicsShape::closestPoint(const Vector3& worldPoint) const {
    const btVector3 wp = toBt(worldPoint);
    // A point inside is its own closest point. The cases below can therefore count on a point
    // outside or just at the surface.
    if (isEmpty() || contains(wp))
        return worldPoint;
    const btTransform pose = worldPose();
    const btVector3 p = pose.invXform(wp);
    switch (kind_) {
    case Kind::Box: {
        const btVector3 h = static_cast<const btBoxShape&>(*shape_).getHalfExtentsWithMargin();
        const btVector3 c(btClamped(p.x(), -h.x(), h.x()), btClamped(p.y(), -h.y(), h.y()),
                          btClamped(p.z(), -h.z(), h.z()));
        return fromBt(pose * c);
    }
    case Kind::Sphere: {
        const float r = static_cast<const btSphereShape&>(*shape_).getRadius();
        // A zero vector can't be normalised, so straight up stands in for its direction.
        return fromBt(pose * (p.length2() > 0 ? p.normalized() * r : btVector3(0, r, 0)));
    }
    case Kind::Capsule: {
        const auto& c = static_cast<const btCapsuleShape&>(*shape_);
        btVector3 a(0, 0, 0);
        a[c.getUpAxis()] = c.getHalfHeight();
        const btVector3 s = closestOnSegment(-a, a, p);
        const btVector3 d = p - s;
        return fromBt(pose * (s + (d.length2() > 0 ? d.normalized() : btVector3(0, 1, 0)) * c.getRadius()));
    }
    case Kind::Hull: {
        btVector3 closest;
        // closest is sure to be written: contains() takes a missing result as inside, so such a
        // point has already returned above.
        hullDistance(wp, &closest);
        return fromBt(closest);
    }
    case Kind::Mesh:
        if (builtAsHull_) {
            btVector3 closest;
            hullDistance(wp, &closest);
            return fromBt(closest);
        }
        // Triangles have no cheap exact answer here, so this is the closest point of the bounding
        // box and may lie off the surface.
        return bounds().closestPoint(worldPoint);
    case Kind::Terrain: {
        // Straight down onto the surface, from inside the terrain's footprint.
        const btVector3 o = p + terrainOffset_;
        const float x = btClamped(o.x(), btScalar(0), terrainSize_.x());
        const float z = btClamped(o.z(), btScalar(0), terrainSize_.z());
        bool inside = false;
        const float h = terrainHeightAt(x, z, inside);
        // Points above the ground drop onto it, and points below keep their height.
        const btVector3 local(x, o.y() < h ? o.y() : h, z);
        return fromBt(pose * (local - terrainOffset_));
    }
    }
    return worldPoint;
}

float PhysicsShape::terrainHeightAt(float localX, float localZ, bool& inside) const {
    // Only reports whether the point is over the terrain. The height below is still worked out for
    // points outside, from the nearest edge.
    inside = localX >= 0 && localZ >= 0 && localX <= terrainSize_.x() && localZ <= terrainSize_.z();
    if (heights_.empty())
        return 0.0f;
    // The surface as Bullet triangulates it: each cell split along its (1,0)-(0,1) diagonal.
    const float n = float(terrainRes_ - 1);
    const float fx = btClamped(localX / terrainSize_.x() * n, 0.0f, n);
    const float fz = btClamped(localZ / terrainSize_.z() * n, 0.0f, n);
    // Stops one short of the last sample so that x0 + 1 exists. With 3 samples over 10 metres, x =
    // 10 gives fx = 2, x0 = 1 and tx = 1, which is exactly the last sample.
    const int x0 = std::min(static_cast<int>(fx), terrainRes_ - 2);
    const int z0 = std::min(static_cast<int>(fz), terrainRes_ - 2);
    const float tx = fx - float(x0), tz = fz - float(z0);
    // Samples are stored row by row, x running fastest.
    auto at = [&](int x, int z) { return heights_[static_cast<size_t>(z * terrainRes_ + x)]; };
    const float h00 = at(x0, z0), h10 = at(x0 + 1, z0), h01 = at(x0, z0 + 1), h11 = at(x0 + 1, z0 + 1);
    // The triangle at (0,0) is measured from h00, the other from h11. They agree on the diagonal:
    // with h10 = h01 = 1 and the other corners 0, the middle gives 1 either way.
    if (tx + tz <= 1.0f)
        return h00 + (h10 - h00) * tx + (h01 - h00) * tz;
    return h11 + (h01 - h11) * (1.0f - tx) + (h10 - h11) * (1.0f - tz);
}

bool PhysicsShape::raycast(const btVector3& from, const btVector3& to, float& fraction,
                           btVector3& normal) const {
    // A ray that starts inside the shape doesn't hit it.
    if (isEmpty() || contains(from))
        return false;
    // A temporary object outside the world lets Bullet test this one shape alone, whether or not
    // it is placed.
    btCollisionObject probe;
    probe.setCollisionShape(shape_.get());
    const btTransform pose = worldPose();
    probe.setWorldTransform(pose);
    btCollisionWorld::ClosestRayResultCallback hit(from, to);
    btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                    btTransform(btQuaternion::getIdentity(), to), &probe, shape_.get(), pose,
                                    hit);
    if (!hit.hasHit())
        return false;
    // The fraction runs from 0 at from to 1 at to. Both outputs are written only on a hit.
    fraction = hit.m_closestHitFraction;
    normal = hit.m_hitNormalWorld;
    return true;
}

} // namespace kx
