#include "platform/physics/Physics.h"

#include "platform/base/Log.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsShape.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/Rigidbody.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>

namespace kx {
namespace {

using Impl = PhysicsWorld::Impl;

// Bullet works in single precision: rays are cut to this length.
constexpr float kMaxReach = 1e5f;

Impl& syncedWorld() {
    Impl& impl = PhysicsWorld::get().impl();
    if (impl.autoSyncTransforms)
        impl.syncForQuery();
    return impl;
}

struct Filter {
    uint32_t mask;
    bool triggers;

    // The layer as it is now: a change made this frame counts for queries at once.
    bool accepts(const PhysicsShape& s) const {
        return ((mask >> s.collider().gameObject().layer()) & 1u) && (triggers || !s.trigger());
    }
    // Own objects are decided whole; a body's colliders one by one.
    bool acceptsObject(const btCollisionObject* o) const {
        if (o->getUserIndex() == Impl::kShapeObject)
            return accepts(*static_cast<const PhysicsShape*>(o->getUserPointer()));
        if (o->getUserIndex() == Impl::kBodyObject)
            return mask & static_cast<const PhysicsBody*>(o->getUserPointer())->solidLayers();
        return false;
    }
};

Filter makeFilter(const Impl& impl, int layerMask, QueryTriggerInteraction triggers) {
    const bool hit = triggers == QueryTriggerInteraction::Collide ||
                     (triggers == QueryTriggerInteraction::UseGlobal && impl.queriesHitTriggers);
    return {static_cast<uint32_t>(layerMask), hit};
}

// The collider behind a query result: a compound child carries its own pointer.
PhysicsShape* shapeOfResult(const Impl& impl, const btCollisionObject* object, const btCollisionShape* shape,
                            int childIndex) {
    if (shape)
        if (auto* s = static_cast<PhysicsShape*>(shape->getUserPointer()))
            return s;
    return impl.shapeOf(object, childIndex);
}

void fillHit(RaycastHit& hit, PhysicsShape& s, const Vector3& point, const Vector3& normal, float distance) {
    hit.point = point;
    hit.normal = normal;
    hit.distance = distance;
    hit.collider = &s.collider();
    hit.rigidbody = s.owner() ? &s.owner()->rigidbody() : nullptr;
    hit.transform = hit.rigidbody ? &hit.rigidbody->transform() : &s.collider().transform();
}

struct Found {
    PhysicsShape* shape;
    float fraction;
    btVector3 normal;
    btVector3 point;
};

// Keeps the nearest hit of each collider that passes the filter and does not hold the ray's start.
struct RayCallback : btCollisionWorld::RayResultCallback {
    RayCallback(const Impl& impl, const Filter& filter, const btVector3& from, bool all)
        : impl_(impl), filter_(filter), from_(from), all_(all) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter_.acceptsObject(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }

    // Whether a collider of a body could count at all: the others need no test.
    bool acceptsChild(const btCollisionObject* object, int child) const {
        const PhysicsShape* s = impl_.shapeOf(object, child);
        return s && filter_.accepts(*s);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        PhysicsShape* s = impl_.shapeOf(r.m_collisionObject, child);
        if (!s || !filter_.accepts(*s) || s->contains(from_))
            return m_closestHitFraction;
        const btVector3 normal =
            normalInWorldSpace ? r.m_hitNormalLocal
                               : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        m_collisionObject = r.m_collisionObject;
        auto it = std::find_if(found.begin(), found.end(), [s](const Found& f) { return f.shape == s; });
        if (it == found.end())
            found.push_back({s, r.m_hitFraction, normal, {}});
        else if (r.m_hitFraction < it->fraction)
            *it = {s, r.m_hitFraction, normal, {}};
        if (!all_ && r.m_hitFraction < m_closestHitFraction)
            m_closestHitFraction = r.m_hitFraction;
        return m_closestHitFraction;
    }

