/*
 * Adds a body and a joint to the robot's own lists, searching each list first, so a repeated call
 * changes nothing.
 */
#include "robots/joints/RobotPhysicsLists.h"

#include "platform/physics/Joint.h"
#include "platform/physics/Rigidbody.h"
#include "units/core/Bot.h"

#include <algorithm>
#include <vector>

namespace kx {
namespace {

template <typename T>
void appendOnce(std::vector<Handle<T>>& list, T* item) {
    // Null is skipped, so no empty handle is added.
    if (item && std::find(list.begin(), list.end(), Handle<T>(item)) == list.end())
        list.emplace_back(item);
}

} // namespace

void listWithRobot(Bot& robot, Rigidbody* body, Joint* joint) {
    appendOnce(robot.rgBodies, body);
    appendOnce(robot.joints, joint);
}

} // namespace kx
