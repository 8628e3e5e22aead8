/*
 * Answers a missile reported to it by spawning an interceptor at one of two points, each with its
 * own reload time and remaining count, which change only after a launch succeeds.
 */
#include "units/presets/BerserkerAntiMissileHandler.h"

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "units/weapons/Explosion.h"
#include "units/weapons/InterceptionMissile.h"

namespace kx {

void BerserkerAntiMissileHandler::handleMissile(ExplosiveTrigger& /*explosiveTrigger*/, Rigidbody& rgBody) {
    const float now = Time::timeSinceLevelLoad();
    // Point 2 gets its turn only while point 1 is reloading or empty: with calls at 10.0, 10.5 and
    // 11.0 s, the first two launch and the third does nothing.
    if (now > nextTimeForPoint1 && count1 > 0) {
        if (launch(creationPoint1, rgBody)) {
            nextTimeForPoint1 = now + POINT_RELOAD;
            --count1;
        }
    } else if (now > nextTimeForPoint2 && count2 > 0) {
        if (launch(creationPoint2, rgBody)) {
            nextTimeForPoint2 = now + POINT_RELOAD;
            --count2;
        }
    }
}

bool BerserkerAntiMissileHandler::launch(const Handle<Transform>& point, Rigidbody& target) {
    const GameObject* prefab = missilePrefab.get();
    Transform* from = point.get();
    Transform* unit = berserker.get();
    if (!prefab || !from || !unit)
        return false;
    GameObject& shot = Object::instantiate(*prefab, from->position(), from->rotation(), unit);
    if (InterceptionMissile* missile = shot.getComponent<InterceptionMissile>()) {
        missile->owner = Handle<Transform>(unit);
        missile->target = Handle<Transform>(target.transform());
        if (Explosion* blast = missile->explosion.get())
            blast->owner = Handle<Transform>(unit);
    }
    // A prefab without an InterceptionMissile still counts as launched and costs a round.
    return true;
}

} // namespace kx
