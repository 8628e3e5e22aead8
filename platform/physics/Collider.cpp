/*
 * Ties a collider's settings to its shape in the physics world. The shape is made on enable and
 * given up on disable or destruction, so setters store their value first and touch the shape only
 * if there is one; a later shape starts from the stored settings. Queries bring the shape's scale
 * up to date before asking it, and without a shape they fall back to plain answers.
 */
#include "platform/physics/Collider.h"

#include "platform/base/Log.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsShape.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>

namespace kx {

// Defined here, where PhysicsShape is a complete type, because the header only declares the class
// its unique_ptr owns.
Collider::Collider() = default;

// Settings only: the copy gets its own shape when it goes live.
Collider::Collider(const Collider& other)
    : Component(other), trigger_(other.trigger_), center_(other.center_), material_(other.material_) {}

Collider::~Collider() {
    if (shape_)
        shape_->world().removeShape(shape_);
}

void Collider::setTrigger(bool trigger) {
    if (trigger_ == trigger)
        return;
    trigger_ = trigger;
    // Between its body's compound and an object of its own.
    if (shape_)
        shape_->place(shape_->world().ownerFor(*this));
}

void Collider::setMaterial(PhysicMaterialRef material) {
    material_ = std::move(material);
    if (shape_)
        shape_->markPairsStale(); // contact points take the new values when made again
}

void Collider::setCenter(const Vector3& center) {
    if (!center.isFinite()) {
        Log::warning("'{}': non-finite collider centre ignored", name());
        return;
    }
    center_ = center;
    shapeChanged();
}

void Collider::shapeChanged() {
    if (shape_)
        shape_->rebuild();
}

// A Rigidbody without a simulated body is passed over and the search goes on upward.
Rigidbody* Collider::attachedRigidbody() const {
    for (GameObject* o = &gameObject(); o; o = o->parent())
        if (Rigidbody* rb = o->getComponent<Rigidbody>(); rb && rb->body())
            return rb;
    return nullptr;
}

// Without a shape the result is an empty box at the object's position, which leaves out center_.
Bounds Collider::bounds() const {
    if (!shape_)
        return Bounds(transform().position(), Vector3::zero());
    shape_->syncScale();
    return shape_->bounds();
}

Vector3 Collider::closestPoint(const Vector3& worldPoint) const {
    if (!shape_ || !worldPoint.isFinite())
        return worldPoint;
    shape_->syncScale();
    return shape_->closestPoint(worldPoint);
}

bool Collider::raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    const Vector3 dir = ray.direction.normalized();
    // A failed test leaves hit untouched. The last comparison also refuses a NaN distance, while
    // infinity passes and is cut below.
    if (!shape_ || !ray.origin.isFinite() || !dir.isFinite() || dir.sqrMagnitude() == 0.0f ||
        !(maxDistance > 0))
        return false;
    // Bullet works in single precision: very long rays lose their accuracy.
    shape_->syncScale();
    const float reach = std::min(maxDistance, 1e5f);
    const btVector3 from = toBt(ray.origin);
    const btVector3 to = from + toBt(dir) * reach;
    float fraction = 0.0f;
    btVector3 normal;
    if (!shape_->raycast(from, to, fraction, normal))
        return false;
    // The fraction is of the shortened ray, not of maxDistance: with an infinite maxDistance,
    // 0.001 means 100 units.
    hit.distance = fraction * reach;
    hit.point = ray.origin + dir * hit.distance;
    hit.normal = fromBt(normal.normalized());
    hit.collider = const_cast<Collider*>(this);
    hit.rigidbody = attachedRigidbody();
    hit.transform = hit.rigidbody ? &hit.rigidbody->transform() : &transform();
    return true;
}

void Collider::awake() {}

void Collider::onEnable() {
    if (!shape_)
        shape_ = PhysicsWorld::get().impl().addShape(*this);
}

void Collider::onDisable() {
    if (shape_)
        shape_->world().removeShape(shape_);
}

void Collider::onDestroy() {
    if (shape_)
        shape_->world().removeShape(shape_);
}

} // namespace kx