    std::vector<Found> found;

private:
    const Impl& impl_;
    Filter filter_;
    btVector3 from_;
    bool all_;
};

// What one of Bullet's per-object ray tests reported, kept to hand on to every query that counts
// the object: the test's outcome does not depend on the query, only which hits it takes does.
struct RawHit {
    btScalar fraction;
    btVector3 normal;
    bool normalInWorldSpace;
    bool hasInfo;
    btCollisionWorld::LocalShapeInfo info;
};

struct RawRecorder : btCollisionWorld::RayResultCallback {
    explicit RawRecorder(std::vector<RawHit>& out) : hits(out) {
        hits.clear();
        m_closestHitFraction = std::nextafter(btScalar(1), btScalar(2));
    }
    bool needsCollision(btBroadphaseProxy*) const override { return true; }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const bool hasInfo = r.m_localShapeInfo != nullptr;
        hits.push_back({r.m_hitFraction, r.m_hitNormalLocal, normalInWorldSpace, hasInfo,
                        hasInfo ? *r.m_localShapeInfo : btCollisionWorld::LocalShapeInfo{}});
        return m_closestHitFraction = r.m_hitFraction;
    }
    std::vector<RawHit>& hits;
};

// Hands a recorded test to a query as Bullet's test would have: a hit counts only if nearer than
// the query's best so far, that bar raised a hair so a hit exactly as near still comes through
// (then the older collider wins); a compound child's hits carry the child's index.
void replay(const std::vector<RawHit>& hits, const btCollisionObject& object, int child, RayCallback& query) {
    const btScalar best = query.m_closestHitFraction;
    btScalar bar = std::nextafter(best, btScalar(2));
    for (const RawHit& h : hits) {
        if (!(h.fraction < bar))
            continue;
        btCollisionWorld::LocalShapeInfo info = h.info;
        if (!h.hasInfo && child >= 0) {
            info.m_shapePart = -1;
            info.m_triangleIndex = child;
        }
        btCollisionWorld::LocalRayResult r(&object, h.hasInfo || child >= 0 ? &info : nullptr, h.normal,
                                           h.fraction);
        query.m_closestHitFraction = bar;
        bar = query.addSingleResult(r, h.normalInWorldSpace);
    }
    query.m_closestHitFraction = std::min(query.m_closestHitFraction, best);
}

// A walk of a ray through the broadphase for the nearest hit of one or more queries, nearest boxes
// first: once every query has a hit, boxes that the ray enters more than kSlack beyond the farthest
// of them cannot hold a nearer one (every collider lies inside its box), so they are not opened.
// Each collider is tested once, by Bullet's own per-object test, whatever the number of queries.
// That test's result does not depend on what was tested before, and a hit as near as a query's best
// so far still counts, so each query's nearest hit comes out the same to the bit in any order;
// equal distances go to the older collider, as they do for every hit of a ray.
class NearestRayWalk {
public:
    static constexpr float kSlack = 0.1f;

    NearestRayWalk(const btVector3& from, const btVector3& to, std::span<RayCallback> queries)
        : ray_(from, to), queries_(queries) {
        fromTrans_.setIdentity();
        fromTrans_.setOrigin(from);
        toTrans_.setIdentity();
        toTrans_.setOrigin(to);
        reach_ = ray_.length;
    }

    void walk(const btDbvtBroadphase& broadphase) {
        // One walk at a time (queries never nest), so the memory is kept between rays; a compound's
        // own tree is walked while the broadphase walk waits, on a stack of its own.
        static std::vector<Entry> stack, childStack;
        static std::vector<RawHit> raw;
        raw_ = &raw;
        childStack_ = &childStack;
        for (const btDbvt& tree : broadphase.m_sets)
            if (tree.m_root)
                walkTree(tree.m_root, ray_, stack, [this](const btDbvtNode* leaf) {
                    process(*static_cast<const btBroadphaseProxy*>(leaf->data));
                });
    }

private:
    // A ray in the space of one tree, ready for its boxes.
    struct Frame {
        btVector3 from;
        btVector3 inverse;
        unsigned signs[3];
        btScalar length;

        Frame(const btVector3& start, const btVector3& to) : from(start) {
            btVector3 dir = to - from;
            dir.normalize();
            for (int i = 0; i < 3; ++i) {
                inverse[i] = dir[i] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir[i];
                signs[i] = inverse[i] < 0.0;
            }
            length = dir.dot(to - from);
        }
    };

    struct Entry {
        const btDbvtNode* node;
        btScalar distance;
    };

