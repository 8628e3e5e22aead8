/*
 * Trigger and collision contacts both end in touch, which plays the clip through the unit and then
 * latches sounded until the next onEnable.
 */
#include "units/motion/Footstep.h"

#include "foundation/core/Layers.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "units/core/Bot.h"

namespace kx {
namespace {

bool soundsUnderFoot(int layer) {
    return layer == Layers::GROUND || layer == Layers::BLOCKS || layer == Layers::MAP_OBJECTS;
}

} // namespace

void Footstep::onEnable() {
    sounded = false;
}

void Footstep::onTriggerEnter(Collider& other) {
    touch(other);
}

void Footstep::onCollisionEnter(const Collision& collision) {
    if (collision.collider)
        touch(*collision.collider);
}

void Footstep::touch(const Collider& other) {
    Bot* owner = unit.get();
    if (sounded || other.isTrigger() || !owner)
        return;
    // A contact rejected here leaves sounded false, so a foot that first brushes the unit's own
    // leg can still sound on the ground within the same step.
    if (other.transform().isChildOf(owner->transform().root()) ||
        !soundsUnderFoot(other.gameObject().layer()))
        return;
    owner->playFootStepSound(footstepSound, volume);
    sounded = true;
}

} // namespace kx
