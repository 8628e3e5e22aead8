/*
 * Each physics step shifts the body's vertical speed through a short history, and a collision
 * reads that history because the impact may already have cut the current velocity.
 */
#include "units/motion/LandingSound.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "units/core/Bot.h"

#include <algorithm>

namespace kx {

void LandingSound::fixedUpdate() {
    speed1 = speed2;
    speed2 = speed3;
    if (const Rigidbody* body = rgBody.get())
        speed3 = body->velocity().y;
}

void LandingSound::onCollisionEnter(const Collision& collision) {
    const Bot* owner = unit.get();
    if (!collision.collider ||
        (owner && collision.collider->transform().isChildOf(owner->transform().root())))
        return;
    // Starting from 0 ignores upward speeds. With minSpeed at -3, speeds of -1, -4 and 0 give -4
    // and sound, while a fastest fall of -2 stays silent.
    const float fastestFall = std::min({0.0f, speed1, speed2, speed3});
    const float now = Time::timeSinceLevelLoad();
    if (fastestFall >= minSpeed || now <= nextTime)
        return;
    nextTime = now + SOUND_GAP;
    AudioSource::playClipAtPoint(sound, transform().position(), volume);
}

} // namespace kx
