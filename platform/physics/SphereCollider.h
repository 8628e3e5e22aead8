#pragma once

#include "platform/physics/Collider.h"

namespace kx {

// Scaled by the largest of the object's world scale axes.
class SphereCollider : public Collider {
public:
    float radius() const { return radius_; }
    void setRadius(float radius);

private:
    float radius_ = 0.5f;
};

} // namespace kx
