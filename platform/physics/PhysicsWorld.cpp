#include "platform/physics/PhysicsWorld.h"

#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsShape.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/Rigidbody.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <algorithm>
#include <cstring>

namespace kx {
namespace {

using Impl = PhysicsWorld::Impl;

class Dispatcher : public btCollisionDispatcher {
public:
    Dispatcher(btCollisionConfiguration* configuration, Impl& impl)
        : btCollisionDispatcher(configuration), impl_(impl) {}
    Impl& impl() const { return impl_; }

private:
    Impl& impl_;
};

// Sorted by their place in the world's full list and without repeats, so that Bullet hears of
// them in the order a walk over everything would have told it.
template <typename T>
void inListOrder(std::vector<T*>& items, size_t T::*slot) {
    std::sort(items.begin(), items.end(), [slot](const T* a, const T* b) { return a->*slot < b->*slot; });
    items.erase(std::unique(items.begin(), items.end()), items.end());
}

// The live colliders of one object.
template <typename F>
void forEachShape(const GameObject& object, F&& f) {
    for (size_t i = 1; i < object.componentCount(); ++i) { // [0] is the transform
        const Component& c = object.componentAt(i);
        if (c.componentType().collider)
            if (PhysicsShape* shape = static_cast<const Collider&>(c).shape())
                f(*shape);
    }
}

PhysicsBody* bodyEntry(const btCollisionObject* o) {
    return o->getUserIndex() == Impl::kBodyObject ? static_cast<PhysicsBody*>(o->getUserPointer()) : nullptr;
}
PhysicsShape* shapeEntry(const btCollisionObject* o) {
    return o->getUserIndex() == Impl::kShapeObject ? static_cast<PhysicsShape*>(o->getUserPointer())
                                                   : nullptr;
}
// The only collider of an object, or null when it has several (or none).
PhysicsShape* singleShape(const btCollisionObject* o) {
    if (PhysicsShape* s = shapeEntry(o))
        return s;
    if (PhysicsBody* b = bodyEntry(o))
        return b->solids().size() == 1 ? b->solids()[0] : nullptr;
    return nullptr;
}

// Rules that hold for a pair of objects as a whole, read from the flags each object carries; per
// collider rules of compound children are checked again by the child pair callbacks below.
bool objectsMeet(const Impl& impl, const btCollisionObject* a, const btCollisionObject* b) {
    const int fa = a->getUserIndex2();
    const int fb = b->getUserIndex2();
    if (!(fa & fb & Impl::kInfoOurs))
        return true; // not ours
    const int ownerA = a->getUserIndex3();
    if (ownerA && ownerA == b->getUserIndex3())
        return false; // one body's colliders never meet
    if (!((fa | fb) & (Impl::kInfoTrigger | Impl::kInfoDynamic)))
        return false; // static and kinematic solids never meet each other
    if (!(fa & fb & Impl::kInfoLone))
        return true;
    if (!Impl::layersCollide(impl, fa & Impl::kInfoLayer, fb & Impl::kInfoLayer))
        return false;
    return impl.ignoredPairs.empty() || impl.shouldCollide(*singleShape(a), *singleShape(b));
}

void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    const Impl& impl = static_cast<Dispatcher&>(dispatcher).impl();
    const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (!objectsMeet(impl, a, b)) {
        // Freeing the algorithm drops its contacts, so a pair that stops meeting leaves nothing behind.
        if (pair.m_algorithm) {
            pair.m_algorithm->~btCollisionAlgorithm();
            dispatcher.freeCollisionAlgorithm(pair.m_algorithm);
            pair.m_algorithm = nullptr;
        }
        return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

bool childPairAllowed(const btCollisionShape* s0, const btCollisionShape* s1) {
    const auto* a = static_cast<const PhysicsShape*>(s0->getUserPointer());
    const auto* b = static_cast<const PhysicsShape*>(s1->getUserPointer());
    return !a || !b || a->world().shouldCollide(*a, *b);
}

// Static colliders never meet each other; everything else is decided per step (layers, ignored
// pairs and kinematic state may change while a pair exists).
struct OverlapFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const PhysicsShape* a = shapeEntry(static_cast<const btCollisionObject*>(p0->m_clientObject));
        const PhysicsShape* b = shapeEntry(static_cast<const btCollisionObject*>(p1->m_clientObject));
        return !(a && b && !a->trigger() && !b->trigger());
    }
};

const PhysicsShape* shapeOfWrapper(const btCollisionObjectWrapper* w) {
    // Compound children carry their collider; triangles of a mesh or terrain do not, their object does.
    if (const auto* s = static_cast<const PhysicsShape*>(w->getCollisionShape()->getUserPointer()))
        return s;
    return singleShape(w->getCollisionObject());
}

float combine(float a, float b, PhysicMaterialCombine mode) {
    switch (mode) {
    case PhysicMaterialCombine::Average:
        return 0.5f * (a + b);
    case PhysicMaterialCombine::Minimum:
        return std::min(a, b);
    case PhysicMaterialCombine::Multiply:
        return a * b;
    case PhysicMaterialCombine::Maximum:
        return std::max(a, b);
    }
    return 0.5f * (a + b);
}

// Bullet has one friction coefficient: the dynamic friction of the two materials, combined by the
// mode of higher rank (the enum's order). Set on each new contact point.
bool combineMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                      const btCollisionObjectWrapper* w1, int, int) {
    static const PhysicMaterial fallback;
    const PhysicsShape* s0 = shapeOfWrapper(w0);
    const PhysicsShape* s1 = shapeOfWrapper(w1);
    const PhysicMaterial& m0 = s0 && s0->collider().material() ? *s0->collider().material() : fallback;
    const PhysicMaterial& m1 = s1 && s1->collider().material() ? *s1->collider().material() : fallback;
    cp.m_combinedFriction =
        combine(m0.dynamicFriction, m1.dynamicFriction, std::max(m0.frictionCombine, m1.frictionCombine));
    cp.m_combinedRestitution =
        combine(m0.bounciness, m1.bounciness, std::max(m0.bounceCombine, m1.bounceCombine));
    return true;
}

