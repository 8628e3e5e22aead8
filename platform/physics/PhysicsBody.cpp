/*
 * Keeps one Bullet rigid body in step with a Rigidbody, its colliders and its Transform. Before a
 * step, syncFromTransform() carries moved transforms and move targets into Bullet; after it,
 * writeToTransform() carries the simulated pose back, and both convert through principal_, the
 * centre-of-mass frame. Solid shapes sit in a compound whose child indices must match the shapes'
 * own, so changes to the list append, rebuild or mark it dirty. Changes that affect mass mostly
 * just set massDirty_, and rebuildIfDirty() later works out inertia and principal_, then rebuilds
 * the children, whose poses depend on that frame. lastMatrix_ and lastWritten_ tell moves by game
 * code from moves by the simulation.
 */
#include "platform/physics/PhysicsBody.h"

#include "platform/base/Log.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsShape.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kx {
namespace {

// Below these speeds for a while (Bullet's deactivation time) a body falls asleep.
constexpr float kSleepLinear = 0.1f;
constexpr float kSleepAngular = 0.1f;

// The limits are on squared lengths, so the origin and each basis row may be off by up to 1e-6.
bool nearlyIdentity(const btTransform& t) {
    const btMatrix3x3& b = t.getBasis();
    return t.getOrigin().length2() < 1e-12f && (b[0] - btVector3(1, 0, 0)).length2() < 1e-12f &&
           (b[1] - btVector3(0, 1, 0)).length2() < 1e-12f && (b[2] - btVector3(0, 0, 1)).length2() < 1e-12f;
}

// The one tolerance serves as a distance for the origin and as a plain difference for the basis
// rows, where it is roughly an angle in radians.
bool samePose(const btTransform& a, const btTransform& b, float tolerance) {
    const float t2 = tolerance * tolerance;
    const btMatrix3x3& x = a.getBasis();
    const btMatrix3x3& y = b.getBasis();
    return (a.getOrigin() - b.getOrigin()).length2() <= t2 && (x[0] - y[0]).length2() <= t2 &&
           (x[1] - y[1]).length2() <= t2 && (x[2] - y[2]).length2() <= t2;
}

// Exact on purpose: it asks whether a pose is still the very copy taken earlier, so even 0 against
// -0 counts as a change.
bool sameBits(const btTransform& a, const btTransform& b) {
    return std::memcmp(&a, &b, sizeof(btTransform)) == 0;
}

// A root object gives 0, its grandchild 2.
int depthOf(const GameObject& o) {
    int d = 0;
    for (const GameObject* p = o.parent(); p; p = p->parent())
        ++d;
    return d;
}

} // namespace

