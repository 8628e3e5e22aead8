/*
 * Joins a jointed weapon's bodies and joints to its robot, then lets the concrete kind set itself
 * up. The bodies stay under the weapon's control as well: activateRgBodies works through the
 * weapon's own list, not the robot's.
 */
#include "robots/weapons/CustomKranixMeleeWeapon.h"

#include "platform/physics/Joint.h"
#include "platform/physics/Rigidbody.h"
#include "units/core/Bot.h"

namespace kx {

void CustomKranixMeleeWeapon::initExtra(float damage_, float reloadTimeMin_, float reloadTimeMax_,
                                        int weaponSlot_, int ammoCount_, int mass_, int shootingRange_,
                                        bool /*selfAim*/, Bot* bot_) {
    if (bot_ != nullptr) {
        bot_->rgBodies.insert(bot_->rgBodies.end(), rgBodies.begin(), rgBodies.end());
        bot_->joints.insert(bot_->joints.end(), joints.begin(), joints.end());
    }
    // Runs with or without a robot, so each kind's initExtraExtra has to accept a null bot_.
    initExtraExtra(damage_, reloadTimeMin_, reloadTimeMax_, weaponSlot_, ammoCount_, mass_, shootingRange_,
                   bot_);
}

void CustomKranixMeleeWeapon::activateRgBodies() {
    // A kinematic body does not answer to forces, so clearing the flag hands it over to the
    // simulation.
    for (const Handle<Rigidbody>& body : rgBodies)
        if (Rigidbody* rb = body.get())
            rb->setKinematic(false);
}

} // namespace kx
