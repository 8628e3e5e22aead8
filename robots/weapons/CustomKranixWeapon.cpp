#include "robots/weapons/CustomKranixWeapon.h"

#include "foundation/core/Utils.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "units/core/Bot.h"
#include "units/core/PresetBot.h"
#include "units/perception/EnemyDetector.h"

#include <algorithm>
#include <limits>

namespace kx {
namespace {

float now() {
    return Time::timeSinceLevelLoad();
}

} // namespace

Bot* CustomKranixWeapon::getBot() const {
    return bot.get();
}

void CustomKranixWeapon::init(float damage_, float reloadTimeMin_, float reloadTimeMax_, int weaponSlot_,
                              int ammoCount_, int mass_, int shootingRange_, bool selfAim_,
                              std::shared_ptr<CustomKranixRecord> spawnCustomKranixRecord_, Bot* bot_) {
    damage = damage_;
    reloadTimeMin = reloadTimeMin_;
    reloadTimeMax = reloadTimeMax_;
    weaponSlot = weaponSlot_;
    ammoCount = ammoCount_;
    mass = mass_;
    bot = Handle<Bot>(bot_);
    spawnCustomKranixRecord = std::move(spawnCustomKranixRecord_);
    shootingRange = shootingRange_;
    selfAim = selfAim_;
    actualReloadTime = reloadTimeMin;
    // The robot colours its team through its list, so the weapon's setter must be on it.
    if (teamColourSetter && bot_ != nullptr)
        bot_->teamColourSetters.push_back(teamColourSetter);
    initExtra(damage, reloadTimeMin, reloadTimeMax, weaponSlot, ammoCount, mass, shootingRange, selfAim,
              bot_);
}

bool CustomKranixWeapon::attack(const Vector3& target, bool AIShooting) {
    if (!weaponEnabled || (usesAmmo() && ammoCount <= 0))
        return false;
    const float time = now();
    if (!(time > nextTimeCanAttack))
        return false;
    if (!(Vector3::distance(transform().position(), target) < static_cast<float>(effectiveShootingRange())))
        return false;
    if (!attackExtra(target, AIShooting))
        return false;
    actualReloadTime = Utils::rand(reloadTimeMin, reloadTimeMax);
    spendRound();
    nextTimeCanAttack = time + actualReloadTime;
    return true;
}

void CustomKranixWeapon::spendRound() {
    // Kinds without ammunition count down forever; a count read from a file may already sit at
    // the bottom, where one more would wrap around.
    if (ammoCount > std::numeric_limits<int>::min())
        --ammoCount;
}

void CustomKranixWeapon::scanForNearestEnemy() {
    const float time = now();
    if (!(time > nextTimeToScanForNearestEnemy))
        return;
    nextTimeToScanForNearestEnemy = time + Utils::rand(SCAN_INTERVAL_MIN, SCAN_INTERVAL_MAX);
    nearestBot = Handle<Bot>(getNearestEnemy());
}

Bot* CustomKranixWeapon::getNearestEnemy() const {
    const Bot* robot = bot.get();
    const EnemyDetector* detector = robot != nullptr ? robot->enemyDetector.get() : nullptr;
    if (detector == nullptr)
        return nullptr;
    const Vector3 position = transform().position();
    Bot* nearest = nullptr;
    float best = NEAREST_ENEMY_MAX_SQR_DIST;
    // Remembered enemies are listed too, behind the ones seen now; distance alone decides here.
    for (const auto& [key, known] : detector->getVisibleEnemiesBySqDist()) {
        Bot* enemy = known.get();
        if (enemy == nullptr || !enemy->isAlive())
            continue;
        const Transform* point = PresetBot::aimPoint(*enemy);
        if (point == nullptr)
            continue;
        const float sqrDistance = (point->position() - position).sqrMagnitude();
        if (sqrDistance < best) {
            best = sqrDistance;
            nearest = enemy;
        }
    }
    return nearest;
}

void CustomKranixWeapon::startExtra() {
    collision = true;
}

void CustomKranixWeapon::copyProps(CustomKranixComponent& other) {
    const auto* weapon = dynamic_cast<const CustomKranixWeapon*>(&other);
    if (weapon == nullptr)
        return;
    init(weapon->damage, weapon->reloadTimeMin, weapon->reloadTimeMax, weapon->weaponSlot, weapon->ammoCount,
         weapon->mass, weapon->shootingRange, weapon->selfAim, weapon->spawnCustomKranixRecord,
         weapon->bot.get());
}

void CustomKranixWeapon::update() {
    showReload(now());
    updateExtra();
}

float CustomKranixWeapon::reloadProgress(float time) const {
    // A reload of no length is over at once (and would divide zero by zero); a reload longer than
    // the current one, left from before a new init, shows as just begun.
    if (time > nextTimeCanAttack || actualReloadTime <= 0.0f)
        return 1.0f;
    return std::clamp(1.0f - (nextTimeCanAttack - time) / actualReloadTime, 0.0f, 1.0f);
}

void CustomKranixWeapon::showReload(float time) {
    const Vector3 scale(1.0f, reloadProgress(time), 1.0f);
    for (const Handle<Transform>& bar : reloadBars)
        if (Transform* t = bar.get())
            t->setLocalScale(scale);
}

} // namespace kx
