#pragma once

#include "platform/core/Handle.h"
#include "robots/weapons/CustomKranixWeapon.h"

namespace kx {

class AntiMissileShield;
class CustomKranixAntiMissileShield;

// The anti-missile launcher part: a weapon that never attacks. Its detector reports enemy
// missiles within the shooting range to its launcher, which spends the ammunition on interceptors.
class CustomKranixAntiMissileShieldWeapon : public CustomKranixWeapon {
public:
    // Set in the template.
    Handle<CustomKranixAntiMissileShield> missileShield;
    Handle<AntiMissileShield> missileDetector;

    // Arms the launcher; the sphere's radius is divided by the part's scale so that its world
    // radius is the shooting range.
    void initExtra(float damage, float reloadTimeMin, float reloadTimeMax, int weaponSlot, int ammoCount,
                   int mass, int shootingRange, bool selfAim, Bot* bot) override;
    // The detector reports only missiles of other teams than the robot's.
    void activateForBattle() override;

    bool attackExtra(const Vector3& /*target*/, bool /*AIShooting*/) override { return false; }
    void updateExtra() override {}
    void AIProcessing(const Vector3& /*target*/) override {}
    void controlProcessing(const Vector3& /*target*/) override {}
    bool grabbing() const override { return false; }
    bool usesAmmo() const override { return true; }
};

} // namespace kx
