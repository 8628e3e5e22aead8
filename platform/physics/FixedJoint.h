#pragma once

#include "platform/physics/Joint.h"

namespace kx {

// Holds the two bodies in the pose they had when the joint was made.
class FixedJoint : public Joint {};

} // namespace kx