    // Depth first, the nearer child first; a box is opened only if the ray still enters it near
    // enough once its turn comes.
    template <typename Leaf>
    void walkTree(const btDbvtNode* root, const Frame& ray, std::vector<Entry>& stack, Leaf&& leaf) {
        stack.clear();
        push(stack, root, entry(ray, root));
        while (!stack.empty()) {
            const Entry next = stack.back();
            stack.pop_back();
            if (next.distance > reach_)
                continue;
            if (!next.node->isinternal()) {
                leaf(next.node);
                updateReach();
                continue;
            }
            const btDbvtNode* near = next.node->childs[0];
            const btDbvtNode* far = next.node->childs[1];
            btScalar nearDistance = entry(ray, near);
            btScalar farDistance = entry(ray, far);
            if (farDistance < nearDistance) {
                std::swap(near, far);
                std::swap(nearDistance, farDistance);
            }
            push(stack, far, farDistance);
            push(stack, near, nearDistance);
        }
    }

    static constexpr btScalar kMissed = BT_LARGE_FLOAT;

    btScalar entry(const Frame& ray, const btDbvtNode* node) const {
        const btVector3 bounds[2] = {node->volume.Mins(), node->volume.Maxs()};
        btScalar distance = 1.f;
        if (!btRayAabb2(ray.from, ray.inverse, ray.signs, bounds, distance, 0.f, reach_))
            return kMissed;
        return std::max(distance, btScalar(0));
    }

    static void push(std::vector<Entry>& stack, const btDbvtNode* node, btScalar distance) {
        if (distance != kMissed)
            stack.push_back({node, distance});
    }

    void process(const btBroadphaseProxy& proxy) {
        auto* object = static_cast<btCollisionObject*>(proxy.m_clientObject);
        const auto counts = [&](const RayCallback& q) {
            return q.needsCollision(object->getBroadphaseHandle());
        };
        if (std::none_of(queries_.begin(), queries_.end(), counts))
            return;
        if (object->getCollisionShape()->isCompound()) {
            testCompound(*object);
            return;
        }
        RawRecorder recorder(*raw_);
        btCollisionWorld::rayTestSingle(fromTrans_, toTrans_, object, object->getCollisionShape(),
                                        object->getWorldTransform(), recorder);
        for (RayCallback& q : queries_)
            if (counts(q))
                replay(*raw_, *object, -1, q);
    }

    // Bullet's test of one child of a compound, passing over the colliders no query would count
    // (a robot's parts on other layers).
    void testChild(const btCollisionObject& object, const btCompoundShape& compound, int i) {
        const auto counts = [&](const RayCallback& q) { return q.acceptsChild(&object, i); };
        if (std::none_of(queries_.begin(), queries_.end(), counts))
            return;
        const btTransform childWorld = object.getWorldTransform() * compound.getChildTransform(i);
        const btCollisionObjectWrapper child(nullptr, compound.getChildShape(i), &object, childWorld, -1, i);
        RawRecorder recorder(*raw_);
        btCollisionWorld::rayTestSingleInternal(fromTrans_, toTrans_, &child, recorder);
        for (RayCallback& q : queries_)
            if (counts(q))
                replay(*raw_, object, i, q);
    }

    // The compound's children through its own tree, in its own space (a rigid move keeps
    // distances, so the same reach prunes there).
    void testCompound(const btCollisionObject& object) {
        const auto& compound = static_cast<const btCompoundShape&>(*object.getCollisionShape());
        const btDbvt* tree = compound.getDynamicAabbTree();
        if (!tree || !tree->m_root) {
            for (int i = 0; i < compound.getNumChildShapes(); ++i) {
                testChild(object, compound, i);
                updateReach();
            }
            return;
        }
        const btTransform& pose = object.getWorldTransform();
        const Frame local(pose.inverseTimes(fromTrans_).getOrigin(), pose.inverseTimes(toTrans_).getOrigin());
        walkTree(tree->m_root, local, *childStack_,
                 [&](const btDbvtNode* leaf) { testChild(object, compound, leaf->dataAsInt); });
    }

    // As far as a nearer hit could still lie for some query.
    void updateReach() {
        btScalar farthest = 0;
        for (const RayCallback& q : queries_)
            farthest = std::max(farthest, q.m_closestHitFraction);
        reach_ = std::min(farthest * ray_.length + kSlack, ray_.length);
    }

