#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace kx {

class AntiMissileHandler;

// A trigger volume around a unit that hands every moving enemy missile entering it to the unit's
// handler, each time it enters. A missile is a fuse on a collider of a moving body, and belongs to
// the unit it was launched under.
class AntiMissileShield : public Component {
public:
    int team = 0;                                  // set by the owning unit
    Handle<AntiMissileHandler> antiMissileHandler; // set in the template

    void onTriggerEnter(Collider& other) override;
};

} // namespace kx
