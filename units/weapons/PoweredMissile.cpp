/*
 * Holds a missile's thrust back until the engine delay is over, then aims and pushes it at each
 * physics step; the active flag links the two phases.
 */
#include "units/weapons/PoweredMissile.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"

namespace kx {

void PoweredMissile::start() {
    startRoutine(startEngine());
}

Routine PoweredMissile::startEngine() {
    co_await WaitForSeconds{startTime};
    active = true;
    // Set only now, so the coasting phase runs with the drag the body already had.
    if (Rigidbody* body = rgBody.get())
        body->setDrag(drag);
    if (GameObject* exhaust = jetStream.get())
        exhaust->setActive(true);
    if (AudioSource* audio = jetAudio.get())
        audio->play();
}

void PoweredMissile::fixedUpdate() {
    Rigidbody* body = rgBody.get();
    if (!active || !body)
        return;
    aim(*body);
    // The thrust follows the body's forward, not the directioner's.
    body->addForce(body->transform().forward() * force, ForceMode::Force);
}

} // namespace kx
