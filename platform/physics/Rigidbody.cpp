/*
 * Keeps a body's settings as plain members and passes them on to the simulation state in body_,
 * which exists only while the component is simulated. Without a body, changed settings are just
 * stored, while velocities, forces and move targets are dropped. Velocities and forces go straight
 * to Bullet's btRigidBody and are refused for kinematic bodies. Mass, centre of mass and inertia
 * changes may be pending, so code that depends on them runs refreshMass first.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/base/Log.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorldImpl.h"

#include <cmath>

namespace kx {
namespace {

bool finite(float v) {
    return std::isfinite(v);
}

// Force and Impulse take the mass into account; Acceleration and VelocityChange are scaled by it
// (or by the inertia, for torques). Force and Acceleration act over the step.
bool massAware(ForceMode mode) {
    return mode == ForceMode::Force || mode == ForceMode::Impulse;
}
bool continuous(ForceMode mode) {
    return mode == ForceMode::Force || mode == ForceMode::Acceleration;
}

// Inertia tensor in world axes times a vector.
btVector3 worldInertiaTimes(const btRigidBody& body, const btVector3& v) {
    // Bullet stores the inertia as a diagonal in the body's principal axes, so v is turned into
    // those axes, scaled per axis and turned back. The transpose serves as the inverse because the
    // basis is a pure rotation.
    const btMatrix3x3& r = body.getWorldTransform().getBasis();
    return r * (body.getLocalInertia() * (r.transpose() * v));
}

} // namespace

Rigidbody::Rigidbody() = default;

// Settings only: the copy gets its own simulation state when it goes live.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Component(other), mass_(other.mass_), drag_(other.drag_), angularDrag_(other.angularDrag_),
      maxAngularVelocity_(other.maxAngularVelocity_), useGravity_(other.useGravity_),
      kinematic_(other.kinematic_), constraints_(other.constraints_),
      customCenterOfMass_(other.customCenterOfMass_), centerOfMass_(other.centerOfMass_),
      customInertia_(other.customInertia_), inertia_(other.inertia_) {}

// Removal goes through the world that holds the body, not PhysicsWorld::get(), which follows the
// current engine and would make a world if there were none.
Rigidbody::~Rigidbody() {
    if (body_)
        body_->world().removeBody(body_);
}

void Rigidbody::awake() {}

void Rigidbody::onEnable() {
    // addBody gives null when the object already has a simulated Rigidbody; this component then
    // stays unsimulated.
    if (!body_)
        body_ = PhysicsWorld::get().impl().addBody(*this);
}

void Rigidbody::onDisable() {
    if (body_)
        body_->world().removeBody(body_);
}

void Rigidbody::onDestroy() {
    if (body_)
        body_->world().removeBody(body_);
}

// ---- settings

void Rigidbody::setMass(float mass) {
    // The finite test is needed besides the comparison, since NaN <= 0 is false.
    if (!finite(mass) || mass <= 0.0f) {
        Log::warning("'{}': mass {} refused, kept {}", name(), mass, mass_);
        return;
    }
    // mass_ already holds the new value when the body is told, so the old one is handed over.
    const float old = mass_;
    mass_ = mass;
    if (body_)
        body_->massChanged(old);
}

void Rigidbody::setDrag(float drag) {
    if (!finite(drag) || drag < 0.0f) {
        Log::warning("'{}': drag {} refused", name(), drag);
        return;
    }
    drag_ = drag;
    if (body_)
        body_->invalidateDamping();
}

void Rigidbody::setAngularDrag(float drag) {
    if (!finite(drag) || drag < 0.0f) {
        Log::warning("'{}': angular drag {} refused", name(), drag);
        return;
    }
    angularDrag_ = drag;
    if (body_)
        body_->invalidateDamping();
}

void Rigidbody::setUseGravity(bool on) {
    useGravity_ = on;
    if (body_) {
        body_->applyGravity();
        // A sleeping body would otherwise keep hanging in place after gravity is switched on.
        body_->wake();
    }
}

void Rigidbody::setKinematic(bool on) {
    if (kinematic_ == on)
        return;
    kinematic_ = on;
    if (body_)
        body_->applyKinematic();
}

void Rigidbody::setMaxAngularVelocity(float radiansPerSecond) {
    if (!finite(radiansPerSecond) || radiansPerSecond < 0.0f) {
        Log::warning("'{}': max angular velocity {} refused", name(), radiansPerSecond);
        return;
    }
    // Only stored: a spin already above the new limit is not changed by this call.
    maxAngularVelocity_ = radiansPerSecond;
}

void Rigidbody::setConstraints(uint32_t constraints) {
    // Drops bits that are no axis flag. FreezeAll is 0x7E, so 0x83 becomes 0x02, FreezePositionX.
    constraints_ = constraints & FreezeAll;
    if (body_) {
        body_->applyConstraints();
        body_->wake();
    }
}

// ---- mass properties

Vector3 Rigidbody::centerOfMass() const {
    // A centre derived from colliders needs a body, so without one only a set value is known.
    if (!body_)
        return customCenterOfMass_ ? centerOfMass_ : Vector3::zero();
    body_->refreshMass();
    return fromBt(body_->principal().getOrigin());
}

void Rigidbody::setCenterOfMass(const Vector3& local) {
    if (!local.isFinite()) {
        Log::warning("'{}': non-finite centre of mass refused", name());
        return;
    }
    customCenterOfMass_ = true;
    centerOfMass_ = local;
    if (body_) {
        body_->markMassDirty();
        body_->refreshMass();
    }
}

void Rigidbody::resetCenterOfMass() {
    customCenterOfMass_ = false;
    if (body_) {
        body_->markMassDirty();
        body_->refreshMass();
    }
}

Vector3 Rigidbody::worldCenterOfMass() const {
    // Scale plays no part: with the object at (0, 2, 0), turned 180 degrees about y, a local
    // centre of (1, 0, 0) gives (-1, 2, 0).
    if (!body_)
        return transform().position() + transform().rotation() * centerOfMass();
    body_->refreshMass();
    return fromBt(body_->native()->getCenterOfMassPosition());
}

Vector3 Rigidbody::inertiaTensor() const {
    // Zero here means "not known yet", not a body without inertia.
    if (!body_)
        return customInertia_ ? inertia_ : Vector3::zero();
    body_->refreshMass();
    return fromBt(body_->inertia());
}

void Rigidbody::setInertiaTensor(const Vector3& diagonal) {
    if (!diagonal.isFinite() || diagonal.x < 0 || diagonal.y < 0 || diagonal.z < 0) {
        Log::warning("'{}': inertia tensor {} refused", name(), diagonal.toString());
        return;
    }
    customInertia_ = true;
    inertia_ = diagonal;
    if (body_) {
        body_->markMassDirty();
        body_->refreshMass();
    }
}

void Rigidbody::resetInertiaTensor() {
    customInertia_ = false;
    if (body_) {
        body_->markMassDirty();
        body_->refreshMass();
    }
}

// ---- velocities

Vector3 Rigidbody::velocity() const {
    return body_ ? fromBt(body_->native()->getLinearVelocity()) : Vector3::zero();
}

void Rigidbody::setVelocity(const Vector3& v) {
    if (!v.isFinite()) {
        Log::warning("'{}': non-finite velocity ignored", name());
        return;
    }
    if (!body_ || kinematic_)
        return;
    body_->native()->setLinearVelocity(toBt(v));
    body_->wake();
}

Vector3 Rigidbody::angularVelocity() const {
    return body_ ? fromBt(body_->native()->getAngularVelocity()) : Vector3::zero();
}

void Rigidbody::setAngularVelocity(const Vector3& w) {
    if (!w.isFinite()) {
        Log::warning("'{}': non-finite angular velocity ignored", name());
        return;
    }
    if (!body_ || kinematic_)
        return;
    // Limits the length and keeps the axis: with a limit of 7, (6, 8, 0) of length 10 becomes
    // (4.2, 5.6, 0).
    body_->native()->setAngularVelocity(toBt(Vector3::clampMagnitude(w, maxAngularVelocity_)));
    body_->wake();
}

Vector3 Rigidbody::getPointVelocity(const Vector3& worldPoint) const {
    if (!body_)
        return Vector3::zero();
    const btRigidBody& b = *body_->native();
    // Linear velocity plus spin cross arm, the arm in world axes from the centre of mass. At rest
    // but spinning at (0, 0, 2), a point 3 along x moves at (0, 6, 0).
    return fromBt(b.getVelocityInLocalPoint(toBt(worldPoint) - b.getCenterOfMassPosition()));
}

// ---- forces

void Rigidbody::addForce(const Vector3& force, ForceMode mode) {
    if (!force.isFinite()) {
        Log::warning("'{}': non-finite force ignored", name());
        return;
    }
    if (!body_ || kinematic_)
        return;
    body_->refreshMass();
    // Bullet divides by mass, so modes that ignore mass are multiplied by it first: at mass 4 an
    // acceleration of 5 becomes a force of 20.
    const btVector3 f = toBt(force) * (massAware(mode) ? 1.0f : mass_);
    // A finite input times a large mass can still overflow, and an infinite force would spoil the
    // body's state.
    if (!isFinite(f)) {
        Log::warning("'{}': force too large, ignored", name());
        return;
    }
    btRigidBody& b = *body_->native();
    if (continuous(mode))
        b.applyCentralForce(f);
    else
        b.applyCentralImpulse(f);
    // Bullet does not wake a sleeping body when a force is applied, so the push would have no
    // effect.
    body_->wake();
}

void Rigidbody::addRelativeForce(const Vector3& localForce, ForceMode mode) {
    if (!localForce.isFinite()) {
        Log::warning("'{}': non-finite force ignored", name());
        return;
    }
    addForce(transform().rotation() * localForce, mode);
}

void Rigidbody::addForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode) {
    if (!force.isFinite() || !worldPoint.isFinite()) {
        Log::warning("'{}': non-finite force or point ignored", name());
        return;
    }
    if (!body_ || kinematic_)
        return;
    // Must precede the arm: a stale centre of mass would give the wrong torque.
    body_->refreshMass();
    btRigidBody& b = *body_->native();
    const btVector3 f = toBt(force) * (massAware(mode) ? 1.0f : mass_);
    // Bullet takes the point relative to the centre of mass.
    const btVector3 arm = toBt(worldPoint) - b.getCenterOfMassPosition();
    // The cross product is tested too, because a far point can overflow the torque while the force
    // itself is finite.
    if (!isFinite(f) || !isFinite(arm.cross(f))) {
        Log::warning("'{}': force too large, ignored", name());
        return;
    }
    if (continuous(mode))
        b.applyForce(f, arm);
    else
        b.applyImpulse(f, arm);
    body_->wake();
}

void Rigidbody::addTorque(const Vector3& torque, ForceMode mode) {
    if (!torque.isFinite()) {
        Log::warning("'{}': non-finite torque ignored", name());
        return;
    }
    if (!body_ || kinematic_)
        return;
    body_->refreshMass();
    btRigidBody& b = *body_->native();
    // The rotational counterpart of scaling by mass: Bullet multiplies by the inverse inertia, so
    // with moments of 2 an angular acceleration of 3 needs a torque of 6.
    const btVector3 t = massAware(mode) ? toBt(torque) : worldInertiaTimes(b, toBt(torque));
    if (!isFinite(t)) {
        Log::warning("'{}': torque too large, ignored", name());
        return;
    }
    if (continuous(mode))
        b.applyTorque(t);
    else
        b.applyTorqueImpulse(t);
    body_->wake();
}

void Rigidbody::addRelativeTorque(const Vector3& localTorque, ForceMode mode) {
    if (!localTorque.isFinite()) {
        Log::warning("'{}': non-finite torque ignored", name());
        return;
    }
    // Turned to world axes once, at the call; later rotation of the object does not redirect it.
    addTorque(transform().rotation() * localTorque, mode);
}

void Rigidbody::movePosition(const Vector3& p) {
    if (!p.isFinite()) {
        Log::warning("'{}': non-finite position ignored", name());
        return;
    }
    // Sets a target for the next step rather than moving anything now.
    if (body_)
        body_->setMovePosition(p);
}

void Rigidbody::moveRotation(const Quaternion& q) {
    if (!q.isFinite()) {
        Log::warning("'{}': non-finite rotation ignored", name());
        return;
    }
    if (body_)
        body_->setMoveRotation(q);
}

// ---- sleeping

bool Rigidbody::isSleeping() const {
    // Without a body the answer is false, so false does not prove that the body is simulated.
    return body_ && !body_->native()->isActive();
}

void Rigidbody::sleep() {
    if (!body_ || kinematic_)
        return;
    btRigidBody& b = *body_->native();
    // Velocities are cleared first, or the body would resume its old motion on waking.
    b.setLinearVelocity(btVector3(0, 0, 0));
    b.setAngularVelocity(btVector3(0, 0, 0));
    b.setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::wakeUp() {
    if (body_)
        body_->wake();
}

} // namespace kx
