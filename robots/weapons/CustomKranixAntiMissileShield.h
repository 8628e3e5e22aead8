#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Routine.h"
#include "units/weapons/AntiMissileHandler.h"

namespace kx {

class GameObject;
class SphereCollider;
class Transform;

// The robot's interceptor launcher: answers each enemy missile its detector reports with an
// interception missile, paced by a reload drawn at each report and limited by a missile count.
class CustomKranixAntiMissileShield : public AntiMissileHandler {
public:
    // Set in the template.
    Handle<GameObject> missilePrefab; // carries an InterceptionMissile
    Handle<Transform> creationPoint;
    Handle<SphereCollider> coll; // the detection sphere

    // State.
    Handle<Transform> bot; // parent, owner and explosion owner of the interceptors
    int missileCount = 0;
    float reloadTimeMin = 0.0f;
    float reloadTimeMax = 0.0f;
    float nextTimeCanIntercept = 0.0f; // scene time

    // Again on every editor change; interceptionRange is the sphere's local radius.
    void init(Transform* bot, float reloadTimeMin, float reloadTimeMax, int missileCount,
              float interceptionRange);
    // The pause runs from each report, so a report in a pause is answered when that pause ends.
    void handleMissile(ExplosiveTrigger& explosiveTrigger, Rigidbody& rgBody) override;
    // After time seconds, one interceptor at the missile if it still exists and one is left.
    Routine scheduleMissile(float time, Handle<Rigidbody> rgBody);

private:
    void launch(Rigidbody& target);
};

} // namespace kx