struct WakeCallback : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
        if (PhysicsBody* b = bodyEntry(static_cast<const btCollisionObject*>(proxy->m_clientObject)))
            b->wake();
        return true;
    }
};

} // namespace

// ---- PhysicsWorld

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::get() {
    return Engine::current().system<PhysicsWorld>();
}

void PhysicsWorld::fixedStep(float dt) {
    impl_->step(dt);
}

void PhysicsWorld::sceneUnloading(Scene&) {
    impl_->contacts.clear();
}

// ---- PhysicsWorld::Impl

PhysicsWorld::Impl::Impl() {
    boxSphere_.m_swapped = true;
    configuration = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<Dispatcher>(configuration.get(), *this);
    dispatcher->setNearCallback(&nearCallback);
    // Spheres meet boxes by Bullet's closed-form closest-point test rather than the general GJK
    // iteration its default set-up keeps for old behaviour's sake: exact, and a fraction of the
    // cost (units stand on sphere feet on box ground).
    dispatcher->registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphereBox_);
    dispatcher->registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &boxSphere_);
    broadphase = std::make_unique<btDbvtBroadphase>();
    filter_ = std::make_unique<OverlapFilter>();
    broadphase->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    solver->setRandSeed(0);
    world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                      configuration.get());
    dynamics = world.get();
    world->setGravity(toBt(gravity));
    // Only moving objects get new bounds each step; sync updates moved static ones.
    world->setForceUpdateAllAabbs(false);

    // Bullet keeps these globally; set them the same way for every world, for repeatable runs.
    gContactAddedCallback = &combineMaterials;
    gCompoundChildShapePairCallback = &childPairAllowed;
    gCompoundCompoundChildShapePairCallback = &childPairAllowed;
    // A body still for half a second falls asleep (Bullet's default of two seconds is slow to settle).
    gDeactivationTime = 0.5f;

    std::fill(std::begin(layerCollides), std::end(layerCollides), ~0u);
    fixedBody_ = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, nullptr));
}

