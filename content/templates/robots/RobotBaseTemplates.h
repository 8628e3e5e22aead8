#pragma once

#include "platform/core/Resources.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "robots/core/CustomKranix.h"

#include <span>
#include <vector>

namespace kx {

class GameObject;

// The robot bases of the catalogue: what a robot's record names as its prefabIndex and what the
// builder docks the part tree on. Each row says which robot class the base is and the values its
// template is built from; one builder makes all three.
class RobotBaseTemplates {
public:
    // The robot class on the template's root.
    enum class RobotClass {
        Robot,  // CustomKranix: the editor's new base, driven by its parts and its controllers
        Box,    // ABox: never moves by itself
        Ground, // CustomKranixBase1: drives on its own wheel hinges
    };

    struct Spec {
        int index = 0;
        RobotClass robotClass = RobotClass::Robot;
        const char* name = "";
        Vector3 bodySize;        // the main body's box, centred on the body
        float rideHeight = 0;    // the body's centre above the template's root, which stands on the ground
        float bodyMass = 0;      // until the robot's record sets its own
        float heaviestRobot = 0; // the total mass the controllers' inertia is sized for
        std::vector<Vector3> dockingFaces; // outward normals; one docking space on each, in file-key order
        Color colour;
        float wheelRadius = 0; // the ground base's four wheels; none without
    };

    static constexpr float PHYSICS_STEP = CustomKranix::CONTROLLER_STEP;

    // The template's inertia, for robots of up to heaviestRobot; a heavier robot raises its own
    // when it is built (CustomKranix::controllerInertia).
    static Vector3 controllerInertia(float heaviestRobot);

    static std::span<const Spec> specs();
    // The template of a base's catalogue row: the robot of its class, then the base around it.
    static Resources::Builder builder(int index);
    // The base around a robot of the spec's class already on root.
    static void build(GameObject& root, const Spec& spec, CustomKranix& robot);
};

} // namespace kx
