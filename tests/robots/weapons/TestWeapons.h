#pragma once

#include "robots/weapons/CustomKranixMeleeWeapon.h"
#include "robots/weapons/CustomKranixWeapon.h"

#include <optional>
#include <vector>

namespace kx::test {

// What a kind's own initialisation was handed.
struct InitValues {
    float damage = 0.0f;
    float reloadTimeMin = 0.0f;
    float reloadTimeMax = 0.0f;
    int weaponSlot = 0;
    int ammoCount = 0;
    int mass = 0;
    int shootingRange = 0;
    std::optional<bool> selfAim; // none where the base does not pass it on
    Bot* bot = nullptr;

    // Compares member by member: floats exactly, bot by address. A selfAim of none is unequal to
    // false, so an expected value has to say whether the flag was passed on at all.
    bool operator==(const InitValues&) const = default;
};

// A weapon kind that fires when told to and records what the base hands it.
class TestWeapon : public CustomKranixWeapon {
public:
    // Set before the attack; the call is counted and recorded whichever answer is given.
    bool answer = true;      // what attackExtra returns
    bool ammoLimited = true; // what usesAmmo returns
    int attacks = 0;         // attackExtra calls
    int updates = 0;
    // This and lastAIShooting hold the latest attackExtra call only, and mean nothing while
    // attacks is 0.
    Vector3 lastTarget;
    bool lastAIShooting = false;
    std::vector<InitValues> inits;

    void AIProcessing(const Vector3&) override {}
    void controlProcessing(const Vector3&) override {}
    bool grabbing() const override { return false; }
    bool usesAmmo() const override { return ammoLimited; }
    bool attackExtra(const Vector3& target, bool AIShooting) override {
        ++attacks;
        lastTarget = target;
        lastAIShooting = AIShooting;
        return answer;
    }
    void updateExtra() override { ++updates; }
    void initExtra(float damage_, float reloadTimeMin_, float reloadTimeMax_, int weaponSlot_, int ammoCount_,
                   int mass_, int shootingRange_, bool selfAim_, Bot* bot_) override {
        // Designated initialisers must follow the order in which InitValues declares its members,
        // so reordering that struct means changing this list and the one in TestMeleeWeapon.
        inits.push_back({.damage = damage_,
                         .reloadTimeMin = reloadTimeMin_,
                         .reloadTimeMax = reloadTimeMax_,
                         .weaponSlot = weaponSlot_,
                         .ammoCount = ammoCount_,
                         .mass = mass_,
                         .shootingRange = shootingRange_,
                         .selfAim = selfAim_,
                         .bot = bot_});
    }
};

// A jointed melee kind that records its own initialisation.
class TestMeleeWeapon : public CustomKranixMeleeWeapon {
public:
    // One entry for each initExtraExtra call, oldest first.
    std::vector<InitValues> inits;

    void AIProcessing(const Vector3&) override {}
    void controlProcessing(const Vector3&) override {}
    bool grabbing() const override { return false; }
    // Accepts every attack and records nothing; only initialisation is observed on this kind.
    bool attackExtra(const Vector3&, bool) override { return true; }
    void updateExtra() override {}
    // This hook has no self-aim parameter, so the entry stores none rather than false, which would
    // look like a value the base had handed over.
    void initExtraExtra(float damage_, float reloadTimeMin_, float reloadTimeMax_, int weaponSlot_,
                        int ammoCount_, int mass_, int shootingRange_, Bot* bot_) override {
        inits.push_back({.damage = damage_,
                         .reloadTimeMin = reloadTimeMin_,
                         .reloadTimeMax = reloadTimeMax_,
                         .weaponSlot = weaponSlot_,
                         .ammoCount = ammoCount_,
                         .mass = mass_,
                         .shootingRange = shootingRange_,
                         .selfAim = std::nullopt,
                         .bot = bot_});
    }
};

} // namespace kx::test