    Frame ray_;
    btScalar reach_;
    btTransform fromTrans_;
    btTransform toTrans_;
    std::span<RayCallback> queries_;
    std::vector<Entry>* childStack_ = nullptr;
    std::vector<RawHit>* raw_ = nullptr;
};

struct RaySegment {
    btVector3 from, to;
    Vector3 dir;
    float reach;
};

std::optional<RaySegment> makeRay(const Vector3& origin, const Vector3& direction, float maxDistance) {
    const Vector3 dir = direction.normalized();
    if (!origin.isFinite() || !dir.isFinite() || dir.sqrMagnitude() == 0.0f || !(maxDistance > 0))
        return std::nullopt;
    const float reach = std::min(maxDistance, kMaxReach);
    const btVector3 from = toBt(origin);
    return RaySegment{from, from + toBt(dir) * reach, dir, reach};
}

// Ties broken by creation order, so that equal distances come out the same every run.
void sortFound(std::vector<Found>& found) {
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.fraction != b.fraction ? a.fraction < b.fraction : a.shape->serial() < b.shape->serial();
    });
}

void fillHit(RaycastHit& hit, const Found& f, const Vector3& origin, const RaySegment& ray) {
    const float distance = f.fraction * ray.reach;
    fillHit(hit, *f.shape, origin + ray.dir * distance, fromBt(f.normal.normalized()), distance);
}

std::vector<Found> castRay(Impl& impl, const RaySegment& ray, int layerMask, QueryTriggerInteraction triggers,
                           bool all) {
    RayCallback cb(impl, makeFilter(impl, layerMask, triggers), ray.from, all);
    if (all) {
        impl.world->rayTest(ray.from, ray.to, cb);
    } else {
        NearestRayWalk(ray.from, ray.to, std::span(&cb, 1)).walk(*impl.broadphase);
    }
    sortFound(cb.found);
    return std::move(cb.found);
}

struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    // The swept shape starts as the points within radius of the segment a-b (a sphere when a == b).
    SweepCallback(const Impl& impl, const Filter& filter, const Vector3& a, const Vector3& b, float radius)
        : impl_(impl), filter_(filter), a_(a), b_(b), radius_(radius) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter_.acceptsObject(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        PhysicsShape* s = impl_.shapeOf(r.m_hitCollisionObject, child);
        if (!s || !filter_.accepts(*s))
            return m_closestHitFraction;
        // What the shape already overlaps where it starts is not hit.
        if (startsInside(*s))
            return m_closestHitFraction;
        if (r.m_hitFraction >= m_closestHitFraction && best.shape)
            return m_closestHitFraction;
        const btVector3 normal =
            normalInWorldSpace ? r.m_hitNormalLocal
                               : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        best = {s, r.m_hitFraction, normal, r.m_hitPointLocal};
        m_closestHitFraction = r.m_hitFraction;
        return m_closestHitFraction;
    }

    Found best{nullptr, 1.0f, {0, 0, 0}, {0, 0, 0}};

private:
    Vector3 nearestOnSegment(const Vector3& p) const {
        const Vector3 ab = b_ - a_;
        const float len2 = ab.sqrMagnitude();
        const float t = len2 > 0.0f ? std::clamp(Vector3::dot(p - a_, ab) / len2, 0.0f, 1.0f) : 0.0f;
        return a_ + ab * t;
    }
    // Two rounds of nearest points between the collider and the segment: exact for the sphere and
    // close enough for a capsule against the convex shapes colliders are.
    bool startsInside(const PhysicsShape& s) const {
        Vector3 p = nearestOnSegment(s.closestPoint((a_ + b_) * 0.5f));
        p = nearestOnSegment(s.closestPoint(p));
        return Vector3::distance(s.closestPoint(p), p) < radius_;
    }

    const Impl& impl_;
    Filter filter_;
    Vector3 a_;
    Vector3 b_;
    float radius_;
};

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    OverlapCallback(const Impl& impl, const Filter& filter, const btCollisionObject& probe)
        : impl_(impl), filter_(filter), probe_(probe) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter_.acceptsObject(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        const bool firstIsProbe = w0->getCollisionObject() == &probe_;
        const btCollisionObjectWrapper* other = firstIsProbe ? w1 : w0;
        const int index = firstIsProbe ? index1 : index0;
        PhysicsShape* s =
            shapeOfResult(impl_, other->getCollisionObject(), other->getCollisionShape(), index);
        if (s && cp.getDistance() <= 0 && filter_.accepts(*s) &&
            std::find(found.begin(), found.end(), s) == found.end())
            found.push_back(s);
        return 0;
    }

    std::vector<PhysicsShape*> found;