PhysicsWorld::Impl::~Impl() {
    if (!bodies.empty() || !shapes.empty())
        Log::warning("physics world closed with {} bodies and {} colliders still in it", bodies.size(),
                     shapes.size());
    world.reset(); // before the parts it uses
    solver.reset();
    broadphase.reset();
    dispatcher.reset();
    if (gContactAddedCallback == &combineMaterials)
        gContactAddedCallback = nullptr;
    if (gCompoundChildShapePairCallback == &childPairAllowed)
        gCompoundChildShapePairCallback = nullptr;
    if (gCompoundCompoundChildShapePairCallback == &childPairAllowed)
        gCompoundCompoundChildShapePairCallback = nullptr;
}

std::unique_ptr<PhysicsBody> PhysicsWorld::Impl::addBody(Rigidbody& rigidbody) {
    const GameObject* object = &rigidbody.gameObject();
    if (bodyByObject.count(object)) {
        Log::warning("'{}': a second Rigidbody on one object is not simulated", object->name());
        return nullptr;
    }
    auto body = std::make_unique<PhysicsBody>(*this, rigidbody);
    body->slot = bodies.size();
    bodies.push_back(body.get());
    moved_.watch(*body->watchedTransform());
    bodyByObject[object] = body.get();
    writeOrderDirty_ = true;
    // Colliders below that now belong to it move over at once, so its mass is right from the start.
    for (Collider* c : rigidbody.gameObject().getComponentsInChildren<Collider>())
        if (PhysicsShape* s = c->shape(); s && s->canJoinBody() && ownerFor(*c) == body.get())
            s->place(body.get());
    return body;
}

void PhysicsWorld::Impl::removeBody(std::unique_ptr<PhysicsBody>& body) {
    if (!body)
        return;
    if (onBodyRemoved)
        onBodyRemoved(body->rigidbody());
    body->beginLeaving();
    const std::vector<PhysicsShape*> orphans = body->shapes();
    for (PhysicsShape* s : orphans)
        s->unplace();
    // Swapped with the last, so that destroying many stays linear.
    const size_t at = body->slot;
    bodies[at] = bodies.back();
    bodies[at]->slot = at;
    bodies.pop_back();
    moved_.unwatch(*body->watchedTransform());
    std::erase(moveTargets_, body.get());
    std::erase(reshapedBodies_, body.get());
    writeOrderDirty_ = true;
    bodyByObject.erase(&body->gameObject());
    // Its colliders join the next body up, or turn static. When its object is being switched off
    // they are about to leave too: the next sync places whatever is still there.
    if (body->gameObject().activeInHierarchy())
        for (PhysicsShape* s : orphans)
            s->place(ownerFor(s->collider()));
    else if (!orphans.empty())
        structureDirty_ = true;
    body.reset();
}

std::unique_ptr<PhysicsShape> PhysicsWorld::Impl::addShape(Collider& collider) {
    auto shape = std::make_unique<PhysicsShape>(*this, collider);
    shape->slot = shapes.size();
    shapes.push_back(shape.get());
    shape->place(ownerFor(collider));
    return shape;
}

void PhysicsWorld::Impl::removeShape(std::unique_ptr<PhysicsShape>& shape) {
    if (!shape)
        return;
    contacts.shapeRemoved(*shape);
    if (shape->collider().isPendingDestroy())
        forgetIgnored(shape->collider());
    const size_t at = shape->slot;
    shapes[at] = shapes.back();
    shapes[at]->slot = at;
    shapes.pop_back();
    shape.reset();
}

