/*
 * Wakes the robot normally, then makes its main body kinematic again.
 */
#include "robots/core/ABox.h"

#include "platform/physics/Rigidbody.h"

namespace kx {

void ABox::activateForBattleExtra() {
    CustomKranix::activateForBattleExtra();
    if (mainRgBody)
        mainRgBody->setKinematic(true);
}

} // namespace kx
