#pragma once

#include "platform/core/Handle.h"
#include "units/core/BotComponent.h"

namespace kx {

class GameObject;

// A part with no rigid body of its own (it rides on a limb): at death its visible object gets a
// body and drops under the unit's root.
class NoRgBodyBotComponent : public BotComponent {
public:
    Handle<GameObject> botComponent; // the part's visible object
    float newRgBodyMass = 0.0f;

    void killExtra() override;
    // The part kind's own step of death, after the drop.
    virtual void killExtraExtra() {}
};

} // namespace kx