void PhysicsWorld::Impl::setGravity(const Vector3& g) {
    gravity = g;
    world->setGravity(toBt(g));
    for (PhysicsBody* b : bodies) {
        b->applyGravity();
        b->wake();
    }
}

void PhysicsWorld::Impl::addMover(PhysicsShape& shape) {
    shape.moverSlot = movers_.size();
    movers_.push_back(&shape);
    moved_.watch(shape.transform());
}

void PhysicsWorld::Impl::removeMover(PhysicsShape& shape) {
    const size_t at = shape.moverSlot;
    movers_[at] = movers_.back();
    movers_[at]->moverSlot = at;
    movers_.pop_back();
    moved_.unwatch(shape.transform());
}

bool PhysicsWorld::Impl::isMover(const PhysicsShape& shape) const {
    return shape.moverSlot < movers_.size() && movers_[shape.moverSlot] == &shape;
}

void PhysicsWorld::Impl::addMoveTarget(PhysicsBody& body) {
    if (std::find(moveTargets_.begin(), moveTargets_.end(), &body) == moveTargets_.end())
        moveTargets_.push_back(&body);
}

const std::vector<TransformChanges::Change>& PhysicsWorld::Impl::takeChanges() {
    const std::vector<TransformChanges::Change>& changes = moved_.take();
    // Re-parented (or rescaled) subtrees may have changed owners: resolved at the next step.
    for (const TransformChanges::Change& change : changes)
        if (change.reshaped)
            reshaped_.emplace_back(*const_cast<Transform*>(change.origin));
    return changes;
}

void PhysicsWorld::Impl::collectMoved(const std::vector<TransformChanges::Change>& changes,
                                      std::vector<PhysicsBody*>& movedBodies,
                                      std::vector<PhysicsShape*>& movedMovers) {
    movedBodies.clear();
    movedMovers.clear();
    for (const TransformChanges::Change& change : changes) {
        watchedScratch_.clear();
        moved_.watchedBelow(*change.origin, watchedScratch_);
        for (const Transform* t : watchedScratch_)
            collectWatchers(*t, change, movedBodies, movedMovers);
    }
    inListOrder(movedBodies, &PhysicsBody::slot);
    inListOrder(movedMovers, &PhysicsShape::moverSlot);
}

void PhysicsWorld::Impl::collectWatchers(const Transform& t, const TransformChanges::Change& change,
                                         std::vector<PhysicsBody*>& movedBodies,
                                         std::vector<PhysicsShape*>& movedMovers) const {
    const GameObject& object = t.gameObject();
    if (PhysicsBody* b = bodyOf(object); b && b->watchedTransform() == &t)
        movedBodies.push_back(b);
    forEachShape(object, [&](PhysicsShape& s) {
        if (isMover(s) && !ridesAlong(s, change))
            movedMovers.push_back(&s);
    });
}

bool PhysicsWorld::Impl::ridesAlong(const PhysicsShape& shape, const TransformChanges::Change& change) {
    // A compound child keeps its place in its body when the change came from the body or above it
    // and scaled nothing: only its world pose moved, and the body carries it.
    if (change.reshaped || !shape.isChild())
        return false;
    const Transform& body = *shape.owner()->watchedTransform();
    return change.origin == &body || !change.origin->isChildOf(body);
}

PhysicsBody* PhysicsWorld::Impl::bodyOf(const GameObject& object) const {
    auto it = bodyByObject.find(&object);
    return it == bodyByObject.end() ? nullptr : it->second;
}

PhysicsBody* PhysicsWorld::Impl::ownerFor(const Collider& collider) const {
    for (const GameObject* o = &collider.gameObject(); o; o = o->parent())
        if (PhysicsBody* b = bodyOf(*o))
            return b;
    return nullptr;
}

