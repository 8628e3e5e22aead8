/*
 * Launches a robot in stages spread over several frames. attackExtra builds it, places it and
 * gives it the owner's values in one call; a first routine then wakes it, and a second one throws
 * it. Between the stages the robot is held only by a handle, so if it is destroyed in the meantime
 * the sequence simply ends.
 */
#include "robots/weapons/CustomKranixSpawner.h"

#include "foundation/core/Utils.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/Rigidbody.h"
#include "robots/core/CustomKranix.h"
#include "robots/files/CustomKranixManager.h"
#include "robots/files/CustomKranixRecord.h"
#include "units/weapons/WeaponEffects.h"

namespace kx {

bool CustomKranixSpawner::attackExtra(const Vector3&, bool) {
    const Transform* point = spawnPoint.get();
    WeaponEffects::playSound(spawnSound, spawnVolume, point ? point->position() : transform().position());
    if (ParticleSystem* flash = spawnFlash.get())
        flash->play();
    // Returns before lastSpawned_ is touched, so after a launch without a record lastSpawned still
    // answers with the earlier robot.
    if (!spawnCustomKranixRecord)
        return true;
    CustomKranix* spawned = buildSpawn();
    lastSpawned_ = Handle<CustomKranix>(spawned);
    if (spawned) {
        initAsOwnersUnit(*spawned);
        startRoutine(activateAndApplyForce(Handle<CustomKranix>(spawned)));
    }
    return true;
}

CustomKranix* CustomKranixSpawner::buildSpawn() {
    Transform* point = spawnPoint.get();
    Transform* pivot = spawnCont.get();
    // Checked before anything is built, so a missing point or pivot leaves no half-placed robot in
    // the scene.
    if (!point || !pivot)
        return nullptr;
    // Every launch its own copy, so no two robots share an AI program or a sound list.
    GameObject* object = CustomKranixManager::createCustomKranix(Utils::getClone(spawnCustomKranixRecord));
    CustomKranix* spawned = object ? object->getComponent<CustomKranix>() : nullptr;
    if (!spawned)
        return nullptr;
    Transform& body = spawned->transform();
    // Stand it on the point as if the point faced up, then turn the pivot into the point's
    // rotation so the robot turns with it.
    pivot->setRotation(Quaternion::identity());
    body.setParent(pivot, true);
    // The offset is added along world up while the pivot is unturned, and the turn below swings it
    // onto the point's up axis. With the pivot at the point, a heightOffset of 2 and a point
    // tipped on its side, the robot ends 2 units to the side instead of 2 above.
    body.setPosition(point->position() + Vector3::up() * spawned->heightOffset);
    body.setRotation(Quaternion::identity());
    pivot->setRotation(point->rotation());
    // Detached last, because the turn reaches the robot only while it is the pivot's child.
    body.setParent(nullptr, true);
    return spawned;
}

void CustomKranixSpawner::initAsOwnersUnit(CustomKranix& spawned) const {
    const Bot* owner = getBot();
    // Without an owner the robot keeps the values it was built with, and is still woken and
    // thrown.
    if (!owner)
        return;
    spawned.init(spawned.getPrefabIndex(), owner->getTeam(), owner->getDamageMultiplier(),
                 owner->getHealthMultiplier(), owner->getShootingRange(), owner->getVision(),
                 owner->getShootingDeviation(), 0.0f, 0.0f, owner->getAIMode());
}

Routine CustomKranixSpawner::activateAndApplyForce(Handle<CustomKranix> spawned) {
    co_await WaitForEndOfFrame{};
    if (CustomKranix* robot = spawned.get()) {
        robot->activateForBattleImmediate();
        // Started only after the activation, so the robot is not thrown before it is awake.
        startRoutine(ApplyForce(spawned));
    }
}

Routine CustomKranixSpawner::ApplyForce(Handle<CustomKranix> spawned) {
    co_await WaitForEndOfFrame{};
    CustomKranix* robot = spawned.get();
    const Transform* point = spawnPoint.get();
    if (!robot || !point)
        co_return;
    // Each body gets the full impulse, not a share: a damage of 50 on a robot with 4 live bodies
    // adds up to 200. An impulse changes speed in inverse proportion to mass, so light bodies
    // leave faster than heavy ones.
    const Vector3 impulse = point->up() * damage;
    for (const Handle<Rigidbody>& handle : robot->rgBodies)
        if (Rigidbody* body = handle.get())
            body->addForce(impulse, ForceMode::Impulse);
}

CustomKranix* CustomKranixSpawner::lastSpawned() const {
    return lastSpawned_.get();
}

} // namespace kx
