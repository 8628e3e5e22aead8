#pragma once

#include "platform/physics/Collider.h"

namespace kx {

class BoxCollider : public Collider {
public:
    Vector3 size() const { return size_; } // local, before the object's scale
    void setSize(const Vector3& size);

private:
    Vector3 size_ = Vector3::one();
};

} // namespace kx
