#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/math/Quaternion.h"

namespace kx {

class ConfigurableJoint;
class Transform;

// How a limb's animation moves its jointed bodies: the animator turns a bone of the limb's rig
// (a plain object, not a body), and every physics step this hands the bone's turn from its rest
// to the joint as its drive target. The joint's drives then decide how firmly the body follows.
// The rig stays under the limb part when battle moves the bodies out from under it.
class LimbJointTarget : public Component {
public:
    Handle<ConfigurableJoint> joint;
    Handle<Transform> bone;
    Quaternion restRotation; // the bone's local rotation that leaves the body in its template pose

    void fixedUpdate() override { follow(); }

    // The joint target for the bone's current turn from its rest.
    Quaternion target() const;
    void follow();
};

} // namespace kx