PhysicsShape* PhysicsWorld::Impl::shapeOf(const btCollisionObject* object, int childIndex) const {
    if (PhysicsShape* s = shapeEntry(object))
        return s;
    if (PhysicsBody* b = bodyEntry(object))
        return b->solidAt(childIndex);
    return nullptr;
}

bool PhysicsWorld::Impl::shouldCollide(const PhysicsShape& a, const PhysicsShape& b) const {
    if (!layersCollide(*this, a.layer(), b.layer()))
        return false;
    return ignoredPairs.empty() || !isIgnored(a.collider(), b.collider());
}

namespace {
std::pair<uint64_t, uint64_t> pairKey(const Collider& a, const Collider& b) {
    const uint64_t x = a.id().packed();
    const uint64_t y = b.id().packed();
    return x < y ? std::make_pair(x, y) : std::make_pair(y, x);
}
} // namespace

bool PhysicsWorld::Impl::isIgnored(const Collider& a, const Collider& b) const {
    return ignoredPairs.count(pairKey(a, b)) != 0;
}

void PhysicsWorld::Impl::setIgnored(const Collider& a, const Collider& b, bool ignore) {
    if (ignore)
        ignoredPairs.insert(pairKey(a, b));
    else
        ignoredPairs.erase(pairKey(a, b));
    for (const Collider* c : {&a, &b})
        if (c->shape())
            c->shape()->markPairsStale();
}

void PhysicsWorld::Impl::forgetIgnored(const Collider& collider) {
    const uint64_t id = collider.id().packed();
    std::erase_if(ignoredPairs, [id](const auto& p) { return p.first == id || p.second == id; });
}

void PhysicsWorld::Impl::refreshPairs() {
    struct CleanAll : btOverlapCallback {
        btOverlappingPairCache* cache;
        btDispatcher* dispatcher;
        bool processOverlap(btBroadphasePair& pair) override {
            cache->cleanOverlappingPair(pair, dispatcher);
            return false;
        }
    } clean;
    clean.cache = broadphase->getOverlappingPairCache();
    clean.dispatcher = dispatcher.get();
    clean.cache->processAllOverlappingPairs(&clean, dispatcher.get());
    for (PhysicsBody* b : bodies)
        b->wake();
}

void PhysicsWorld::Impl::refreshPairs(btCollisionObject& object) {
    if (btBroadphaseProxy* proxy = object.getBroadphaseHandle())
        broadphase->getOverlappingPairCache()->cleanProxyFromPairs(proxy, dispatcher.get());
}

void PhysicsWorld::Impl::wakeBodiesIn(const btVector3& min, const btVector3& max) {
    WakeCallback wake;
    broadphase->aabbTest(min, max, wake);
}

void PhysicsWorld::Impl::resolveOwners() {
    resolveOwners(shapes);
}

void PhysicsWorld::Impl::resolveOwners(const std::vector<PhysicsShape*>& candidates) {
    for (PhysicsShape* s : candidates) {
        PhysicsBody* owner = s->canJoinBody() ? ownerFor(s->collider()) : nullptr;
        if (s->placed() && owner == s->owner() && s->trigger() == s->collider().isTrigger())
            continue;
        if (s->placed())
            s->unplace();
        s->place(owner);
    }
}

void PhysicsWorld::Impl::resolveReshapedOwners() {
    // Every placed collider's transform, or its body's, is watched: the watched transforms below
    // a reshaped origin carry every collider whose owner it could have changed.
    std::vector<PhysicsShape*> candidates;
    for (const Handle<Transform>& origin : reshaped_) {
        if (!origin)
            continue;
        watchedScratch_.clear();
        moved_.watchedBelow(*origin, watchedScratch_);
        for (const Transform* t : watchedScratch_)
            forEachShape(t->gameObject(), [&](PhysicsShape& s) { candidates.push_back(&s); });
    }
    reshaped_.clear();
    inListOrder(candidates, &PhysicsShape::slot);
    resolveOwners(candidates);
}

