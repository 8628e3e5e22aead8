#pragma once

#include "units/weapons/PoweredMissile.h"

namespace kx {

// A homing missile: aims straight at its target. With the target gone it flies on along the
// directioner's last orientation.
class GuidedMissile : public PoweredMissile {
protected:
    void aim(Rigidbody& body) override;
};

} // namespace kx
