/*
 * Switches the motors of up to four wheel hinges together, on walk and notWalk and after each AI
 * tick.
 */
#include "robots/core/CustomKranixBase1.h"

#include "platform/physics/HingeJoint.h"

#include <initializer_list>

namespace kx {

void CustomKranixBase1::walk() {
    setWheelMotors(true);
}

void CustomKranixBase1::notWalk() {
    setWheelMotors(false);
}

void CustomKranixBase1::AIProcessing() {
    CustomKranix::AIProcessing();
    // Must follow the base tick, because the program's run can change performMove.
    setWheelMotors(performMove || commandedToMove);
}

void CustomKranixBase1::setWheelMotors(bool on) {
    for (const Handle<HingeJoint>* wheel : {&wheel1Joint, &wheel2Joint, &wheel3Joint, &wheel4Joint})
        if (*wheel)
            (*wheel)->setUseMotor(on);
}

} // namespace kx
