#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace kx {

class HotHeadHitMaster;

// On a trigger collider of the HotHead's head: whatever enters it is handed to the hit master.
class HotHeadHitTrigger : public Component {
public:
    Handle<HotHeadHitMaster> hitMaster; // set in the template

    void onTriggerEnter(Collider& other) override;
};

} // namespace kx
