#pragma once

#include "platform/core/Component.h"

namespace kx {

class ExplosiveTrigger;
class Rigidbody;

// What a unit does about an enemy missile that its anti-missile shield has noticed.
class AntiMissileHandler : public Component {
public:
    // The incoming missile's fuse and its body.
    virtual void handleMissile(ExplosiveTrigger& explosiveTrigger, Rigidbody& rgBody) = 0;
};

} // namespace kx
