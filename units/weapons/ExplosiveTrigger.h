#pragma once

#include "platform/core/Component.h"

namespace kx {

class Collider;

// Base of missile fuses. After its warm-up the first solid collider entering its trigger sets it
// off; its timer, or a blast that can set off fuses, sets it off without a collider. Shields
// recognise missiles by their fuse. Kinds that override start() call this start() too.
class ExplosiveTrigger : public Component {
public:
    // Set in the template.
    float warmUp = 0.0f;             // seconds after creation before contacts count
    float selfDetonationTime = 0.0f; // seconds after creation at which it fires by itself

    // The fuse kind's own detonation; coll is the collider touched, or null.
    virtual void detonate(Collider* coll) = 0;
    // Fires the fuse without a collider, as its timer or a blast does; nothing once it has fired.
    void setOff();
    // It has been set off, or its object is on its way out.
    bool isSpent() const { return setOffDone || isPendingDestroy(); }

    void start() override;
    void onTriggerEnter(Collider& other) override;

protected:
    float timeCanTrigger = 0.0f; // scene time after which contacts count

private:
    Routine selfDetonation();

    bool setOffDone = false;
};

} // namespace kx
