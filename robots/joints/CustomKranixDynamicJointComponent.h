#pragma once

#include "platform/core/Handle.h"
#include "robots/parts/CustomKranixBodyComponent.h"

namespace kx {

class HingeJoint;
class Rigidbody;

// An unpowered joint: a body part whose far piece hangs on a hinge of its own and swings (within
// the hinge's limits) or spins freely, carrying what docks on it. Until the battle the piece is
// kinematic and rides with the part like any block; at activation its hinge is tied to the body
// above the part and both are handed to the robot.
class CustomKranixDynamicJointComponent : public CustomKranixBodyComponent {
public:
    Handle<Rigidbody> swingBody; // set in the template: the far piece, kinematic until battle
    Handle<HingeJoint> hinge;    // set in the template, on swingBody's object

    void initForBattleExtra() override;
};

} // namespace kx
