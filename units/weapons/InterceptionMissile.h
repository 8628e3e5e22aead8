#pragma once

#include "platform/math/Vector3.h"
#include "units/weapons/PoweredMissile.h"

namespace kx {

// A defensive missile: aims at a point on the incoming missile's path, half the distance ahead of
// it when met head-on, at it when abeam, and behind it when chasing.
class InterceptionMissile : public PoweredMissile {
public:
    // The aim point for a missile at position against a target at targetPosition heading along
    // targetForward (unit length).
    static Vector3 aimPoint(const Vector3& position, const Vector3& targetPosition,
                            const Vector3& targetForward);

protected:
    void aim(Rigidbody& body) override;
};

} // namespace kx