private:
    const Impl& impl_;
    Filter filter_;
    const btCollisionObject& probe_;
};

std::vector<Collider*> overlap(btCollisionShape& shape, const btTransform& pose, int layerMask,
                               QueryTriggerInteraction triggers) {
    Impl& impl = syncedWorld();
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(pose);
    OverlapCallback cb(impl, makeFilter(impl, layerMask, triggers), probe);
    impl.world->contactTest(&probe, cb);
    std::sort(cb.found.begin(), cb.found.end(),
              [](const PhysicsShape* a, const PhysicsShape* b) { return a->serial() < b->serial(); });
    std::vector<Collider*> out;
    out.reserve(cb.found.size());
    for (PhysicsShape* s : cb.found)
        out.push_back(&s->collider());
    return out;
}

} // namespace

Vector3 Physics::gravity() {
    return PhysicsWorld::get().impl().gravity;
}

void Physics::setGravity(const Vector3& g) {
    if (!g.isFinite()) {
        Log::warning("non-finite gravity {} ignored", g.toString());
        return;
    }
    PhysicsWorld::get().impl().setGravity(g);
}

bool Physics::queriesHitTriggers() {
    return PhysicsWorld::get().impl().queriesHitTriggers;
}

void Physics::setQueriesHitTriggers(bool on) {
    PhysicsWorld::get().impl().queriesHitTriggers = on;
}

bool Physics::autoSyncTransforms() {
    return PhysicsWorld::get().impl().autoSyncTransforms;
}

void Physics::setAutoSyncTransforms(bool on) {
    PhysicsWorld::get().impl().autoSyncTransforms = on;
}

void Physics::syncTransforms() {
    PhysicsWorld::get().impl().syncForQuery();
}

bool Physics::raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
    Impl& impl = syncedWorld();
    const std::optional<RaySegment> ray = makeRay(origin, direction, maxDistance);
    if (!ray)
        return false;
    const auto found = castRay(impl, *ray, layerMask, triggers, false);
    if (found.empty())
        return false;
    fillHit(hit, found.front(), origin, *ray);
    return true;
}

void Physics::raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                      std::span<const RayQuery> queries, std::span<RaycastHit> hits) {
    Impl& impl = syncedWorld();
    const size_t n = std::min(queries.size(), hits.size());
    for (size_t i = 0; i < n; ++i)
        hits[i] = {};
    const std::optional<RaySegment> ray = makeRay(origin, direction, maxDistance);
    if (!ray)
        return;
    std::vector<RayCallback> callbacks;
    callbacks.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const Filter filter = makeFilter(impl, queries[i].layerMask, queries[i].triggers);
        callbacks.emplace_back(impl, filter, ray->from, false);
    }
    NearestRayWalk(ray->from, ray->to, callbacks).walk(*impl.broadphase);
    for (size_t i = 0; i < n; ++i) {
        sortFound(callbacks[i].found);
        if (!callbacks[i].found.empty())
            fillHit(hits[i], callbacks[i].found.front(), origin, *ray);
    }
}

bool Physics::raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::raycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
    Impl& impl = syncedWorld();
    const std::optional<RaySegment> ray = makeRay(origin, direction, maxDistance);
    if (!ray)
        return {};
    const auto found = castRay(impl, *ray, layerMask, triggers, true);
    std::vector<RaycastHit> hits(found.size());
    for (size_t i = 0; i < found.size(); ++i)
        fillHit(hits[i], found[i], origin, *ray);
    return hits;
}

bool Physics::sphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    const Vector3 dir = direction.normalized();
    if (!origin.isFinite() || !dir.isFinite() || dir.sqrMagnitude() == 0.0f || !(maxDistance > 0) ||
        !std::isfinite(radius) || radius <= 0.0f)
        return false;
    Impl& impl = syncedWorld();
    const float reach = std::min(maxDistance, kMaxReach);
    btSphereShape sphere(radius);
    const btTransform from(btQuaternion::getIdentity(), toBt(origin));
    const btTransform to(btQuaternion::getIdentity(), toBt(origin + dir * reach));
    SweepCallback cb(impl, makeFilter(impl, layerMask, triggers), origin, origin, radius);
    impl.world->convexSweepTest(&sphere, from, to, cb);
    if (!cb.best.shape)
        return false;
    fillHit(hit, *cb.best.shape, fromBt(cb.best.point), fromBt(cb.best.normal.normalized()),
            cb.best.fraction * reach);
    return true;
}

