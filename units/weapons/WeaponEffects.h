#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/math/Vector3.h"
#include "platform/physics/RaycastHit.h"

namespace kx {

class Bot;
class Collider;
class GameObject;
class ParticleSystem;
class TimedDestroyer;
class Transform;

// What every shot, blast and fuse does the same way: where a shot lands, which strikes count as
// hits, how a blast pushes, and how a spent missile hands its explosion and trail to its unit.
// The damage itself goes through Damage.
class WeaponEffects {
public:
    static constexpr float LOOK_AHEAD_REACH = 1000.0f;

    // Through the scene's one-shot pool; silent in a scene without one.
    static void playSound(const AudioClipRef& clip, float volume, const Vector3& position);
    // The ray a shot tests ahead with (triggers ignored): the hit distance, or the full reach.
    static float lookAhead(const Vector3& origin, const Vector3& direction, int layers, RaycastHit& hit);
    // A shot is there when the hit lies nearer than one and a half frames of flight.
    static bool arrives(float hitDistance, float speed, float dt) { return hitDistance < speed * dt * 1.5f; }

    // For the battle's statistics: a strike on the collider counts as a hit when it belongs to a
    // living unit that the shooter may hurt.
    static void countStrike(const Collider& collider, const Bot* shooter);
    static void countStrike(const Bot& victim, const Bot* shooter);

    // The unit vector from centre to point; zero when the two are 1e-5 or less apart.
    static Vector3 awayFrom(const Vector3& centre, const Vector3& point);
    // The attacker of a blast: the unit on its owner's own object, if any.
    static Bot* ownerBot(const Transform* owner);

    // A detonated missile's leftovers go to its owner (the scene root without one): the explosion
    // is switched on, the trail stops emitting and removes itself after its destroyer's delay.
    static void releaseBlast(GameObject* explosion, Transform* owner, Transform* trail,
                             ParticleSystem* trailParticles, TimedDestroyer* trailDestroyer);
};

} // namespace kx
