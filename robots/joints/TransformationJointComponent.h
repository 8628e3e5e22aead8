#pragma once

#include "platform/core/Handle.h"
#include "robots/parts/CustomKranixComponent.h"

#include <string>

namespace kx {

class Bot;

// Base of the parts that change the robot's shape when one of its five transformations runs.
// The robot sorts its joints by slot, takes each slot's duration from the four times and tells
// each joint when to move; how a joint moves is its kind's business.
class TransformationJointComponent : public CustomKranixComponent {
public:
    int transformSlot = 0;           // 0 to 4 for transformations 1 to 5; anything else: none
    std::string transformationValue; // the kind's code or a number text
    std::string mass;                // number text; physical rotators and sliders only
    float transformAnimTime = 0.0f;  // seconds the move to the transformed pose takes
    float detransformAnimTime = 0.0f;
    float transformTime = 0.0f; // delay before this joint starts moving
    float detransformTime = 0.0f;
    bool transforming = false; // in, or moving to, the transformed pose
    Handle<Bot> bot;

    // From the robot builder and the part placement tool: stores the values, then the kind's set-up.
    void init(int transformSlot, std::string mass, std::string transformationValue, float detransformAnimTime,
              float transformAnimTime, float detransformTime, float transformTime, Bot* bot);

    virtual void doTransform() { transforming = true; }
    virtual void doDetransform() { transforming = false; }
    // Jump to a pose at once; `transforming` is left as it is.
    virtual void doTransformImmediate() {}
    virtual void doDetransformImmediate() {}
    // Once, when the robot is activated for battle.
    virtual void activateRgBody() {}

protected:
    virtual void initExtra(const std::string&, const std::string&, float, float, Bot*) {}
};

} // namespace kx