bool Physics::capsuleCast(const Vector3& point1, const Vector3& point2, float radius,
                          const Vector3& direction, RaycastHit& hit, float maxDistance, int layerMask,
                          QueryTriggerInteraction triggers) {
    const Vector3 dir = direction.normalized();
    if (!point1.isFinite() || !point2.isFinite() || !dir.isFinite() || dir.sqrMagnitude() == 0.0f ||
        !(maxDistance > 0) || !std::isfinite(radius) || radius <= 0.0f)
        return false;
    const Vector3 axis = point2 - point1;
    const float length = axis.magnitude();
    if (length < 1e-5f)
        return sphereCast(point1, radius, direction, hit, maxDistance, layerMask, triggers);
    Impl& impl = syncedWorld();
    const float reach = std::min(maxDistance, kMaxReach);
    // Bullet's capsule stands along its local y.
    btCapsuleShape capsule(radius, length);
    const btQuaternion turn = toBt(Quaternion::fromToRotation(Vector3::up(), axis / length));
    const Vector3 mid = (point1 + point2) * 0.5f;
    const btTransform from(turn, toBt(mid));
    const btTransform to(turn, toBt(mid + dir * reach));
    SweepCallback cb(impl, makeFilter(impl, layerMask, triggers), point1, point2, radius);
    impl.world->convexSweepTest(&capsule, from, to, cb);
    if (!cb.best.shape)
        return false;
    fillHit(hit, *cb.best.shape, fromBt(cb.best.point), fromBt(cb.best.normal.normalized()),
            cb.best.fraction * reach);
    return true;
}

std::vector<Collider*> Physics::overlapSphere(const Vector3& center, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
    if (!center.isFinite() || !std::isfinite(radius) || radius < 0.0f)
        return {};
    btSphereShape sphere(std::max(radius, 1e-4f));
    return overlap(sphere, btTransform(btQuaternion::getIdentity(), toBt(center)), layerMask, triggers);
}

std::vector<Collider*> Physics::overlapBox(const Vector3& center, const Vector3& halfExtents,
                                           const Quaternion& orientation, int layerMask,
                                           QueryTriggerInteraction triggers) {
    if (!center.isFinite() || !halfExtents.isFinite() || !orientation.isFinite())
        return {};
    const btVector3 half(std::max(std::fabs(halfExtents.x), 1e-4f), std::max(std::fabs(halfExtents.y), 1e-4f),
                         std::max(std::fabs(halfExtents.z), 1e-4f));
    btBoxShape box(half);
    box.setMargin(std::min(btScalar(0.04), half[half.minAxis()] * btScalar(0.2)));
    return overlap(box, toBt(center, orientation.normalized()), layerMask, triggers);
}

void Physics::ignoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) {
        Log::warning("ignoreLayerCollision: layers {} and {} are not both in 0-31", layer1, layer2);
        return;
    }
    Impl& impl = PhysicsWorld::get().impl();
    const uint32_t bit1 = 1u << layer1, bit2 = 1u << layer2;
    if (ignore) {
        impl.layerCollides[layer1] &= ~bit2;
        impl.layerCollides[layer2] &= ~bit1;
    } else {
        impl.layerCollides[layer1] |= bit2;
        impl.layerCollides[layer2] |= bit1;
    }
    impl.refreshPairs();
}

bool Physics::getIgnoreLayerCollision(int layer1, int layer2) {
    if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31)
        return false;
    return !Impl::layersCollide(PhysicsWorld::get().impl(), layer1, layer2);
}

void Physics::ignoreCollision(const Collider& a, const Collider& b, bool ignore) {
    PhysicsWorld::get().impl().setIgnored(a, b, ignore);
}

bool Physics::getIgnoreCollision(const Collider& a, const Collider& b) {
    return PhysicsWorld::get().impl().isIgnored(a, b);
}

} // namespace kx
