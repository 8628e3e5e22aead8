#pragma once

#include "robots/parts/CustomKranixComponent.h"

namespace kx {

// Base of the parts that change the robot's shape when one of its five transformations runs.
// Only the slot and the timing live here so far; the robot sorts its joints by slot and takes
// each slot's duration from these four times.
class TransformationJointComponent : public CustomKranixComponent {
public:
    int transformSlot = 0;          // 0 to 4 for transformations 1 to 5; anything else: none
    float transformAnimTime = 0.0f; // seconds the move to the transformed pose takes
    float detransformAnimTime = 0.0f;
    float transformTime = 0.0f; // delay before this joint starts moving
    float detransformTime = 0.0f;
};

} // namespace kx
