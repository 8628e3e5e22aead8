#include "content/templates/robots/RobotMotionTemplates.h"

#include "content/templates/TemplateParts.h"
#include "content/templates/robots/RobotPartKit.h"
#include "content/templates/robots/RobotPartTemplates.h"
#include "foundation/audio/AudioWrapper.h"
#include "foundation/core/Layers.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"
#include "robots/motion/CustomKranixThrusterComponent.h"
#include "robots/motion/CustomKranixWheelComponent.h"
#include "robots/motion/LimbBotComponent.h"
#include "units/core/BotComponentDamageTaker.h"
#include "units/core/BotDamageTaker.h"
#include "units/core/TeamColourSetter.h"

#include <array>
#include <string>

namespace kx {
namespace {

using namespace template_parts;
using namespace robot_part_kit;
using Wheel = RobotMotionTemplates::Wheel;
using Thruster = RobotMotionTemplates::Thruster;
using Spec = RobotMotionTemplates::Spec;

constexpr std::string_view WHEELS_FOLDER = "CustomKranixComponents/Wheels/";
constexpr std::string_view THRUSTERS_FOLDER = "CustomKranixComponents/Thrusters/";

// Forward, reverse, and both at half speed: speed v turns the wheel v x 36 degrees a second, so
// each size's v keeps the robot near 3 m/s whatever the wheel (2 pi r v / 10).
constexpr std::array<float, 4> speeds(float v) {
    return {v, -v, v * 0.5f, -v * 0.5f};
}

// Masses grow about with the tyre's volume and stay light beside a main body of 20 and more, so
// the hinge never has to hold a heavy wheel against a light robot. The motor's torque (mass x 100)
// is well above what the ground's grip passes on, so wheels reach their speed and then slip no
// more than the ground allows. The B wheels are the wide, heavier and tougher tread of the same
// size.
const std::array WHEELS{
    Wheel{.name = "Wheel1",
          .radius = 0.25f,
          .width = 0.15f,
          .mass = 2.0f,
          .speeds = speeds(20.0f),
          .health = 60.0f},
    Wheel{.name = "Wheel1B",
          .radius = 0.25f,
          .width = 0.25f,
          .mass = 3.0f,
          .speeds = speeds(20.0f),
          .health = 80.0f},
    Wheel{.name = "Wheel2",
          .radius = 0.35f,
          .width = 0.2f,
          .mass = 3.0f,
          .speeds = speeds(14.0f),
          .health = 80.0f},
    Wheel{.name = "Wheel2B",
          .radius = 0.35f,
          .width = 0.32f,
          .mass = 4.5f,
          .speeds = speeds(14.0f),
          .health = 100.0f},
    Wheel{.name = "Wheel3",
          .radius = 0.45f,
          .width = 0.25f,
          .mass = 5.0f,
          .speeds = speeds(10.0f),
          .health = 100.0f},
    Wheel{.name = "Wheel3B",
          .radius = 0.45f,
          .width = 0.4f,
          .mass = 7.0f,
          .speeds = speeds(10.0f),
          .health = 130.0f},
    Wheel{.name = "Wheel4",
          .radius = 0.6f,
          .width = 0.3f,
          .mass = 8.0f,
          .speeds = speeds(8.0f),
          .health = 140.0f},
    Wheel{.name = "Wheel4B",
          .radius = 0.6f,
          .width = 0.48f,
          .mass = 11.0f,
          .speeds = speeds(8.0f),
          .health = 180.0f},
    Wheel{.name = "Wheel5",
          .radius = 0.75f,
          .width = 0.35f,
          .mass = 12.0f,
          .speeds = speeds(6.0f),
          .health = 180.0f},
    Wheel{.name = "Wheel6",
          .radius = 1.0f,
          .width = 0.45f,
          .mass = 20.0f,
          .speeds = speeds(5.0f),
          .health = 250.0f},
    Wheel{.name = "Wheel7",
          .radius = 1.25f,
          .width = 0.55f,
          .mass = 30.0f,
          .speeds = speeds(4.0f),
          .health = 320.0f},
};

// Full, three quarter, half and quarter throttle. Four of the smallest at full throttle lift a
// robot of 40 (the editor's light end); each size about doubles the push of the one before, so
// four of the largest carry the heaviest robot a base is sized for (400) with room to climb.
constexpr std::array<float, 4> throttles(float full) {
    return {full, full * 0.75f, full * 0.5f, full * 0.25f};
}

const std::array THRUSTERS{
    Thruster{.name = "Thruster1", .diameter = 0.2f, .length = 0.4f, .thrusts = throttles(100.0f)},
    Thruster{.name = "Thruster2", .diameter = 0.3f, .length = 0.6f, .thrusts = throttles(250.0f)},
    Thruster{.name = "Thruster3", .diameter = 0.4f, .length = 0.8f, .thrusts = throttles(500.0f)},
    Thruster{.name = "Thruster4", .diameter = 0.6f, .length = 1.0f, .thrusts = throttles(1000.0f)},
    Thruster{.name = "Thruster5", .diameter = 0.8f, .length = 1.4f, .thrusts = throttles(2000.0f)},
};

constexpr Color RUBBER{0.1f, 0.1f, 0.11f};
constexpr Color FLAME{1.0f, 0.6f, 0.15f, 0.8f};
// The hub is this share of the tyre's radius and stands this much proud of its sides.
constexpr float HUB_SHARE = 0.55f;
constexpr float HUB_PROUD = 1.1f;
// The flame is as long as the thruster and this share of its width.
constexpr float FLAME_SHARE = 0.6f;
// Looping part sounds: how far they carry, and how long their clips are.
constexpr float SOUND_NEAR = 2.0f;
constexpr float SOUND_FAR = 40.0f;
constexpr float SOUND_CLIP = 2.0f;
constexpr float FADE_CLIP = 0.3f;
// A cylinder mesh stands on its y axis: laid on x for an axle, on z for a thrust axis.
constexpr Vector3 ALONG_X{0.0f, 0.0f, 90.0f};
constexpr Vector3 ALONG_Z{90.0f, 0.0f, 0.0f};

GameObject& laid(GameObject& parent, const char* name, const Vector3& euler, int layer) {
    GameObject& object = child(parent, name, Vector3::zero(), layer);
    object.transform().setLocalEulerAngles(euler);
    return object;
}

// A looping sound the part switches: its animator fades the source "On" and "Off"; built off.
template <typename Wrapper>
Wrapper& loopingSound(GameObject& parent, const char* clipName) {
    GameObject& holder = child(parent, "Sound", Vector3::zero(), Layers::UNIT_PARTS);
    Animator& fades = animator(holder, {slide("Off", "", "volume", 1.0f, 0.0f, FADE_CLIP),
                                        slide("On", "", "volume", 0.01f, 1.0f, FADE_CLIP)});
    AudioSource& source = unitSource(holder, SOUND_NEAR, SOUND_FAR);
    source.setClip(sound(clipName, SOUND_CLIP));
    source.setLoop(true);
    Wrapper& wrapper = holder.addComponent<Wrapper>();
    wrapper.audioSource = Handle<AudioSource>(source);
    wrapper.audioAnimator = Handle<Animator>(fades);
    wrapper.setEnabled(false);
    return wrapper;
}

// What every motion part shares: the docking space, team colours and the editor's markers.
TeamColourSetter& dress(GameObject& root, CustomKranixMotionComponent& part) {
    dockOnItself(root, part);
    TeamColourSetter& colours = addTeamColours(root);
    part.teamColourSetter = Handle<TeamColourSetter>(colours);
    addDeleteMarker(root, part);
    return colours;
}

// The wheel's own body turns on the hinge; it stays kinematic until the robot's battle starts and
// the wheel's set-up hinges it to the robot's body above it. A sphere rolls without the bumps
// of a many-sided cylinder and meets the ground below the axle whatever the wheel's tilt.
void buildWheel(GameObject& root, const Wheel& w) {
    root.setLayer(Layers::UNIT_PARTS);
    Rigidbody& body = root.addComponent<Rigidbody>();
    body.setMass(w.mass);
    body.setKinematic(true);
    body.setMaxAngularVelocity(RobotMotionTemplates::WHEEL_MAX_SPIN);
    SphereCollider& tyre = root.addComponent<SphereCollider>();
    tyre.setRadius(w.radius);
    tyre.setMaterial(physicMaterial("KranixTyre", RobotMotionTemplates::TYRE_FRICTION));
    HingeJoint& hinge = root.addComponent<HingeJoint>();
    hinge.setAxis(Vector3::right());

    auto& wheel = root.addComponent<CustomKranixWheelComponent>();
    auto& health = root.addComponent<LimbBotComponent>();
    health.initialHealth = w.health;
    health.connectingJoint = Handle<Joint>(hinge);
    health.motionComponent = Handle<CustomKranixMotionComponent>(wheel);
    root.addComponent<BotComponentDamageTaker>().botComponent = Handle<BotComponent>(health);
    wheel.damageTakers.emplace_back(root.addComponent<BotDamageTaker>());
    wheel.rgBody = Handle<Rigidbody>(body);
    wheel.joint = Handle<HingeJoint>(hinge);
    wheel.limbBotComponent = Handle<BotComponent>(health);
    wheel.mass = w.mass;
    wheel.speed1 = w.speeds[0];
    wheel.speed2 = w.speeds[1];
    wheel.speed3 = w.speeds[2];
    wheel.speed4 = w.speeds[3];
    wheel.colliders.emplace_back(tyre);
    wheel.audioWrapper = Handle<WheelAudioWrapper>(loopingSound<WheelAudioWrapper>(root, "KranixWheel"));

    TeamColourSetter& colours = dress(root, wheel);
    wheel.meshes.emplace_back(mesh(laid(root, "Tyre", ALONG_X, Layers::UNIT_PARTS),
                                   MeshShape::cylinder(w.radius, w.width),
                                   sharedMaterial("PartRubber", RUBBER)));
    MeshRenderer& hub = mesh(laid(root, "Hub", ALONG_X, Layers::UNIT_PARTS),
                             MeshShape::cylinder(w.radius * HUB_SHARE, w.width * HUB_PROUD),
                             sharedMaterial("PartSteel", STEEL));
    wheel.meshes.emplace_back(hub);
    colours.meshes.emplace_back(hub);
    const float hubSide = 2.0f * w.radius * HUB_SHARE;
    const float hubFace = w.width * HUB_PROUD * 0.5f;
    const std::array hubFaces{
        SnapFace{.normal = Vector3::right(), .depth = hubFace, .width = hubSide, .height = hubSide},
        SnapFace{.normal = Vector3::left(), .depth = hubFace, .width = hubSide, .height = hubSide}};
    addSnapFaces(root, wheel, Vector3::zero(), hubFaces);
}

// The jet pushes the robot's body it sits on along ThrustDirection's forward (the part's own z),
// its flame trailing out of the back end. Its colliders join that body's.
void buildThruster(GameObject& root, const Thruster& t) {
    root.setLayer(Layers::UNIT_PARTS);
    auto& jet = root.addComponent<CustomKranixThrusterComponent>();
    jet.thrust1 = t.thrusts[0];
    jet.thrust2 = t.thrusts[1];
    jet.thrust3 = t.thrusts[2];
    jet.thrust4 = t.thrusts[3];
    const float radius = t.diameter * 0.5f;
    GameObject& casing = child(root, "Body", Vector3::zero(), Layers::UNIT_PARTS);
    CapsuleCollider& hull = casing.addComponent<CapsuleCollider>();
    hull.setDirection(2);
    hull.setRadius(radius);
    hull.setHeight(t.length);
    jet.colliders.emplace_back(hull);
    jet.damageTakers.emplace_back(casing.addComponent<BotDamageTaker>());
    jet.thrustDirection = Handle<Transform>(
        child(root, "ThrustDirection", Vector3::zero(), Layers::IGNORE_RAYCAST).transform());

    GameObject& flame = laid(root, "JetStream", ALONG_Z, Layers::IGNORE_RAYCAST);
    flame.transform().setLocalPosition({0.0f, 0.0f, -t.length});
    mesh(flame, MeshShape::cylinder(radius * FLAME_SHARE, t.length), sharedMaterial("PartFlame", FLAME));
    flame.setActive(false);
    jet.jetStream = Handle<GameObject>(flame);
    jet.audioWrapper = Handle<JetAudioWrapper>(loopingSound<JetAudioWrapper>(root, "KranixJet"));

    TeamColourSetter& colours = dress(root, jet);
    MeshRenderer& shell = mesh(laid(root, "Casing", ALONG_Z, Layers::UNIT_PARTS),
                               MeshShape::cylinder(radius, t.length), sharedMaterial("PartSteel", STEEL));
    jet.meshes.emplace_back(shell);
    colours.meshes.emplace_back(shell);
    const std::array front{SnapFace{
        .normal = Vector3::forward(), .depth = t.length * 0.5f, .width = t.diameter, .height = t.diameter}};
    addSnapFaces(root, jet, Vector3::zero(), front);
}

// The ghost is the block parts' ghost of the part's outline, laid along the part's axis.
void buildPreview(GameObject& root, Vector3 euler, const RobotPartTemplates::Spec& outline) {
    startGhost(root);
    RobotPartTemplates::build(laid(root, "Ghost", euler, Layers::IGNORE_RAYCAST), outline);
}

RobotPartTemplates::Spec outline(float diameter, float length) {
    return {
        .shape = RobotPartTemplates::Shape::Cylinder, .size = {diameter, length, diameter}, .preview = true};
}

} // namespace

std::span<const Wheel> RobotMotionTemplates::wheels() {
    return WHEELS;
}

std::span<const Thruster> RobotMotionTemplates::thrusters() {
    return THRUSTERS;
}

std::optional<Spec> RobotMotionTemplates::specOf(std::string_view path) {
    const std::optional<std::string_view> wheel = below(path, WHEELS_FOLDER);
    const std::optional<std::string_view> thruster = below(path, THRUSTERS_FOLDER);
    if (!wheel && !thruster)
        return std::nullopt;
    const RowName name = withoutPreview(wheel ? *wheel : *thruster);
    Spec spec{.preview = name.preview};
    if (wheel)
        spec.wheel = findRow(WHEELS, name.name);
    else
        spec.thruster = findRow(THRUSTERS, name.name);
    if (spec.wheel == nullptr && spec.thruster == nullptr)
        return std::nullopt;
    return spec;
}

std::vector<TemplateRow> RobotMotionTemplates::rows() {
    return catalogueTemplates<RobotMotionTemplates>();
}

void RobotMotionTemplates::build(GameObject& root, const Spec& spec) {
    if (spec.wheel && spec.preview)
        buildPreview(root, ALONG_X, outline(2.0f * spec.wheel->radius, spec.wheel->width));
    else if (spec.wheel)
        buildWheel(root, *spec.wheel);
    else if (spec.thruster && spec.preview)
        buildPreview(root, ALONG_Z, outline(spec.thruster->diameter, spec.thruster->length));
    else if (spec.thruster)
        buildThruster(root, *spec.thruster);
}

} // namespace kx
