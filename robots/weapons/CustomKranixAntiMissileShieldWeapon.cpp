/*
 * Passes the weapon's values on to the two objects that do the work: initExtra arms the launcher,
 * and activateForBattle gives the detector its team. The launcher counts down its own copy of the
 * ammunition, since attackExtra refuses every shot and the weapon's own count is never spent.
 */
#include "robots/weapons/CustomKranixAntiMissileShieldWeapon.h"

#include "platform/core/Transform.h"
#include "robots/weapons/CustomKranixAntiMissileShield.h"
#include "units/core/Bot.h"
#include "units/weapons/AntiMissileShield.h"

namespace kx {

void CustomKranixAntiMissileShieldWeapon::initExtra(float /*damage*/, float reloadTimeMin_,
                                                    float reloadTimeMax_, int /*weaponSlot*/, int ammoCount_,
                                                    int /*mass*/, int shootingRange_, bool /*selfAim*/,
                                                    Bot* bot_) {
    CustomKranixAntiMissileShield* launcher = missileShield.get();
    if (launcher == nullptr)
        return;
    // A range of 30 on a part scaled by 2 gives a local radius of 15.
    const float range = static_cast<float>(shootingRange_) / transform().lossyScale().x;
    // Without a robot the launcher gets a null parent, and its launches then do nothing.
    launcher->init(bot_ != nullptr ? &bot_->transform() : nullptr, reloadTimeMin_, reloadTimeMax_, ammoCount_,
                   range);
}

void CustomKranixAntiMissileShieldWeapon::activateForBattle() {
    AntiMissileShield* detector = missileDetector.get();
    const Bot* robot = getBot();
    if (detector != nullptr && robot != nullptr)
        detector->team = robot->team;
}

} // namespace kx
