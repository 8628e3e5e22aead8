/*
 * Filters what enters the trigger volume down to moving missiles of another team and passes each
 * one's fuse and body to the handler.
 */
#include "units/weapons/AntiMissileShield.h"

#include "foundation/core/Utils.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "units/core/Bot.h"
#include "units/weapons/AntiMissileHandler.h"
#include "units/weapons/ExplosiveTrigger.h"

namespace kx {

void AntiMissileShield::onTriggerEnter(Collider& other) {
    auto* fuse = other.gameObject().getComponent<ExplosiveTrigger>();
    Rigidbody* body = other.attachedRigidbody();
    if (!fuse || !body || !(body->velocity().sqrMagnitude() > 0.0f))
        return;
    // The launcher is looked up from the collider's own transform; a missile with no unit to be
    // found there is ignored.
    const Bot* launcher = Utils::getBotScript(other.transform());
    if (!launcher || launcher->team == team)
        return;
    if (AntiMissileHandler* handler = antiMissileHandler.get())
        handler->handleMissile(*fuse, *body);
}

} // namespace kx
