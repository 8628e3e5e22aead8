#pragma once

#include "platform/core/Handle.h"
#include "units/weapons/AntiMissileHandler.h"

namespace kx {

class GameObject;
class Transform;

// The Berserker's answer to an enemy missile in its shield: an interceptor from launch point 1,
// else from point 2, each point at most once every 2 s and five times in the unit's life.
class BerserkerAntiMissileHandler : public AntiMissileHandler {
public:
    static constexpr float POINT_RELOAD = 2.0f;
    static constexpr int MISSILES_PER_POINT = 5;

    // Set in the template.
    Handle<Transform> berserker; // the unit's root: parent and owner of the interceptors
    Handle<Transform> creationPoint1;
    Handle<Transform> creationPoint2;
    Handle<GameObject> missilePrefab; // carries an InterceptionMissile

    // State.
    float nextTimeForPoint1 = 0.0f; // scene time
    float nextTimeForPoint2 = 0.0f;
    int count1 = MISSILES_PER_POINT;
    int count2 = MISSILES_PER_POINT;

    void handleMissile(ExplosiveTrigger& explosiveTrigger, Rigidbody& rgBody) override;

private:
    // False, and nothing spent, when there is nothing to launch or no unit to launch it from.
    bool launch(const Handle<Transform>& point, Rigidbody& target);
};

} // namespace kx
