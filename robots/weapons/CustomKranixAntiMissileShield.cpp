/*
 * Turns reports of enemy missiles into timed launches. Each report starts a routine of its own,
 * whose wait is worked out from nextTimeCanIntercept, and then moves that time on for the reports
 * that follow. The interceptor is created when the wait ends, and that needs a robot handed over
 * by init.
 */
#include "robots/weapons/CustomKranixAntiMissileShield.h"

#include "foundation/core/Utils.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "units/weapons/Explosion.h"
#include "units/weapons/InterceptionMissile.h"

#include <algorithm>

namespace kx {

void CustomKranixAntiMissileShield::init(Transform* bot_, float reloadTimeMin_, float reloadTimeMax_,
                                         int missileCount_, float interceptionRange) {
    bot = Handle<Transform>(bot_);
    reloadTimeMin = reloadTimeMin_;
    reloadTimeMax = reloadTimeMax_;
    missileCount = missileCount_;
    if (SphereCollider* sphere = coll.get())
        sphere->setRadius(interceptionRange);
}

void CustomKranixAntiMissileShield::handleMissile(ExplosiveTrigger& /*explosiveTrigger*/, Rigidbody& rgBody) {
    const float now = Time::timeSinceLevelLoad();
    const float delay = std::max(nextTimeCanIntercept - now, 0.0f);
    startRoutine(scheduleMissile(delay, Handle<Rigidbody>(rgBody)));
    // The new pause counts from the report, not from the launch. If nextTimeCanIntercept is 12 and
    // a report comes at 10, its launch waits 2 s; a draw of 5 then sets the time to 15, so a
    // report at 11 waits 4 s.
    nextTimeCanIntercept = now + Utils::rand(reloadTimeMin, reloadTimeMax);
}

Routine CustomKranixAntiMissileShield::scheduleMissile(float time, Handle<Rigidbody> rgBody) {
    co_await WaitForSeconds{time};
    Rigidbody* target = rgBody.get();
    // Tested after the wait because several routines can be waiting at once, and an earlier one
    // may take the last missile.
    if (target != nullptr && missileCount > 0)
        launch(*target);
}

void CustomKranixAntiMissileShield::launch(Rigidbody& target) {
    const GameObject* prefab = missilePrefab.get();
    const Transform* from = creationPoint.get();
    Transform* parent = bot.get();
    if (prefab == nullptr || from == nullptr || parent == nullptr)
        return;
    GameObject& shot = Object::instantiate(*prefab, from->position(), from->rotation(), parent);
    if (InterceptionMissile* missile = shot.getComponent<InterceptionMissile>()) {
        missile->owner = Handle<Transform>(parent);
        missile->target = Handle<Transform>(target.transform());
        if (Explosion* blast = missile->explosion.get())
            blast->owner = Handle<Transform>(parent);
    }
    // The early return above costs no missile, but a shot whose prefab lacks an
    // InterceptionMissile still does.
    --missileCount;
}

} // namespace kx
