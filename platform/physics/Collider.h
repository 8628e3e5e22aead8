#pragma once

#include "platform/core/Component.h"
#include "platform/math/Bounds.h"
#include "platform/math/Vector3.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/physics/RaycastHit.h"

#include <memory>

namespace kx {

class PhysicsShape;
class Rigidbody;

// Base of every collider. A collider belongs to the nearest Rigidbody on its object or above it;
// without one it is static. A trigger reports overlaps instead of colliding. Its layer is its
// object's layer.
class Collider : public Component {
public:
    static constexpr bool isCollider = true;

    Collider();
    Collider(const Collider& other);
    ~Collider() override;

    bool isTrigger() const { return trigger_; }
    void setTrigger(bool trigger);
    const PhysicMaterialRef& material() const { return material_; }
    void setMaterial(PhysicMaterialRef material);
    Vector3 center() const { return center_; } // local
    void setCenter(const Vector3& center);

    Rigidbody* attachedRigidbody() const;
    Bounds bounds() const; // world, axis-aligned
    // The point of the collider nearest to worldPoint (the point itself when inside).
    Vector3 closestPoint(const Vector3& worldPoint) const;
    bool raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    // Engine side: the simulation state, null while not simulated.
    PhysicsShape* shape() const { return shape_.get(); }

protected:
    // Subclasses call this when their size changes.
    void shapeChanged();

private:
    friend class PhysicsWorld;

    bool trigger_ = false;
    Vector3 center_;
    PhysicMaterialRef material_;
    std::unique_ptr<PhysicsShape> shape_;
};

} // namespace kx
