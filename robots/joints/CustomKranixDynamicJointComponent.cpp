#include "robots/joints/CustomKranixDynamicJointComponent.h"

#include "foundation/core/Utils.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/Rigidbody.h"
#include "robots/parts/RobotPhysicsLists.h"
#include "units/core/Bot.h"

namespace kx {

void CustomKranixDynamicJointComponent::initForBattleExtra() {
    Rigidbody* body = swingBody.get();
    HingeJoint* joint = hinge.get();
    if (!body || !joint)
        return;
    // The body above the part, not the piece's own: the part's object carries no body.
    const Transform* above = transform().parent();
    joint->setConnectedBody(above ? Utils::getRigidBody(*above) : nullptr);
    // Shot off with what it hangs on, it falls instead of hanging in the air.
    joint->setDestroyWithConnectedBody(true);
    body->setKinematic(false);
    if (Bot* robot = gameObject().getComponentInParent<Bot>(true))
        listWithRobot(*robot, body, joint);
}

} // namespace kx