void PhysicsWorld::Impl::orderBodiesByDepth() {
    if (!writeOrderDirty_)
        return;
    // Parents first, so that a child body's pose is written after the parent moved it.
    writeOrder_ = bodies;
    std::stable_sort(writeOrder_.begin(), writeOrder_.end(),
                     [](const PhysicsBody* a, const PhysicsBody* b) { return a->depth() < b->depth(); });
    writeOrderDirty_ = false;
}

void PhysicsWorld::Impl::sync() {
    if (stepping_)
        return;
    const std::vector<TransformChanges::Change>& changes = takeChanges();
    // Owners change only when bodies come and go (structureDirty_) or objects change parent.
    if (structureDirty_) {
        resolveOwners();
        reshaped_.clear();
    } else if (!reshaped_.empty()) {
        resolveReshapedOwners();
    }
    structureDirty_ = false;
    if (layersSeen_ != GameObject::layerChangeCount())
        for (PhysicsShape* s : shapes)
            s->syncLayer();
    layersSeen_ = GameObject::layerChangeCount();
    std::vector<PhysicsBody*> replaced;
    for (PhysicsBody* b : bodies)
        if (b->rebuildIfDirty())
            replaced.push_back(b);
    flushCompounds();
    collectMoved(changes, movedBodies_, movedMovers_);
    movedBodies_.insert(movedBodies_.end(), moveTargets_.begin(), moveTargets_.end());
    moveTargets_.clear();
    inListOrder(movedBodies_, &PhysicsBody::slot);
    for (PhysicsBody* b : movedBodies_)
        b->syncFromTransform();
    for (PhysicsShape* s : movedMovers_)
        if (isMover(*s)) // an earlier one's rebuild may have taken it off
            s->syncFromTransform();
    if (onBodyReplaced)
        for (PhysicsBody* b : replaced)
            onBodyReplaced(b->rigidbody());
}

void PhysicsWorld::Impl::flushCompounds() {
    for (PhysicsBody* b : reshapedBodies_)
        b->rebuildCompoundIfDirty();
    reshapedBodies_.clear();
}

void PhysicsWorld::Impl::syncForQuery() {
    if (stepping_)
        return;
    flushCompounds();
    if (structureDirty_) {
        sync();
        return;
    }
    if (moved_.empty())
        return; // nothing watched moved since the last look
    // Only what game code moved since; pending move targets wait for the step.
    collectMoved(takeChanges(), movedBodies_, movedMovers_);
    for (PhysicsBody* b : movedBodies_)
        if (!sameMatrix(b->watchedTransform()->localToWorldMatrix().m, b->lastMatrix()))
            b->syncFromTransform();
    for (PhysicsShape* s : movedMovers_)
        if (isMover(*s) && !sameMatrix(s->transform().localToWorldMatrix().m, s->lastMatrix()))
            s->syncFromTransform();
}

void PhysicsWorld::Impl::writeBack() {
    // What the simulation moved is no change to sync back; what rides a body on its own (its
    // triggers) follows it at the next sync.
    moved_.setMuted(true);
    for (PhysicsBody* b : writeOrder_)
        if (b->writeToTransform())
            for (PhysicsShape* trigger : b->triggers())
                moved_.touch(trigger->transform());
    moved_.setMuted(false);
}

void PhysicsWorld::Impl::step(float dt) {
    sync();
    for (PhysicsBody* b : bodies) {
        b->applyDamping(dt);
        b->recordStepStart();
    }
    if (beforeStep)
        beforeStep();

    stepping_ = true;
    world->stepSimulation(dt, 0); // exactly one step of dt
    stepping_ = false;

    for (PhysicsBody* b : bodies) {
        b->clampAngularVelocity();
        b->recoverIfNonFinite();
    }
    orderBodiesByDepth();
    writeBack();
    for (PhysicsBody* b : bodies)
        b->recordTransform();
    if (afterStep)
        afterStep();
    contacts.update(*this);
}

} // namespace kx
