#pragma once

#include "platform/core/Handle.h"
#include "units/core/BotComponent.h"

#include <vector>

namespace kx {

class GameObject;
class HotHeadHitTrigger;

// The HotHead's head: a part with its own health that falls off when it dies, taking the head's
// hit triggers with it.
class HotHeadBotComponent : public BotComponent {
public:
    // Set in the template.
    Handle<GameObject> botComponent; // the head
    float newRgBodyMass = 0.0f;      // of the fallen head
    std::vector<Handle<HotHeadHitTrigger>> hitTriggers;

    void killExtra() override;
};

} // namespace kx
