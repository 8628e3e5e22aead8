#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace kx {

class ConfigurableJoint;
class Transform;

// Holds a physical slider's carriage on the slide point the slider moves: the carriage's joint
// drives it along z toward the point's local position, as stiff as the limit spring the slider's
// mass gave the joint. A drive target is changed in place, where moving the joint's anchor would
// remake the joint from the poses of the moment each frame and let the carriage's lean creep in.
class SliderCarriageDrive : public Component {
public:
    Handle<ConfigurableJoint> joint; // the carriage's, on the base body
    Handle<Transform> slidePoint;    // a child of the base body's object

    void update() override;
};

} // namespace kx