PhysicsBody::PhysicsBody(PhysicsWorld::Impl& world, Rigidbody& rigidbody)
    : transform_(&rigidbody.transform()), world_(world), rigidbody_(&rigidbody), serial_(world.nextSerial++),
      depth_(depthOf(rigidbody.gameObject())) {
    // Declared before body_ in the class, so it is destroyed after the body that points to it.
    compound_ = std::make_unique<btCompoundShape>(true);
    // Provisional: inertia_ starts as (1, 1, 1), so a mass of 5 gives (5, 5, 5). massDirty_ starts
    // true, and the first rebuildIfDirty() puts the real values in.
    const btVector3 inertia = inertia_ * rigidbody.mass();
    btRigidBody::btRigidBodyConstructionInfo info(rigidbody.mass(), nullptr, compound_.get(), inertia);
    body_ = std::make_unique<btRigidBody>(info);
    body_->setUserPointer(this);
    body_->setUserIndex(PhysicsWorld::Impl::kBodyObject);
    // Must be set before addRigidBody(), which would otherwise give the body the Bullet world's
    // gravity in place of the one from applyGravity().
    body_->setFlags(body_->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    // Makes Bullet call the contact-added callback for contacts of this body.
    body_->setCollisionFlags(body_->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    body_->setSleepingThresholds(kSleepLinear, kSleepAngular);

    // principal_ is still the identity here, so the object's pose serves as the native pose
    // unchanged.
    const btTransform pose = toBt(transform_->position(), transform_->rotation());
    body_->setWorldTransform(pose);
    body_->setInterpolationWorldTransform(pose);
    lastGood_ = pose;
    lastWritten_ = pose;
    inertia_ = inertia;
    // Needs inertia_ and the world transform set above, since it pushes the mass and copies the
    // pose.
    applyKinematic();
    applyConstraints();
    world_.world->addRigidBody(body_.get());
    refreshObjectInfo();
    // Without this the first syncFromTransform() would compare against a zero matrix and see a
    // move.
    recordTransform();
}

PhysicsBody::~PhysicsBody() {
    // The shapes are not owned here, so they are told they have no child slot any more. The native
    // body must leave the world before the members that hold it are destroyed.
    for (PhysicsShape* s : solids_)
        s->setChildIndex(-1);
    world_.world->removeRigidBody(body_.get());
}

GameObject& PhysicsBody::gameObject() const {
    return rigidbody_->gameObject();
}

btTransform PhysicsBody::objectPose() const {
    // native = object * principal, solved for object. With the centre of mass at (0, 1, 0) and no
    // rotation, a native origin of (0, 3, 0) puts the object at (0, 2, 0).
    return body_->getWorldTransform() * principal_.inverse();
}

bool PhysicsBody::isKinematic() const {
    return rigidbody_->isKinematic();
}

// ---- settings

void PhysicsBody::applyMass() {
    if (isKinematic()) {
        // Bullet marks a body of zero mass as static, so the flag is taken off again and the
        // kinematic one set.
        body_->setMassProps(0, btVector3(0, 0, 0));
        body_->setCollisionFlags((body_->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                 btCollisionObject::CF_KINEMATIC_OBJECT);
    } else {
        body_->setMassProps(rigidbody_->mass(), inertia_);
    }
    // setMassProps() changes only the local inertia; the world-space tensor has to be derived from
    // it again.
    body_->updateInertiaTensor();
    // Bullet stores gravity as a force, mass times acceleration, so a new mass needs it set again
    // or the body would fall at the wrong rate.
    applyGravity();
}

void PhysicsBody::massChanged(float oldMass) {
    // Same shapes, same centre: the inertia scales with the mass.
    if (!rigidbody_->customInertia_ && oldMass > 0)
        inertia_ *= rigidbody_->mass() / oldMass;
    // The Rigidbody must already hold the new mass. Going from 2 to 6 triples inertia_; one set by
    // hand stays as it is.
    applyMass();
}

void PhysicsBody::applyKinematic() {
    int flags = body_->getCollisionFlags();
    if (isKinematic()) {
        body_->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        // Forced, because the plain setter refuses to leave DISABLE_DEACTIVATION, and the way back
        // to dynamic has to.
        body_->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        body_->setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        body_->forceActivationState(ACTIVE_TAG);
        body_->setDeactivationTime(0);
    }
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
    body_->clearForces();
    // Bullet derives a kinematic body's velocity from the gap between these two transforms;
    // closing it keeps an old gap from turning into speed.
    body_->setInterpolationWorldTransform(body_->getWorldTransform());
    applyMass();
    refreshObjectInfo();
}

void PhysicsBody::applyGravity() {
    body_->setGravity(rigidbody_->useGravity() ? toBt(world_.gravity) : btVector3(0, 0, 0));
}

void PhysicsBody::applyDamping(float dt) {
    // Damping depends on the step length, so it is redone when dt changes. invalidateDamping()
    // stores -1, which no accepted dt equals, to force it after a drag change.
    if (dt == dampingDt_ || !(dt > 0))
        return;
    dampingDt_ = dt;
    // Drag d slows a body by v *= 1 / (1 + d dt) each step; Bullet damps by v *= (1 - c)^dt, so
    // c = 1 - (1 + d dt)^(-1 / dt).
    auto bulletDamping = [dt](float drag) {
        if (!(drag > 0))
            return 0.0f;
        // Drag 1 at dt 0.02 gives 1 - 1.02^-50, about 0.63; Bullet's (1 - 0.63)^0.02 is then 1 /
        // 1.02 again.
        return static_cast<float>(1.0 - std::pow(1.0 + double(drag) * dt, -1.0 / dt));
    };
    body_->setDamping(bulletDamping(rigidbody_->drag()), bulletDamping(rigidbody_->angularDrag()));
}

void PhysicsBody::applyConstraints() {
    const uint32_t c = rigidbody_->constraints();
    // Bullet multiplies by these factors per world axis: freezing only position Y gives a linear
    // factor of (1, 0, 1).
    auto on = [c](uint32_t bit) { return (c & bit) ? 0.0f : 1.0f; };
    body_->setLinearFactor(btVector3(on(FreezePositionX), on(FreezePositionY), on(FreezePositionZ)));
    body_->setAngularFactor(btVector3(on(FreezeRotationX), on(FreezeRotationY), on(FreezeRotationZ)));
    applyMass();
}

// ---- shapes

void PhysicsBody::addShape(PhysicsShape& shape) {
    // Triggers stay out of the compound, so they add neither contacts nor mass.
    if (shape.trigger()) {
        triggers_.push_back(&shape);
        return;
    }
    // Listed before appendChild(), which may choose the collision shape by the number of solids. A
    // dirty compound is left alone, as its rebuild takes in the whole list.
    solids_.push_back(&shape);
    if (!compoundDirty_)
        appendChild(shape);
    massDirty_ = true;
    refreshObjectInfo();
}

void PhysicsBody::removeShape(PhysicsShape& shape) {
    std::erase(triggers_, &shape);
    // A trigger is done at this point: it has no child slot and no share in the mass.
    if (std::find(solids_.begin(), solids_.end(), &shape) == solids_.end())
        return;
    std::erase(solids_, &shape);
    shape.setChildIndex(-1);
    if (leaving()) {
        // Nothing will collide with it again: Bullet is kept away from the shapes about to go by an
        // empty compound, and the rest waits for the rebuild should the body stay after all.
        dropChildren();
        markCompoundDirty();
    } else {
        // At once, because the compound still points to the leaving shape and the children after
        // it change index.
        rebuildCompound();
    }
    massDirty_ = true;
    refreshObjectInfo();
    wake();
}

void PhysicsBody::dropChildren() {
    // When many colliders leave together, the first one swaps the compound and the rest stop here.
    if (compound_->getNumChildShapes() == 0 && body_->getCollisionShape() == compound_.get())
        return;
    auto empty = std::make_unique<btCompoundShape>(true, 0);
    compound_.swap(empty);
    installCollisionShape(); // before the old compound goes
}

bool PhysicsBody::leaving() const {
    return leaving_ || rigidbody_->isPendingDestroy();
}

void PhysicsBody::appendChild(PhysicsShape& shape) {
    // All ones marks the cached layer mask as stale, so solidLayers() works it out again.
    solidLayersSeen_ = ~uint64_t(0);
    shape.setLocalPose(shape.poseIn(*transform_));
    // The count before adding is the index the new child gets.
    shape.setChildIndex(static_cast<int>(compound_->getNumChildShapes()));
    compound_->addChildShape(principal_.inverse() * shape.localPose(), shape.shape());
    // A body already on its compound only needs new bounds. One that used a lone shape directly
    // must now switch to the compound.
    if (body_->getCollisionShape() == compound_.get())
        refreshBroadphase();
    else
        installCollisionShape();
}

void PhysicsBody::markCompoundDirty() {
    solidLayersSeen_ = ~uint64_t(0);
    if (compoundDirty_)
        return;
    compoundDirty_ = true;
    // The world is told once per dirty spell, however many shapes leave in it.
    world_.compoundChanged(*this);
}

void PhysicsBody::rebuildCompoundIfDirty() {
    if (compoundDirty_)
        rebuildCompound();
}

std::vector<PhysicsShape*> PhysicsBody::shapes() const {
    std::vector<PhysicsShape*> all = solids_;
    all.insert(all.end(), triggers_.begin(), triggers_.end());
    return all;
}

void PhysicsBody::shapeRebuilt(PhysicsShape&) {
    // The compound keeps raw pointers to native shapes, so it cannot wait as the mass properties
    // do.
    rebuildCompound();
    massDirty_ = true;
    wake();
}

// Through the child's own shape, so the answer holds while the compound waits to be renumbered.
PhysicsShape* PhysicsBody::solidAt(int childIndex) const {
    const btCollisionShape* shape = body_->getCollisionShape();
    // When a lone shape is installed directly there are no children, and childIndex is ignored.
    if (shape == compound_.get()) {
        if (childIndex < 0 || childIndex >= compound_->getNumChildShapes())
            return nullptr;
        shape = compound_->getChildShape(childIndex);
    }
    return solids_.empty() ? nullptr : static_cast<PhysicsShape*>(shape->getUserPointer());
}

uint32_t PhysicsBody::solidLayers() const {
    // The count covers layer changes on all objects, so a change elsewhere costs a recount too.
    // Solids on layers 3 and 5 give the mask 40.
    if (solidLayersSeen_ != GameObject::layerChangeCount()) {
        solidLayers_ = 0;
        for (const PhysicsShape* s : solids_)
            solidLayers_ |= 1u << s->collider().gameObject().layer();
        solidLayersSeen_ = GameObject::layerChangeCount();
    }
    return solidLayers_;
}

void PhysicsBody::rebuildCompound() {
    solidLayersSeen_ = ~uint64_t(0);
    compoundDirty_ = false;
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(solids_.size()));
    const Transform& t = *transform_;
    const btTransform toNative = principal_.inverse();
    for (size_t i = 0; i < solids_.size(); ++i) {
        PhysicsShape& s = *solids_[i];
        s.setLocalPose(s.poseIn(t));
        s.setChildIndex(static_cast<int>(i));
        // Children are placed in the native frame: a collider at (0, 2, 0) with the centre of mass
        // at (0, 1, 0) becomes a child at (0, 1, 0).
        compound->addChildShape(toNative * s.localPose(), s.shape());
    }
    // The old compound stays alive until the body no longer uses it.
    compound_.swap(compound);
    installCollisionShape();
}

void PhysicsBody::installCollisionShape() {
    // A lone collider at the centre of mass is used as it is: no compound to walk through.
    btCollisionShape* shape = compound_.get();
    // Used directly, the shape sits exactly on the native origin, hence the identity test. An
    // unrotated box offset from its object still passes once principal_ has moved to its centre.
    if (solids_.size() == 1 && compound_->getNumChildShapes() == 1 &&
        nearlyIdentity(compound_->getChildTransform(0)))
        shape = solids_[0]->shape();
    if (body_->getCollisionShape() == shape)
        return;
    body_->setCollisionShape(shape);
    if (body_->getBroadphaseHandle())
        world_.refreshPairs(*body_);
    refreshBroadphase();
}

void PhysicsBody::refreshBroadphase() {
    // There is no handle until the body is in the world, as during construction.
    if (body_->getBroadphaseHandle())
        world_.world->updateSingleAabb(body_.get());
}

void PhysicsBody::updateChildPose(PhysicsShape& shape) {
    const btTransform pose = shape.poseIn(*transform_);
    if (samePose(pose, shape.localPose(), 1e-6f))
        return;
    shape.setLocalPose(pose);
    // Editing in place needs a valid child index and a compound in use. A lone shape that moved
    // may no longer be centred, so the rebuild decides again.
    if (compoundDirty_ || body_->getCollisionShape() != compound_.get() || shape.childIndex() < 0) {
        rebuildCompound();
    } else {
        // The last argument recomputes the compound's local bounds, which the broadphase update
        // below reads.
        compound_->updateChildTransform(shape.childIndex(), principal_.inverse() * pose, true);
        world_.world->updateSingleAabb(body_.get());
    }
    wake();
}

// ---- mass properties

void PhysicsBody::computeMassProperties(btTransform& principal, btVector3& inertia) const {
    const Rigidbody& rb = *rigidbody_;
    const float mass = rb.mass();
    const size_t n = solids_.size();
    std::vector<float> weight(n, 0.0f);
    float total = 0.0f;
    for (size_t i = 0; i < n; ++i)
        total += weight[i] = std::max(0.0f, solids_[i]->volume());
    // Mass is shared by volume: volumes 3 and 1 get 0.75 and 0.25. If no shape has volume, the
    // shares are equal.
    for (size_t i = 0; i < n; ++i)
        weight[i] = total > 0 ? weight[i] / total : 1.0f / float(n);

    std::vector<btVector3> centre(n);
    btVector3 com(0, 0, 0);
    for (size_t i = 0; i < n; ++i) {
        // With those shares and centroids at x = 0 and x = 4, the centre of mass lies at x = 1.
        centre[i] = solids_[i]->localPose() * solids_[i]->localCentroid();
        com += centre[i] * weight[i];
    }
    if (rb.customCenterOfMass_)
        com = toBt(rb.centerOfMass_);

    if (rb.customInertia_ || n == 0) {
        // No rotation here: inertia set by hand is taken about the object's own axes.
        principal = btTransform(btQuaternion::getIdentity(), com);
        // Without colliders: a unit cube's.
        inertia = rb.customInertia_ ? toBt(rb.inertia_) : btVector3(1, 1, 1) * (mass / 6.0f);
        return;
    }

    // Inertia about the centre of mass in the object frame: each child's own, turned into the
    // object frame, plus its mass at its offset (parallel axes).
    btScalar tensor[3][3] = {};
    for (size_t i = 0; i < n; ++i) {
        const float m = mass * weight[i];
        btVector3 own(0, 0, 0);
        if (m > 0 && !solids_[i]->isEmpty())
            solids_[i]->shape()->calculateLocalInertia(m, own);
        const btMatrix3x3& r = solids_[i]->localPose().getBasis();
        const btVector3 d = centre[i] - com;
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b) {
                btScalar v = 0;
                // R * diag(own) * R^T, entry by entry.
                for (int k = 0; k < 3; ++k)
                    v += r[a][k] * own[k] * r[b][k];
                // For m = 2 and d = (3, 0, 0) this adds 18 to the yy and zz entries and nothing to
                // xx.
                v += m * ((a == b ? d.length2() : btScalar(0)) - d[a] * d[b]);
                tensor[a][b] += v;
            }
    }
    btMatrix3x3 t(tensor[0][0], tensor[0][1], tensor[0][2], tensor[1][0], tensor[1][1], tensor[1][2],
                  tensor[2][0], tensor[2][1], tensor[2][2]);
    btMatrix3x3 axes = btMatrix3x3::getIdentity();
    // Leaves the principal moments on t's diagonal and the rotation from the principal axes to the
    // object frame in axes.
    t.diagonalize(axes, btScalar(1e-5), 20);
    principal = btTransform(axes, com);
    inertia = btVector3(t[0][0], t[1][1], t[2][2]);
}

bool PhysicsBody::rebuildIfDirty() {
    if (!massDirty_)
        return false;
    massDirty_ = false;
    btTransform principal;
    btVector3 inertia;
    computeMassProperties(principal, inertia);
    inertia_ = inertia;
    const bool moved = !samePose(principal, principal_, 1e-6f);
    if (moved) {
        // Must be read before principal_ changes: the object stays where it is and only the native
        // frame moves inside it.
        const btTransform object = objectPose();
        const btVector3 oldCentre = body_->getCenterOfMassPosition();
        principal_ = principal;
        const btTransform native = object * principal_;
        // The new centre moves with the body as the old one did.
        const btVector3 v =
            body_->getLinearVelocity() + body_->getAngularVelocity().cross(native.getOrigin() - oldCentre);
        // For a spin of (0, 0, 2) and a centre moved by (1, 0, 0), v gains (0, 2, 0).
        body_->setWorldTransform(native);
        body_->setInterpolationWorldTransform(native);
        body_->setLinearVelocity(v);
        lastGood_ = native;
        // Both remembered poses are in the native frame. With the old one kept, writeToTransform()
        // would take the change of frame for motion.
        lastWritten_ = native;
    }
    // Comes after principal_ is final, because each child's pose is relative to it.
    rebuildCompound();
    applyMass();
    return moved;
}

void PhysicsBody::refreshMass() {
    if (rebuildIfDirty() && world_.onBodyReplaced)
        world_.onBodyReplaced(*rigidbody_);
}

// ---- stepping

bool PhysicsBody::syncFromTransform() {
    const Transform& t = *transform_;
    const float* m = t.localToWorldMatrix().m;
    // Comparing world matrices also catches moves made through a parent.
    const bool moved = !sameMatrix(m, lastMatrix_);
    if (!moved && !hasMovePosition_ && !hasMoveRotation_)
        return false;
    std::memcpy(lastMatrix_, m, sizeof lastMatrix_);
    if (moved) {
        // Game code may have scaled the object too.
        for (PhysicsShape* s : solids_)
            if (s->onOwnerObject())
                s->syncScale();
    }
    // Whatever is not being set keeps its simulated value: movePosition() alone leaves the
    // rotation as it is.
    const btTransform current = objectPose();
    btVector3 p = moved ? toBt(t.position()) : current.getOrigin();
    btQuaternion q = moved ? toBt(t.rotation()) : current.getRotation();
    // An explicit target wins over a transform moved in the same interval.
    if (hasMovePosition_)
        p = toBt(movePosition_);
    if (hasMoveRotation_)
        q = toBt(moveRotation_);
    // The object itself has not been moved to the target, so writeToTransform() must do it even
    // for a kinematic body.
    writeMoveTarget_ = hasMovePosition_ || hasMoveRotation_;
    hasMovePosition_ = hasMoveRotation_ = false;

    const btTransform target = btTransform(q, p) * principal_;
    body_->setWorldTransform(target);
    if (!isKinematic()) {
        // A teleport; a kinematic body instead travels there during the step, pushing what is in the way.
        body_->setInterpolationWorldTransform(target);
        wake();
    }
    world_.world->updateSingleAabb(body_.get());
    return true;
}

void PhysicsBody::setMovePosition(const Vector3& position) {
    // Only stored until the next syncFromTransform(); a later call before that replaces it.
    movePosition_ = position;
    hasMovePosition_ = true;
    world_.addMoveTarget(*this);
}

void PhysicsBody::setMoveRotation(const Quaternion& rotation) {
    moveRotation_ = rotation.normalized();
    hasMoveRotation_ = true;
    world_.addMoveTarget(*this);
}

void PhysicsBody::recordStepStart() {
    // Kept because the solver overwrites the velocities during the step, while contacts need those
    // from before the impact.
    startLinear_ = body_->getLinearVelocity();
    startAngular_ = body_->getAngularVelocity();
}

btVector3 PhysicsBody::stepStartVelocityAt(const btVector3& worldPoint) const {
    return startLinear_ + startAngular_.cross(worldPoint - body_->getCenterOfMassPosition());
}

void PhysicsBody::clampAngularVelocity() {
    if (isKinematic())
        return;
    const btVector3 w = body_->getAngularVelocity();
    const float limit = rigidbody_->maxAngularVelocity();
    const float len2 = w.length2();
    // Scaling keeps the axis: with limit 7, (0, 6, 8) of length 10 becomes (0, 4.2, 5.6). Passing
    // the test also means the length is not zero.
    if (len2 > limit * limit)
        body_->setAngularVelocity(w * (limit / std::sqrt(len2)));
}

bool PhysicsBody::recoverIfNonFinite() {
    if (isFinite(body_->getWorldTransform()) && isFinite(body_->getLinearVelocity()) &&
        isFinite(body_->getAngularVelocity())) {
        // Each finite check renews the fallback pose, so recovery goes back to the last one seen
        // here.
        lastGood_ = body_->getWorldTransform();
        return false;
    }
    Log::warning("'{}': the simulation went non-finite; the body is put back where it last was",
                 gameObject().name());
    body_->setWorldTransform(lastGood_);
    body_->setInterpolationWorldTransform(lastGood_);
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
    body_->clearForces();
    return true;
}

bool PhysicsBody::writeToTransform() {
    // A kinematic body follows its transform, so there is nothing to write back unless a move
    // target brought it here.
    if (isKinematic() && !writeMoveTarget_)
        return false;
    writeMoveTarget_ = false;
    const btTransform& native = body_->getWorldTransform();
    if (sameBits(native, lastWritten_))
        return false; // asleep or held still: nothing moved
    lastWritten_ = native;
    const btTransform object = native * principal_.inverse();
    // lastMatrix_ is not updated here. Without recordTransform() afterwards, the next
    // syncFromTransform() would take this write for a move by game code.
    transform_->setPositionAndRotation(fromBt(object.getOrigin()), fromBt(object.getRotation()));
    return true;
}

void PhysicsBody::recordTransform() {
    std::memcpy(lastMatrix_, transform_->localToWorldMatrix().m, sizeof lastMatrix_);
}

void PhysicsBody::refreshObjectInfo() {
    using Impl = PhysicsWorld::Impl;
    int info = Impl::kInfoOurs | (isKinematic() ? 0 : Impl::kInfoDynamic);
    // The layer is packed in only for a single solid; with several, one layer could not speak for
    // the body. So this must run again when solids_ or the kinematic state changes.
    if (solids_.size() == 1)
        info |= Impl::kInfoLone | solids_[0]->layer();
    body_->setUserIndex2(info);
    body_->setUserIndex3(ownerId());
}

void PhysicsBody::wake() {
    // Kinematic bodies are skipped, since applyKinematic() already keeps them from falling asleep.
    if (!isKinematic())
        body_->activate(true);
}

} // namespace kx
