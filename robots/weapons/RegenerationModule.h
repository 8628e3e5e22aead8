#pragma once

#include "platform/core/Handle.h"
#include "robots/weapons/CustomKranixWeapon.h"

namespace kx {

class Animator;
class BotComponent;

// The regeneration module's animator states; the templates that carry a module build them.
struct RegenerationModuleAnim {
    static constexpr const char* GLOW = "Glow";
    static constexpr const char* INIT = "Init";
};

// A weapon part that fires nothing: every frame it heals the damageable part it is mounted on,
// or the robot when it sits on no such part, until its store of health is used up. Its damage is
// the healing per second and its mass the whole store.
class RegenerationModule : public CustomKranixWeapon {
public:
    Handle<Animator> anim; // set in the template
    Handle<BotComponent> botComponent;
    float healthRegenPerSecond = 0.0f;
    float healthStore = 0.0f;

    // Takes the rate and the store from the weapon values and finds the nearest damageable part
    // above the module (its own object is not searched).
    void initExtra(float damage, float reloadTimeMin, float reloadTimeMax, int weaponSlot, int ammoCount,
                   int mass, int shootingRange, bool selfAim, Bot* bot) override;
    // Heals while the target lives, is short of full health and the store lasts. The ratio is
    // tested before the health is added, so the last frame may lift it a little past full.
    void updateExtra() override;
    // Never a shot: the attack gate spends no ammunition and starts no reload.
    bool attackExtra(const Vector3&, bool) override { return false; }
    void AIProcessing(const Vector3&) override {}
    void controlProcessing(const Vector3&) override {}
    bool grabbing() const override { return false; }
    bool usesAmmo() const override { return false; }

private:
    // One frame of healing on target (a robot or one of its parts); false when it gave nothing.
    template <typename Target>
    bool heal(Target& target);
    void playAnim(const char* state);
};

} // namespace kx
