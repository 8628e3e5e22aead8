#pragma once

#include "platform/core/Handle.h"

#include <algorithm>
#include <vector>

namespace kx {

class Bot;
class Joint;
class Rigidbody;

// A part may be set up again (the editor's menus do): what it hands its robot joins the robot's
// lists once. A null item is left out.
template <typename T>
void appendOnce(std::vector<Handle<T>>& list, const Handle<T>& item) {
    if (item && std::ranges::find(list, item) == list.end())
        list.push_back(item);
}

// Lists a part's rigid body and joint with its robot (which takes them along into battle and
// drops them at death), once each however often the part is set up. Either may be null.
void listWithRobot(Bot& robot, Rigidbody* body, Joint* joint);

} // namespace kx
