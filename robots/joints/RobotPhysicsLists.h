#pragma once

namespace kx {

class Bot;
class Joint;
class Rigidbody;

// Lists a part's rigid body and joint with its robot (which takes them along into battle and
// drops them at death), once each however often the part is set up. Either may be null.
void listWithRobot(Bot& robot, Rigidbody* body, Joint* joint);

} // namespace kx
