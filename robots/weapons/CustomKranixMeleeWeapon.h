#pragma once

#include "robots/weapons/CustomKranixWeapon.h"

namespace kx {

// Base of the jointed melee weapons, which bring their own rigid bodies and joints into the robot.
class CustomKranixMeleeWeapon : public CustomKranixWeapon {};

} // namespace kx
