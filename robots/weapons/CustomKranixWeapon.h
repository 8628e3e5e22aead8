#pragma once

#include "platform/core/Handle.h"
#include "platform/math/Vector3.h"
#include "robots/parts/CustomKranixBodyComponent.h"

#include <memory>
#include <utility>
#include <vector>

namespace kx {

class Bot;
class CustomKranixRecord;
class Transform;

// Every weapon part: a body part in one of the robot's five weapon slots, with the values the
// weapons menu edits and the robot file stores. Each kind gives them its own meaning.
//
// The base owns what all kinds share: the attack gate (enabled, ammunition, reload, range, then
// the kind's attackExtra), the reload timer shown on the reload bars, and the nearest-enemy scan
// of the kinds that aim by themselves. The robot drives the kinds through the virtual operations.
class CustomKranixWeapon : public CustomKranixBodyComponent {
public:
    // Enemies this far from the weapon or farther are never its nearest.
    static constexpr float NEAREST_ENEMY_MAX_SQR_DIST = 1000000.0f;
    static constexpr float SCAN_INTERVAL_MIN = 0.5f;
    static constexpr float SCAN_INTERVAL_MAX = 1.0f;

    std::vector<Handle<Transform>> reloadBars; // set in the template; their height shows the reload
    int weaponSlot = 0;                        // 0 to 4 for slots 1 to 5; anything else puts it in no slot
    float damage = 0.0f;
    float reloadTimeMin = 0.0f;
    float reloadTimeMax = 0.0f;
    int ammoCount = 0;
    int mass = 0;
    int shootingRange = 0;
    bool selfAim = false;
    std::shared_ptr<CustomKranixRecord> spawnCustomKranixRecord; // spawners only

    // State.
    float nextTimeCanAttack = 0.0f; // scene time at which the reload ends
    Handle<Bot> bot;                // the robot that carries the weapon
    float actualReloadTime = 0.0f;  // length of the current reload
    bool weaponEnabled = false;     // follows the component's enabled-and-active state
    Handle<Bot> nearestBot;         // the last scan's answer
    float nextTimeToScanForNearestEnemy = 0.0f;

    // From the robot builder, the part placement tool and copyProps.
    void init(float damage, float reloadTimeMin, float reloadTimeMax, int weaponSlot, int ammoCount, int mass,
              int shootingRange, bool selfAim, std::shared_ptr<CustomKranixRecord> spawnCustomKranixRecord,
              Bot* bot);
    // The attack gate: true when the shot was fired, which spends one round and starts a reload.
    // AIShooting is true when the robot's AI fires and false under direct control.
    bool attack(const Vector3& target, bool AIShooting);
    // At most once every 0.5 to 1 s, remembers getNearestEnemy().
    void scanForNearestEnemy();
    // The living known enemy whose first aim point is nearest the weapon; null when none is
    // nearer than 1000 units. Of two at the same distance the one listed first wins.
    Bot* getNearestEnemy() const;

    // Weapons always keep their colliders in battle.
    void startExtra() override;
    // Another weapon's values, its robot and spawn record included; anything else gives nothing.
    void copyProps(CustomKranixComponent& other) override;

    virtual int effectiveShootingRange() const { return shootingRange; }
    virtual void activateForBattle() {}
    // Every frame of the robot's AI, with the AI's hit target.
    virtual void AIProcessing(const Vector3& target) = 0;
    // Every frame of direct control, with the aimed world point.
    virtual void controlProcessing(const Vector3& target) = 0;
    virtual bool grabbing() const = 0;
    virtual bool usesAmmo() const = 0;
    // One shot at target; true when it happened.
    virtual bool attackExtra(const Vector3& target, bool AIShooting) = 0;
    // Per-frame work of the kind, after the reload bars.
    virtual void updateExtra() = 0;
    virtual void initExtra(float damage, float reloadTimeMin, float reloadTimeMax, int weaponSlot,
                           int ammoCount, int mass, int shootingRange, bool selfAim, Bot* bot) = 0;

    void update() final;
    void onEnable() override { weaponEnabled = true; }
    void onDisable() override { weaponEnabled = false; }

    float getDamage() const { return damage; }
    void setDamage(float value) { damage = value; }
    float getReloadTimeMin() const { return reloadTimeMin; }
    void setReloadTimeMin(float value) { reloadTimeMin = value; }
    float getReloadTimeMax() const { return reloadTimeMax; }
    void setReloadTimeMax(float value) { reloadTimeMax = value; }
    int getWeaponSlot() const { return weaponSlot; }
    void setWeaponSlot(int value) { weaponSlot = value; }
    int getAmmoCount() const { return ammoCount; }
    void setAmmoCount(int value) { ammoCount = value; }
    int getMass() const { return mass; }
    void setMass(int value) { mass = value; }
    int getShootingRange() const { return shootingRange; }
    void setShootingRange(int value) { shootingRange = value; }
    bool getSelfAim() const { return selfAim; }
    void setSelfAim(bool value) { selfAim = value; }
    const std::shared_ptr<CustomKranixRecord>& getSpawnCustomKranixRecord() const {
        return spawnCustomKranixRecord;
    }
    void setSpawnCustomKranixRecord(std::shared_ptr<CustomKranixRecord> record) {
        spawnCustomKranixRecord = std::move(record);
    }
    Bot* getBot() const;

private:
    // How much of the current reload has passed, 0 to 1; 1 when none is running.
    float reloadProgress(float now) const;
    void showReload(float now);
    void spendRound();
};

} // namespace kx
