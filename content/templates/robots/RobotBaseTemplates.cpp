#include "content/templates/robots/RobotBaseTemplates.h"

#include "content/templates/TemplateParts.h"
#include "content/templates/robots/RobotPartTemplates.h"
#include "foundation/catalogue/PrefabIndex.h"
#include "foundation/core/Layers.h"
#include "platform/base/Log.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "robots/core/ABox.h"
#include "robots/core/CustomKranix.h"
#include "robots/core/CustomKranixBase1.h"
#include "units/core/BotDamageTaker.h"
#include "units/core/TeamColourSetter2.h"

#include <algorithm>
#include <array>

namespace kx {
namespace {

using namespace template_parts;
using RobotClass = RobotBaseTemplates::RobotClass;
using Spec = RobotBaseTemplates::Spec;

// The editor's main body mass for a new robot. Past a total of twice that the editor's save notice
// calls the main body too light, so that is the heaviest robot each base is sized for: twice as
// heavy a robot's controllers overshoot every step, four times as heavy spin the body up.
constexpr float BODY_MASS = 200.0f;
constexpr float HEAVIEST_ROBOT = 2.0f * BODY_MASS;

// The editor's camera height for a new robot: where the anchor starts, and where the ground base,
// which never moves its anchor, keeps it.
constexpr float CAM_UP = 2.25f;
// Above the body, so the detector's rays leave the robot.
constexpr float DETECTOR_ABOVE = 0.3f;
constexpr float HEALTH_BAR_ABOVE = 0.8f;
constexpr float HEALTH_BAR_WIDTH = 1.6f;

// The agent leads the robot on the sandbox's middle navigation mesh at a walking pace.
constexpr AgentSettings AGENT{.speed = 4.0f, .acceleration = 16.0f, .pfMaxDist = 3.0f};

// The ground base's wheels stand just outside its hull. The motor drives at about 3.7 m/s on
// wheels of 0.35 once the robot switches it on; the template leaves it off.
constexpr float WHEEL_MASS = 10.0f;
constexpr float WHEEL_WIDTH = 0.3f;
constexpr float WHEEL_GAP = 0.05f;
constexpr float WHEEL_FRICTION = 0.8f;
constexpr JointMotor WHEEL_MOTOR{.targetVelocity = 600.0f, .force = 1500.0f, .freeSpin = false};
constexpr Vector3 EXHAUST_SIZE{0.1f, 0.4f, 0.1f};

const std::vector<Vector3> ALL_FACES{Vector3::up(),   Vector3::down(), Vector3::forward(),
                                     Vector3::back(), Vector3::left(), Vector3::right()};
// Standing on its bottom (the box) or on its wheels (the ground base), a base docks nothing below.
const std::vector<Vector3> SIDES_AND_TOP{Vector3::up(), Vector3::forward(), Vector3::back(), Vector3::left(),
                                         Vector3::right()};

const std::array SPECS{
    // A flat chassis between four wheels, its centre at their axles. The ground robot's own fixed
    // controllers need far less inertia than the robot's.
    Spec{.index = PrefabIndex::KRANIX_BASE1,
         .robotClass = RobotClass::Ground,
         .name = "KranixBase1",
         .bodySize = {1.4f, 0.4f, 2.0f},
         .rideHeight = 0.35f,
         .bodyMass = BODY_MASS,
         .heaviestRobot = HEAVIEST_ROBOT,
         .dockingFaces = SIDES_AND_TOP,
         .colour = {0.45f, 0.47f, 0.5f},
         .wheelRadius = 0.35f},
    // A block standing on the ground, for turrets and bunkers.
    Spec{.index = PrefabIndex::KRANIX_BASE2,
         .robotClass = RobotClass::Box,
         .name = "KranixBase2",
         .bodySize = {1.5f, 1.0f, 1.5f},
         .rideHeight = 0.5f,
         .bodyMass = BODY_MASS,
         .heaviestRobot = HEAVIEST_ROBOT,
         .dockingFaces = SIDES_AND_TOP,
         .colour = {0.4f, 0.4f, 0.42f}},
    // The editor's new robot: a small chassis with a docking space on every face, legs and wheels
    // going underneath.
    Spec{.index = PrefabIndex::CUSTOM_KRANIX_BASE,
         .robotClass = RobotClass::Robot,
         .name = "CustomKranixBase",
         .bodySize = {1.0f, 0.5f, 1.5f},
         .rideHeight = 0.25f,
         .bodyMass = BODY_MASS,
         .heaviestRobot = HEAVIEST_ROBOT,
         .dockingFaces = ALL_FACES,
         .colour = {0.55f, 0.57f, 0.6f}},
};

// What the builder's steps hand each other.
struct Build {
    GameObject& root;
    const Spec& spec;
    CustomKranix& robot;
    TeamColourSetter2& colours;
    GameObject* hull = nullptr;
};

// The point where a face's outward normal leaves the body's box.
Vector3 faceCentre(const Vector3& normal, const Vector3& size) {
    return {normal.x * size.x * 0.5f, normal.y * size.y * 0.5f, normal.z * size.z * 0.5f};
}

void buildHull(Build& b) {
    b.hull = &child(b.root, "Hull", {0.0f, b.spec.rideHeight, 0.0f}, Layers::UNIT_PARTS);
    Rigidbody& rb = b.hull->addComponent<Rigidbody>();
    rb.setMass(b.spec.bodyMass);
    rb.setInertiaTensor(RobotBaseTemplates::controllerInertia(b.spec.heaviestRobot));
    BoxCollider& box = b.hull->addComponent<BoxCollider>();
    box.setSize(b.spec.bodySize);
    b.hull->addComponent<BotDamageTaker>().bot = Handle<Bot>(b.robot);
    GameObject& look = child(*b.hull, "Mesh", Vector3::zero(), Layers::UNIT_PARTS);
    b.colours.meshes.emplace_back(
        mesh(look, MeshShape::box(b.spec.bodySize), Material::create(b.spec.name, b.spec.colour)));
    CustomKranix& r = b.robot;
    r.mainRgBody = Handle<Rigidbody>(rb);
    r.rgBodies.emplace_back(rb);
    r.coll = Handle<Collider>(box);
    r.mesh = Handle<GameObject>(look);
}

// In the order of the record's docking-space keys; each takes its parts along with the body.
void buildDockingSpaces(Build& b) {
    for (const Vector3& normal : b.spec.dockingFaces) {
        GameObject& space =
            child(*b.hull, "DockingSpace", faceCentre(normal, b.spec.bodySize), Layers::UNIT_PARTS);
        space.setTag(RobotPartTemplates::DOCKING_PLACE_TAG);
        b.robot.dockingSpaces.emplace_back(space.transform());
    }
}

Transform& reference(GameObject& parent, const char* name, const Vector3& eulerAngles) {
    Transform& ref = child(parent, name, Vector3::zero(), Layers::IGNORE_RAYCAST).transform();
    ref.setLocalEulerAngles(eulerAngles);
    return ref;
}

// Lying on its belly the body's up axis points where its forward would upright, on its back its
// down axis; the wander action turns patrolDir alone, so it hangs off the root.
void buildReferences(Build& b) {
    CustomKranix& r = b.robot;
    r.uprightForwardRef = Handle<Transform>(reference(*b.hull, "UprightForwardRef", Vector3::zero()));
    r.bellyForwardRef = Handle<Transform>(reference(*b.hull, "BellyForwardRef", {-90.0f, 0.0f, 0.0f}));
    r.backForwardRef = Handle<Transform>(reference(*b.hull, "BackForwardRef", {90.0f, 0.0f, 0.0f}));
    r.patrolDir = Handle<Transform>(reference(b.root, "PatrolDir", Vector3::zero()));
    r.body = Handle<Transform>(child(b.root, "Body", Vector3::zero(), Layers::UNIT_PARTS).transform());
    r.camAnchor =
        Handle<Transform>(child(*b.hull, "CamAnchor", {0.0f, CAM_UP, 0.0f}, Layers::UNIT_PARTS).transform());
}

// Sight rays go to the highest point, which battle start moves to the robot's damage target.
void buildSenses(Build& b) {
    const float top = b.spec.bodySize.y * 0.5f;
    enemyDetector(*b.hull, b.robot, {0.0f, top + DETECTOR_ABOVE, 0.0f});
    targetPoints(b.root, b.robot, {b.hull, "HighestPoint", Vector3::zero()},
                 {{b.hull, "AimPoint", Vector3::zero()}});
    overlays(*b.hull, b.robot, {0.0f, top + HEALTH_BAR_ABOVE, 0.0f}, HEALTH_BAR_WIDTH, b.spec.rideHeight,
             std::max(b.spec.bodySize.x, b.spec.bodySize.z) * 0.75f);
}

// Strength colliders: removed after death, so the hull settles on the ground.
HingeJoint& wheel(Build& b, const Vector3& at, const PhysicMaterialRef& grip) {
    GameObject& w = child(b.root, "Wheel", at, Layers::UNIT_STRENGTH);
    Rigidbody& rb = w.addComponent<Rigidbody>();
    rb.setMass(WHEEL_MASS);
    SphereCollider& tyre = w.addComponent<SphereCollider>();
    tyre.setRadius(b.spec.wheelRadius);
    tyre.setMaterial(grip);
    mesh(w, MeshShape::cylinder(b.spec.wheelRadius, WHEEL_WIDTH));
    HingeJoint& hinge = w.addComponent<HingeJoint>();
    hinge.setConnectedBody(b.robot.mainRgBody.get());
    hinge.setAxis(Vector3::right());
    hinge.setMotor(WHEEL_MOTOR);
    hinge.setUseMotor(false);
    b.robot.joints.emplace_back(hinge);
    b.robot.rgBodies.emplace_back(rb);
    return hinge;
}

void buildGround(Build& b, CustomKranixBase1& robot) {
    const Spec& s = b.spec;
    const float x = s.bodySize.x * 0.5f + WHEEL_GAP + WHEEL_WIDTH * 0.5f;
    const float z = s.bodySize.z * 0.5f - s.wheelRadius;
    const PhysicMaterialRef grip = physicMaterial("KranixTyre", WHEEL_FRICTION);
    const std::array<Handle<HingeJoint>*, 4> joints{&robot.wheel1Joint, &robot.wheel2Joint,
                                                    &robot.wheel3Joint, &robot.wheel4Joint};
    const std::array<Vector3, 4> at{Vector3{-x, s.rideHeight, z}, Vector3{x, s.rideHeight, z},
                                    Vector3{-x, s.rideHeight, -z}, Vector3{x, s.rideHeight, -z}};
    for (size_t i = 0; i < joints.size(); ++i)
        *joints[i] = Handle<HingeJoint>(wheel(b, at[i], grip));
    Transform& dirRef = child(*b.hull, "DirRef", Vector3::zero(), Layers::IGNORE_RAYCAST).transform();
    const EngineSound engine = engineSound(*b.hull, "KranixBaseEngine", GroundCustomKranix::VROOM_ON,
                                           {0.0f, s.bodySize.y * 0.5f, -s.bodySize.z * 0.5f}, EXHAUST_SIZE);
    robot.dirRef = Handle<Transform>(dirRef);
    robot.vroomAudioSource = Handle<AudioSource>(engine.source);
    robot.vroomAnimator = Handle<Animator>(engine.level);
}

CustomKranix* addRobot(GameObject& root, RobotClass robotClass) {
    switch (robotClass) {
    case RobotClass::Box:
        return &root.addComponent<ABox>();
    case RobotClass::Ground:
        return &root.addComponent<CustomKranixBase1>();
    case RobotClass::Robot:
        break;
    }
    return &root.addComponent<CustomKranix>();
}

} // namespace

Vector3 RobotBaseTemplates::controllerInertia(float heaviestRobot) {
    return CustomKranix::controllerInertia(heaviestRobot);
}

std::span<const RobotBaseTemplates::Spec> RobotBaseTemplates::specs() {
    return SPECS;
}

Resources::Builder RobotBaseTemplates::builder(int index) {
    const auto spec = std::ranges::find(SPECS, index, &Spec::index);
    if (spec == SPECS.end()) {
        Log::error("robot base {}: no such base", index);
        return {};
    }
    return [&spec = *spec](GameObject& root) { build(root, spec, *addRobot(root, spec.robotClass)); };
}

void RobotBaseTemplates::build(GameObject& root, const Spec& spec, CustomKranix& robot) {
    Build b{root, spec, robot, teamColours(root, robot)};
    buildHull(b);
    buildDockingSpaces(b);
    buildReferences(b);
    buildSenses(b);
    motionAgent(root, robot, AGENT);
    unitSources(*b.hull, robot);
    if (spec.robotClass != RobotClass::Ground)
        return;
    if (auto* ground = dynamic_cast<CustomKranixBase1*>(&robot))
        buildGround(b, *ground);
    else
        Log::error("robot base '{}': a ground base needs a ground robot", spec.name);
}

} // namespace kx
