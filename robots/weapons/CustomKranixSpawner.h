#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"
#include "robots/weapons/CustomKranixWeapon.h"

namespace kx {

class CustomKranix;
class ParticleSystem;
class Transform;

// A weapon part that launches robots: each shot builds a new robot from a copy of the record it
// holds, stands it on the launch point as a unit of its owner's team and throws it out. Its
// damage is the launch impulse given to every rigid body of the new robot, its ammunition the
// number of launches and its reload the time between two.
class CustomKranixSpawner : public CustomKranixWeapon {
public:
    // Set in the template.
    float spawnVolume = 1.0f;
    Handle<ParticleSystem> spawnFlash;
    Handle<Transform> spawnPoint; // its up axis is the launch direction
    Handle<Transform> spawnCont;  // pivot that turns the new robot into the launch point's rotation
    AudioClipRef spawnSound;

    // Sound and flash, then the launch. Always a shot, even without a robot to launch: the
    // launch and the reload are spent all the same. The target is not used.
    bool attackExtra(const Vector3& target, bool AIShooting) override;
    void initExtra(float, float, float, int, int, int, int, bool, Bot*) override {}
    void updateExtra() override {}
    void AIProcessing(const Vector3&) override {}
    void controlProcessing(const Vector3&) override {}
    bool grabbing() const override { return false; }
    bool usesAmmo() const override { return true; }

    // The robot of the last launch; null before the first or when its build failed.
    CustomKranix* lastSpawned() const;

private:
    // A new robot from a copy of the record, standing on the launch point in its rotation, out in
    // the scene; null when it cannot be built.
    CustomKranix* buildSpawn();
    // A unit of the owner's team with the owner's battle values.
    void initAsOwnersUnit(CustomKranix& spawned) const;
    // At the end of the frame the new robot wakes for battle; at the end of the next it is thrown.
    Routine activateAndApplyForce(Handle<CustomKranix> spawned);
    Routine ApplyForce(Handle<CustomKranix> spawned);

    Handle<CustomKranix> lastSpawned_;
};

} // namespace kx
