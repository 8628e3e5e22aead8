#include "robots/core/ABox.h"

#include "platform/physics/Rigidbody.h"

namespace kx {

void ABox::activateForBattleExtra() {
    if (mainRgBody)
        mainRgBody->setKinematic(true);
}

} // namespace kx
