/*
 * Moves a capsule by casting it along the wanted motion, stopping short of what it meets and
 * sliding the rest along that surface, for up to four rounds. The transform is written once at the
 * end, and the flags, grounded state and velocity describe that whole move.
 */
#include "platform/physics/CharacterController.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/math/Mathf.h"

#include <algorithm>
#include <cmath>

namespace kx {

uint32_t CharacterController::move(const Vector3& motion) {
    if (!isActiveAndEnabled() || !motion.isFinite())
        return CollidedNone;
    Transform& t = transform();
    const Vector3 start = t.position();
    Vector3 position = start;
    Vector3 remaining = motion;
    const float r = std::max(radius, 1e-3f);
    // Distance from the center to each cap's center: height 2 and radius 0.5 give 0.5. A capsule
    // shorter than its caps becomes a sphere.
    const float half = std::max(0.0f, 0.5f * height - r);
    const float groundCos = std::cos(std::clamp(slopeLimit, 0.0f, 90.0f) * Mathf::Deg2Rad);
    flags_ = CollidedNone;
    // A few rounds of move-until-touch, then slide along what was touched.
    for (int round = 0; round < 4 && remaining.sqrMagnitude() > 1e-10f; ++round) {
        const Vector3 c = position + t.rotation() * center;
        const float distance = remaining.magnitude();
        const Vector3 dir = remaining / distance;
        RaycastHit hit;
        if (!Physics::capsuleCast(c + Vector3::up() * half, c - Vector3::up() * half, r, dir, hit,
                                  distance + skinWidth, layerMask, QueryTriggerInteraction::Ignore)) {
            position += remaining;
            break;
        }
        // The cast reached skinWidth further, so the gap is kept: a hit at 0.5 with a skin of 0.08
        // allows 0.42.
        const float travel = std::max(0.0f, hit.distance - skinWidth);
        position += dir * travel;
        if (hit.normal.y >= groundCos)
            flags_ |= CollidedBelow;
        else if (hit.normal.y <= -groundCos)
            flags_ |= CollidedAbove;
        else
            flags_ |= CollidedSides;
        remaining = Vector3::projectOnPlane(remaining - dir * travel, hit.normal);
    }
    t.setPosition(position);
    grounded_ = (flags_ & CollidedBelow) != 0;
    const float dt = Time::deltaTime();
    velocity_ = dt > 0.0f ? (position - start) / dt : Vector3::zero();
    return flags_;
}

} // namespace kx
