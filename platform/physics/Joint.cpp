/*
 * Holds the settings shared by the joint types and ties the native constraint's life to the
 * component being enabled. Setters refuse bad values with a warning and keep the old ones. Changes
 * then reach the native joint as marks: rebuild for anchors, axis and connected body, reattach for
 * collision between the bodies, configure for limits and drives. While the joint is disabled there
 * is no native object, so values are just stored.
 */
#include "platform/physics/Joint.h"

#include "platform/base/Log.h"
#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsJoint.h"
#include "platform/physics/Rigidbody.h"

#include <cmath>

namespace kx {

Joint::Joint() = default;

// Settings only: the copy makes its own constraint when it goes live.
Joint::Joint(const Joint& other)
    : Component(other), connectedBody_(other.connectedBody_), anchor_(other.anchor_), axis_(other.axis_),
      connectedAnchor_(other.connectedAnchor_), autoConnectedAnchor_(other.autoConnectedAnchor_),
      breakForce_(other.breakForce_), breakTorque_(other.breakTorque_),
      enableCollision_(other.enableCollision_), destroyWithConnectedBody_(other.destroyWithConnectedBody_) {}

Joint::~Joint() = default;

bool Joint::accept(bool ok, const char* what) const {
    if (!ok)
        Log::warning("joint on '{}': {} refused", gameObject().name(), what);
    return ok;
}

void Joint::setConnectedBody(Rigidbody* body) {
    if (connectedBody_.get() == body)
        return;
    connectedBody_ = body;
    settingsChanged();
}

void Joint::setAnchor(const Vector3& local) {
    if (!accept(local.isFinite(), "non-finite anchor"))
        return;
    anchor_ = local;
    settingsChanged();
}

void Joint::setAxis(const Vector3& local) {
    // A finite axis can still be too short to normalize, so the normalized length is tested and
    // not the raw one.
    if (!accept(local.isFinite() && local.normalized().sqrMagnitude() > 0.0f, "zero or non-finite axis"))
        return;
    axis_ = local;
    settingsChanged();
}

void Joint::setAutoConfigureConnectedAnchor(bool on) {
    autoConnectedAnchor_ = on;
    settingsChanged();
}

void Joint::setConnectedAnchor(const Vector3& anchor) {
    if (!accept(anchor.isFinite(), "non-finite connected anchor"))
        return;
    connectedAnchor_ = anchor;
    settingsChanged();
}

void Joint::setBreakForce(float force) {
    // Written as >= so that NaN is refused too; infinity passes.
    if (!accept(force >= 0.0f, "negative or NaN break force"))
        return;
    breakForce_ = force;
}

void Joint::setBreakTorque(float torque) {
    if (!accept(torque >= 0.0f, "negative or NaN break torque"))
        return;
    breakTorque_ = torque;
}

void Joint::setEnableCollision(bool on) {
    if (enableCollision_ == on)
        return;
    enableCollision_ = on;
    if (native_)
        native_->markReattach();
}

// The constraint waits for the first step: the own body may go live later in the same call.
void Joint::awake() {}

void Joint::onEnable() {
    native_ = std::make_unique<PhysicsJoint>(*this);
    PhysicsJoint::enlist(*this);
}

void Joint::onDisable() {
    // onDestroy() also comes through here, perhaps after the joint was already disabled, so a
    // second call must do nothing.
    if (!native_)
        return;
    // Delisted first, while the native object still exists.
    PhysicsJoint::delist(*this);
    native_.reset();
}

void Joint::onDestroy() {
    onDisable();
}

void Joint::settingsChanged() {
    if (native_)
        native_->markRebuild();
}

// Lighter than settingsChanged(): the constraint is configured again without a rebuild, and woken
// so that the change takes effect on resting bodies.
void Joint::configChanged() {
    if (!native_)
        return;
    native_->markConfigure();
    native_->wake();
}

// Locks every degree of freedom, which is all a fixed joint needs; HingeJoint calls this first and
// then opens its axis. The loop relies on the Dof values running without gaps from LinearX to
// AngularZ.
void Joint::configure(PhysicsJoint& native) const {
    for (int dof = PhysicsJoint::LinearX; dof <= PhysicsJoint::AngularZ; ++dof)
        native.lock(static_cast<PhysicsJoint::Dof>(dof));
}

} // namespace kx
