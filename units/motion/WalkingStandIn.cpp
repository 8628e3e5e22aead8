/*
 * Each physics step looks up the current legs state in gaits and turns its speed into a push or a
 * brake on the unit's main body. A missing piece or a kinematic body ends the step with no force
 * at all.
 */
#include "units/motion/WalkingStandIn.h"

#include "foundation/core/Utils.h"
#include "platform/animation/Animator.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "units/core/Bot.h"

#include <cmath>

namespace kx {

float WalkingStandIn::gaitSpeed() const {
    const Animator* animator = legs.get();
    if (!animator)
        return 0.0f;
    const std::string current = animator->currentStateName(0);
    // The first matching entry wins, so a duplicate state further down has no effect.
    for (const Gait& gait : gaits)
        if (gait.state == current)
            return gait.speed;
    return 0.0f;
}

void WalkingStandIn::fixedUpdate() {
    const Bot* walker = unit.get();
    Rigidbody* body = walker ? walker->mainRgBody.get() : nullptr;
    const Transform* target = walker ? walker->motionTarget.get() : nullptr;
    Transform* ahead = heading.get();
    if (!body || !target || !ahead || !legs || body->isKinematic())
        return;
    const float speed = gaitSpeed();
    const Vector3 here = body->transform().position();
    if (speed != 0.0f) {
        // Level with the body: the push moves it over the ground, not into it.
        Vector3 goal{target->position().x, here.y, target->position().z};
        // Mirrors the goal through the body: at x 10 with the target at x 13 the goal becomes x 7,
        // and the push then uses the positive speed.
        if (speed < 0.0f)
            goal = here + (here - goal);
        Utils::pushRigidBodyAtSpeed(*body, *ahead, goal, std::fabs(speed), slowDistance, sidewaysForce,
                                    forwardForce);
        return;
    }
    // The brake fades as the body slows: 4 m/s at a rate of 2 gives 8 m/s², whatever the mass.
    body->addForce(-Utils::convToHoz(body->velocity()) * brakeRate, ForceMode::Acceleration);
}

} // namespace kx
