/*
 * Wraps the raw pointers in handles, which lets appendOnce compare them with the entries already
 * on the robot's lists.
 */
#include "robots/parts/RobotPhysicsLists.h"

#include "platform/physics/Joint.h"
#include "platform/physics/Rigidbody.h"
#include "units/core/Bot.h"

namespace kx {

void listWithRobot(Bot& robot, Rigidbody* body, Joint* joint) {
    appendOnce(robot.rgBodies, Handle<Rigidbody>(body));
    appendOnce(robot.joints, Handle<Joint>(joint));
}

} // namespace kx
