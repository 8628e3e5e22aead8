#pragma once

#include "platform/physics/Collider.h"

namespace kx {

// Height is end to end, caps included (never below 2 x radius). Direction: 0 = x, 1 = y, 2 = z.
class CapsuleCollider : public Collider {
public:
    float radius() const { return radius_; }
    void setRadius(float radius);
    float height() const { return height_; }
    void setHeight(float height);
    int direction() const { return direction_; }
    void setDirection(int axis);

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

} // namespace kx
