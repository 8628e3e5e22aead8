#include "content/templates/robots/RobotLimbTemplates.h"

#include "content/templates/TemplateParts.h"
#include "content/templates/robots/RobotPartKit.h"
#include "foundation/catalogue/PrefabIndex.h"
#include "foundation/core/Layers.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "robots/motion/CustomKranixLegComponent.h"
#include "robots/motion/CustomKranixPhysicalPuncherComponent.h"
#include "robots/motion/LimbBotComponent.h"
#include "robots/motion/LimbJointTarget.h"
#include "units/core/BotComponentDamageTaker.h"
#include "units/core/BotDamageTaker.h"
#include "units/core/TeamColourSetter.h"
#include "units/motion/Footstep.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace kx {
namespace {

using namespace template_parts;
using namespace robot_part_kit;
using Kind = RobotLimbTemplates::Kind;
using Spec = RobotLimbTemplates::Spec;

constexpr std::string_view LEGS_FOLDER = "CustomKranixComponents/Legs/";
constexpr std::string_view PUNCHERS_FOLDER = "CustomKranixComponents/Weapons/";

// One limb design: the chain's sizes, its health and drive scale, and how far its animations move.
// Every length is at unit scale; a robot file scales the whole part.
struct Design {
    std::string_view name; // the part's name in its folder; its preview adds "Highlight"
    Kind kind = Kind::Leg;
    float width = 0.0f;  // thickness of both segments
    float upper = 0.0f;  // thigh or upper arm, joint to joint
    float lower = 0.0f;  // shin or forearm
    float health = 0.0f; // the limb's own health until the robot file gives its own
    // Scales the drives the limb's mass and strength give: a long leg carries its load on a
    // longer lever, so it needs a firmer joint to keep the same stance.
    float strengthFactor = 1.0f;
    float swing = 0.0f; // walk: hip swing each way; punch: reach of the shoulder (degrees)
    float cycle = 0.0f; // walk cycle or punch length at speed 1 (seconds)
    float side = 0.0f;  // punchers: +1 on the right, -1 on the left; legs 0
    int mirror = 0;     // catalogue index of the mirrored twin; 0: itself
    Color colour;
};

// Mount, upper and lower segment: the default mass is spread over them as the limb spreads its own.
constexpr float BODY_COUNT = 3.0f;
// The mount is a short block on the face the limb is docked on; the segments hang below it.
constexpr float MOUNT_HEIGHT = 0.15f;
constexpr float MOUNT_WIDTH_PER_SEGMENT = 1.6f;
// A punching arm's mount stands out sideways this far, clear of the face it is docked on.
constexpr float SHOULDER_OUT = 0.2f;
// The walk's knee lifts the foot clear while the leg swings forward; a run lifts it higher.
constexpr float KNEE_LIFT = 45.0f;
constexpr float RUN_CYCLE_SHARE = 0.7f;
constexpr float RUN_SWING_SHARE = 1.3f;
// The engine's joint drives are implicit: each step a drive moves only its own two bodies, so its
// firmness is capped by their inertia (about inertia / step^2). A segment as light as its mass
// makes it would give under the robot's weight whatever its strength, so each segment turns like
// a heavier limb; the mount, welded to the robot, turns like the robot body it is part of.
constexpr float SEGMENT_INERTIA = 2.0f;
constexpr float MOUNT_INERTIA = 20.0f;
// Feet grip so the stance legs push the robot along; bare metal would skid.
constexpr float FOOT_FRICTION = 0.9f;
constexpr float FOOTSTEP_VOLUME = 0.6f;

constexpr Color DARK_STEEL{0.35f, 0.36f, 0.4f};
constexpr Color BRASS{0.75f, 0.6f, 0.3f};

// Legs run from the short stubby Leg1 to the long-striding Leg7. Health grows with size.
const std::array DESIGNS{
    Design{.name = "Leg1",
           .width = 0.15f,
           .upper = 0.35f,
           .lower = 0.35f,
           .health = 80.0f,
           .strengthFactor = 1.0f,
           .swing = 25.0f,
           .cycle = 0.8f,
           .colour = STEEL},
    Design{.name = "Leg2",
           .width = 0.18f,
           .upper = 0.45f,
           .lower = 0.45f,
           .health = 100.0f,
           .strengthFactor = 1.5f,
           .swing = 25.0f,
           .cycle = 0.9f,
           .colour = STEEL},
    Design{.name = "Leg3",
           .width = 0.2f,
           .upper = 0.5f,
           .lower = 0.5f,
           .health = 120.0f,
           .strengthFactor = 2.0f,
           .swing = 25.0f,
           .cycle = 1.0f,
           .colour = DARK_STEEL},
    Design{.name = "Leg4",
           .width = 0.25f,
           .upper = 0.5f,
           .lower = 0.55f,
           .health = 150.0f,
           .strengthFactor = 2.5f,
           .swing = 22.0f,
           .cycle = 1.0f,
           .colour = DARK_STEEL},
    Design{.name = "Leg5",
           .width = 0.2f,
           .upper = 0.6f,
           .lower = 0.6f,
           .health = 140.0f,
           .strengthFactor = 3.0f,
           .swing = 22.0f,
           .cycle = 1.1f,
           .colour = BRASS},
    Design{.name = "Leg6",
           .width = 0.3f,
           .upper = 0.6f,
           .lower = 0.65f,
           .health = 180.0f,
           .strengthFactor = 3.5f,
           .swing = 20.0f,
           .cycle = 1.2f,
           .colour = BRASS},
    Design{.name = "Leg7",
           .width = 0.22f,
           .upper = 0.75f,
           .lower = 0.75f,
           .health = 160.0f,
           .strengthFactor = 4.0f,
           .swing = 20.0f,
           .cycle = 1.3f,
           .colour = STEEL},
    // Arms: the second pair is longer and tougher. Their twins are the same arm on the other side.
    Design{.name = "EmptyPuncher1R",
           .kind = Kind::Puncher,
           .width = 0.15f,
           .upper = 0.35f,
           .lower = 0.35f,
           .health = 80.0f,
           .strengthFactor = 2.0f,
           .swing = 85.0f,
           .cycle = 0.6f,
           .side = 1.0f,
           .mirror = PrefabIndex::WEAPONS_EMPTY_PUNCHER1L,
           .colour = DARK_STEEL},
    Design{.name = "EmptyPuncher1L",
           .kind = Kind::Puncher,
           .width = 0.15f,
           .upper = 0.35f,
           .lower = 0.35f,
           .health = 80.0f,
           .strengthFactor = 2.0f,
           .swing = 85.0f,
           .cycle = 0.6f,
           .side = -1.0f,
           .mirror = PrefabIndex::WEAPONS_EMPTY_PUNCHER1R,
           .colour = DARK_STEEL},
    Design{.name = "EmptyPuncher2R",
           .kind = Kind::Puncher,
           .width = 0.2f,
           .upper = 0.5f,
           .lower = 0.45f,
           .health = 120.0f,
           .strengthFactor = 3.0f,
           .swing = 90.0f,
           .cycle = 0.8f,
           .side = 1.0f,
           .mirror = PrefabIndex::WEAPONS_EMPTY_PUNCHER2L,
           .colour = BRASS},
    Design{.name = "EmptyPuncher2L",
           .kind = Kind::Puncher,
           .width = 0.2f,
           .upper = 0.5f,
           .lower = 0.45f,
           .health = 120.0f,
           .strengthFactor = 3.0f,
           .swing = 90.0f,
           .cycle = 0.8f,
           .side = -1.0f,
           .mirror = PrefabIndex::WEAPONS_EMPTY_PUNCHER2R,
           .colour = BRASS},
};

// The animation states each kind names, in the order idle, action 1 .. 4.
constexpr std::array<const char*, 5> LEG_STATES{"Idle", "Walk", "Run", "Kick", "Crouch"};
constexpr std::array<const char*, 5> PUNCHER_STATES{"Idle", "Punch", "Jab", "Hook", "Uppercut"};

// Bones of the rig, relative to the part: each turns one segment through its joint.
constexpr const char* UPPER_BONE = "Rig/UpperBone";
constexpr const char* LOWER_BONE = "Rig/LowerBone";
constexpr const char* PITCH = "localEulerAngles.x";

// Robot files made before the second Leg6 row still name the first; both are the same leg.
struct Alias {
    std::string_view name;
    std::string_view design;
};
constexpr std::array ALIASES{Alias{.name = "Leg6OldStillUsedDontDelete", .design = "Leg6"}};

const Design* findDesign(std::string_view name) {
    if (const Alias* alias = findRow(ALIASES, name))
        name = alias->design;
    return findRow(DESIGNS, name);
}

// Both bones keyed at each time: (time, upper pitch, lower pitch). A positive pitch swings a
// hanging segment's end backwards.
struct Pose {
    float time;
    float upper;
    float lower;
};

AnimatorState poses(const char* name, float length, std::initializer_list<Pose> keys, bool loop,
                    const char* next) {
    std::vector<AnimationClip::Keyframe> upper;
    std::vector<AnimationClip::Keyframe> lower;
    for (const Pose& p : keys) {
        upper.push_back({.time = p.time, .value = p.upper});
        lower.push_back({.time = p.time, .value = p.lower});
    }
    AnimatorState s =
        state(name, length, {curve(UPPER_BONE, PITCH, upper), curve(LOWER_BONE, PITCH, lower)}, loop);
    s.nextState = next;
    return s;
}

// Stance: the straight leg sweeps from front to back under the robot, carrying it forward; swing:
// the knee folds and the foot comes forward clear of the ground.
AnimatorState walk(const char* name, float cycle, float swing, float lift) {
    return poses(name, cycle,
                 {{0.0f, -swing, 0.0f},
                  {cycle * 0.5f, swing, 0.0f},
                  {cycle * 0.75f, 0.0f, lift},
                  {cycle, -swing, 0.0f}},
                 true, "");
}

std::vector<AnimatorState> legStates(const Design& d) {
    const auto& n = LEG_STATES;
    return {
        poses(n[0], 1.0f, {{0.0f, 0.0f, 0.0f}}, true, ""),
        walk(n[1], d.cycle, d.swing, KNEE_LIFT),
        walk(n[2], d.cycle * RUN_CYCLE_SHARE, d.swing * RUN_SWING_SHARE, KNEE_LIFT * RUN_SWING_SHARE),
        // Wind up, kick out forward, stand again.
        poses(n[3], 0.8f,
              {{0.0f, 0.0f, 0.0f}, {0.2f, 20.0f, 70.0f}, {0.4f, -70.0f, 0.0f}, {0.8f, 0.0f, 0.0f}}, false,
              n[0]),
        // Knees bent with the feet still under the hips; held while the action runs.
        poses(n[4], 0.5f, {{0.0f, 0.0f, 0.0f}, {0.5f, -35.0f, 70.0f}}, false, ""),
    };
}

// Every punch goes out and comes back within its length, then the arm idles again.
std::vector<AnimatorState> puncherStates(const Design& d) {
    const auto& n = PUNCHER_STATES;
    const float t = d.cycle;
    const float reach = -d.swing;
    return {
        poses(n[0], 1.0f, {{0.0f, 0.0f, -30.0f}}, true, ""),
        poses(n[1], t, {{0.0f, 0.0f, -30.0f}, {t * 0.3f, reach, 0.0f}, {t, 0.0f, -30.0f}}, false, n[0]),
        poses(n[2], t * 0.6f,
              {{0.0f, 0.0f, -30.0f}, {t * 0.2f, reach * 0.8f, -10.0f}, {t * 0.6f, 0.0f, -30.0f}}, false,
              n[0]),
        poses(n[3], t, {{0.0f, 0.0f, -30.0f}, {t * 0.4f, reach * 0.7f, -90.0f}, {t, 0.0f, -30.0f}}, false,
              n[0]),
        poses(n[4], t,
              {{0.0f, 0.0f, -30.0f},
               {t * 0.2f, 20.0f, -110.0f},
               {t * 0.5f, reach * 1.3f, -60.0f},
               {t, 0.0f, -30.0f}},
              false, n[0]),
    };
}

// What the builder's steps hand each other.
struct Build {
    GameObject& root;
    const Design& design;
    CustomKranixLimbComponent& limb;
    TeamColourSetter& colours;
};

// A segment's joint turns only about its x axis, like a knee; a locked joint is a weld.
ConfigurableJoint& joint(GameObject& object, Rigidbody* to, const Vector3& anchor, bool bends) {
    ConfigurableJoint& j = lockedJoint(object);
    j.setConnectedBody(to);
    j.setAnchor(anchor);
    if (bends)
        j.setAngularXMotion(JointMotion::Free);
    return j;
}

// Kinematic in the template: the editor shows the limb in its pose, and battle wakes it.
Rigidbody& body(Build& b, GameObject& object, Collider& collider, MeshRenderer& look, float inertia) {
    Rigidbody& rb = object.addComponent<Rigidbody>();
    rb.setKinematic(true);
    rb.setMass(RobotLimbTemplates::DEFAULT_MASS / BODY_COUNT);
    rb.setInertiaTensor(Vector3::one() * inertia);
    b.limb.rgBodies.emplace_back(rb);
    b.limb.colliders.emplace_back(collider);
    b.limb.meshes.emplace_back(look);
    // A hit hurts the robot and the limb alike.
    b.limb.damageTakers.emplace_back(object.addComponent<BotDamageTaker>());
    object.addComponent<BotComponentDamageTaker>().botComponent = b.limb.limbBotComponent;
    return rb;
}

// The mount stands out sideways for arms; a leg's mount is right under the face.
Vector3 mountCentre(const Design& d) {
    return {d.side * SHOULDER_OUT, -MOUNT_HEIGHT * 0.5f, 0.0f};
}

// Where the upper segment hangs from the mount: under it, or an arm's width out on its side.
Vector3 hipOf(const Design& d) {
    return {d.side * SHOULDER_OUT * 1.5f, -MOUNT_HEIGHT, 0.0f};
}

Vector3 mountSize(const Design& d) {
    const float across = d.width * MOUNT_WIDTH_PER_SEGMENT;
    return {across + std::abs(d.side) * SHOULDER_OUT * 2.0f, MOUNT_HEIGHT, across};
}

Rigidbody& buildMount(Build& b) {
    const Design& d = b.design;
    GameObject& mount = child(b.root, "Mount", mountCentre(d), Layers::UNIT_PARTS);
    BoxCollider& box = mount.addComponent<BoxCollider>();
    box.setSize(mountSize(d));
    GameObject& lookObject = child(mount, "Mesh", Vector3::zero(), Layers::UNIT_PARTS);
    MeshRenderer& look = mesh(lookObject, MeshShape::box(mountSize(d)), sharedMaterial("LimbMount", STEEL));
    b.colours.meshes.emplace_back(look);
    Rigidbody& rb = body(b, mount, box, look, MOUNT_INERTIA);
    b.limb.connectingJoint = Handle<ConfigurableJoint>(joint(mount, nullptr, Vector3::zero(), false));
    return rb;
}

// A segment hanging from its joint at the top, its centre half its length below.
GameObject& buildSegment(Build& b, const char* name, Rigidbody& above, const Vector3& top, float length,
                         const char* bone) {
    const Design& d = b.design;
    GameObject& segment = child(b.root, name, top + Vector3(0.0f, -length * 0.5f, 0.0f), Layers::UNIT_PARTS);
    CapsuleCollider& capsule = segment.addComponent<CapsuleCollider>();
    capsule.setRadius(d.width * 0.5f);
    capsule.setHeight(length);
    GameObject& lookObject = child(segment, "Mesh", Vector3::zero(), Layers::UNIT_PARTS);
    MeshRenderer& look = mesh(lookObject, MeshShape::capsule(d.width * 0.5f, length),
                              sharedMaterial("Limb" + std::string(d.name), d.colour));
    body(b, segment, capsule, look, SEGMENT_INERTIA);
    ConfigurableJoint& bend = joint(segment, &above, {0.0f, length * 0.5f, 0.0f}, true);
    b.limb.joints.emplace_back(bend);
    auto& follower = segment.addComponent<LimbJointTarget>();
    follower.joint = Handle<ConfigurableJoint>(bend);
    follower.bone = Handle<Transform>(b.root.transform().find(bone));
    return segment;
}

// The lower segment: the foot or the fist.
GameObject& buildChain(Build& b) {
    const Design& d = b.design;
    GameObject& rig = child(b.root, "Rig", Vector3::zero(), Layers::IGNORE_RAYCAST);
    child(rig, "UpperBone", Vector3::zero(), Layers::IGNORE_RAYCAST);
    child(rig, "LowerBone", Vector3::zero(), Layers::IGNORE_RAYCAST);
    Rigidbody& mount = buildMount(b);
    const Vector3 hip = hipOf(d);
    GameObject& upper = buildSegment(b, "Upper", mount, hip, d.upper, UPPER_BONE);
    const Vector3 knee = hip + Vector3(0.0f, -d.upper, 0.0f);
    GameObject& lower = buildSegment(b, "Lower", *upper.getComponent<Rigidbody>(), knee, d.lower, LOWER_BONE);
    lower.getComponent<Collider>()->setMaterial(physicMaterial("LimbFoot", FOOT_FRICTION));
    return lower;
}

// Snap surfaces on the mount's four sides, facing out along their local z, as on the blocks.
void addSnappers(Build& b) {
    const Vector3 size = mountSize(b.design);
    std::vector<SnapFace> faces;
    for (const Vector3& normal : {Vector3::right(), Vector3::left(), Vector3::forward(), Vector3::back()})
        faces.push_back({.normal = normal,
                         .depth = extentAlong(normal, size) * 0.5f,
                         .width = std::abs(normal.x) > 0.5f ? size.z : size.x,
                         .height = size.y});
    addSnapFaces(b.root, b.limb, mountCentre(b.design), faces);
}

void addFootstep(GameObject& foot, CustomKranixLegComponent& leg) {
    auto& step = foot.addComponent<Footstep>();
    step.footstepSound = sound("Footstep", 0.2f);
    step.volume = FOOTSTEP_VOLUME;
    leg.footStep = Handle<Footstep>(step);
}

template <typename Part>
void nameStates(Part& part, const std::array<const char*, 5>& states, const int (&labels)[4]) {
    part.animationIdle = states[0];
    part.animation1 = states[1];
    part.animation2 = states[2];
    part.animation3 = states[3];
    part.animation4 = states[4];
    part.anim1Label = labels[0];
    part.anim2Label = labels[1];
    part.anim3Label = labels[2];
    part.anim4Label = labels[3];
}

CustomKranixLimbComponent& addLimb(GameObject& root, const Design& d) {
    if (d.kind == Kind::Leg) {
        auto& leg = root.addComponent<CustomKranixLegComponent>();
        nameStates(leg, LEG_STATES, RobotLimbTemplates::LEG_LABELS);
        leg.animator = Handle<Animator>(animator(root, legStates(d)));
        return leg;
    }
    auto& puncher = root.addComponent<CustomKranixPhysicalPuncherComponent>();
    nameStates(puncher, PUNCHER_STATES, RobotLimbTemplates::PUNCHER_LABELS);
    puncher.animator = Handle<Animator>(animator(root, puncherStates(d)));
    return puncher;
}

void setDefaults(CustomKranixLimbComponent& limb, const Design& d) {
    limb.strengthFactor = d.strengthFactor;
    limb.mass = RobotLimbTemplates::DEFAULT_MASS;
    limb.strength = RobotLimbTemplates::DEFAULT_STRENGTH;
    for (float* speed : {&limb.speed1, &limb.speed2, &limb.speed3, &limb.speed4})
        *speed = 1.0f;
    limb.mirrorEquivalent = d.mirror;
}

void buildPart(GameObject& root, const Design& d) {
    root.setLayer(Layers::UNIT_PARTS);
    TeamColourSetter& colours = addTeamColours(root);
    auto& health = root.addComponent<LimbBotComponent>();
    health.initialHealth = d.health;
    CustomKranixLimbComponent& limb = addLimb(root, d);
    setDefaults(limb, d);
    limb.teamColourSetter = Handle<TeamColourSetter>(colours);
    limb.limbBotComponent = Handle<BotComponent>(health);
    dockOnItself(root, limb);
    health.motionComponent = Handle<CustomKranixMotionComponent>(limb);
    Build b{.root = root, .design = d, .limb = limb, .colours = colours};
    GameObject& end = buildChain(b);
    health.connectingJoint = Handle<Joint>(limb.connectingJoint);
    limb.setDrives(); // firm from the start; the robot file's mass and strength redo them
    addSnappers(b);
    if (auto* leg = dynamic_cast<CustomKranixLegComponent*>(&limb))
        addFootstep(end, *leg);
    addDeleteMarker(root, limb);
}

// The ghost: the limb's shapes where they stand, and nothing that catches a ray or acts.
void buildPreview(GameObject& root, const Design& d) {
    startGhost(root);
    ghostShape(root, "Mount", mountCentre(d), MeshShape::box(mountSize(d)));
    const Vector3 hip = hipOf(d);
    ghostShape(root, "Upper", hip + Vector3(0.0f, -d.upper * 0.5f, 0.0f),
               MeshShape::capsule(d.width * 0.5f, d.upper));
    ghostShape(root, "Lower", hip + Vector3(0.0f, -d.upper - d.lower * 0.5f, 0.0f),
               MeshShape::capsule(d.width * 0.5f, d.lower));
}

std::optional<std::string_view> partName(std::string_view path) {
    if (const auto leg = below(path, LEGS_FOLDER))
        return leg;
    if (const auto weapon = below(path, PUNCHERS_FOLDER); weapon && weapon->starts_with("EmptyPuncher"))
        return weapon;
    return std::nullopt;
}

} // namespace

std::optional<Spec> RobotLimbTemplates::specOf(std::string_view path) {
    const std::optional<std::string_view> inFolder = partName(path);
    if (!inFolder)
        return std::nullopt;
    const RowName name = withoutPreview(*inFolder);
    const Design* design = findDesign(name.name);
    if (!design)
        return std::nullopt;
    return Spec{.design = static_cast<int>(design - DESIGNS.data()), .preview = name.preview};
}

std::vector<TemplateRow> RobotLimbTemplates::rows() {
    return catalogueTemplates<RobotLimbTemplates>();
}

void RobotLimbTemplates::build(GameObject& root, const Spec& spec) {
    const Design& d = DESIGNS.at(static_cast<size_t>(spec.design));
    if (spec.preview)
        buildPreview(root, d);
    else
        buildPart(root, d);
}

} // namespace kx
