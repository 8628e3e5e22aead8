#pragma once

#include "platform/core/Handle.h"
#include "robots/weapons/CustomKranixWeapon.h"

#include <vector>

namespace kx {

class Joint;
class Rigidbody;

// Base of the jointed melee weapons, which bring their own rigid bodies and joints into the robot.
class CustomKranixMeleeWeapon : public CustomKranixWeapon {
public:
    // Set in the template.
    std::vector<Handle<Rigidbody>> rgBodies;
    std::vector<Handle<Joint>> joints;

    // The weapon's bodies and joints join the robot's (so they fall apart and die with it), then
    // the kind's own set-up, which has no use for self-aim.
    void initExtra(float damage, float reloadTimeMin, float reloadTimeMax, int weaponSlot, int ammoCount,
                   int mass, int shootingRange, bool selfAim, Bot* bot) final;
    virtual void initExtraExtra(float damage, float reloadTimeMin, float reloadTimeMax, int weaponSlot,
                                int ammoCount, int mass, int shootingRange, Bot* bot) = 0;

    // When the robot is activated for battle: the bodies start moving.
    void activateRgBodies();
    bool usesAmmo() const override { return false; }
};

} // namespace kx
