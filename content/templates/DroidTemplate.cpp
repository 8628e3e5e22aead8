/*
 * Turns a droid type into a builder that assembles the whole unit under a root object: physics
 * body, feet, legs, upper body with guns, senses, path agent, overlays and sounds. The builder
 * runs its steps on one shared Build, which holds the droid component and the objects made so far,
 * and the steps store handles to their parts in the droid. Order matters: the main Rigidbody must
 * exist before the guns, and the leg animator before the walking setup. The placement ghost is
 * built apart from these steps, from the same measurements.
 */
#include "content/templates/DroidTemplate.h"

#include "content/templates/EffectTemplates.h"
#include "content/templates/TemplateParts.h"
#include "content/templates/TurtleTemplate.h"
#include "foundation/core/Layers.h"
#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Resources.h"
#include "platform/core/Transform.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"
#include "units/core/BotDamageTaker.h"
#include "units/core/TeamColourSetter2.h"
#include "units/motion/WalkingStandIn.h"
#include "units/weapons/BulletShooter.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>

namespace kx {
namespace {

using namespace template_parts;
using DroidType = Droid::DroidType;

// The body balances with 2,000 and steers with 1,000: I >= 2 x F x 0.02 s about each axis.
constexpr float BODY_MASS = 80.0f;
// By the rule above, balancing needs 2 x 2,000 x 0.02 = 80 and steering 2 x 1,000 x 0.02 = 40. The
// values keep half as much again in hand, so raising either force means checking them again.
constexpr Vector3 BODY_INERTIA{120.0f, 60.0f, 120.0f};

// Walking: the agent runs ahead, the body is pushed after it.
constexpr float WALK_SPEED = 3.0f;
constexpr float RUN_SPEED = 5.5f;
// Kept above RUN_SPEED: at 6.0 against 5.5 the agent can still draw ahead of a running body. At a
// lower value the body would catch up with the point it is meant to follow.
constexpr float AGENT_SPEED = 6.0f;
constexpr float AGENT_ACCELERATION = 25.0f;
constexpr float PF_MAX_DIST = 2.5f;
constexpr float PUSH_FORWARD_FORCE = 900.0f;
constexpr float PUSH_SIDEWAYS_FORCE = 600.0f;
constexpr float PUSH_SLOW_DISTANCE = 1.0f;
constexpr float BRAKE_RATE = 6.0f;
// Low because the feet slide: the body is pushed along while the stance colliders stay fixed to
// it, and only the leg meshes swing. High friction would work against the push.
constexpr float FOOT_FRICTION = 0.05f;

// Guns. The bullet's damage, speed and life are the effect template's. A target this far past a
// mount's pitch limit is refused, and the droid retries.
constexpr float GUN_MAX_ANGLE = 10.0f;
constexpr float GUN_RECOIL = 0.5f;
constexpr float GUN_VOLUME = 0.5f;

// Animation lengths: the dome opens well within a move choice.
constexpr float DOME_CLIP = 0.3f;
constexpr float DOME_OPEN_ANGLE = -45.0f;
// One cycle covers 3.0 x 0.7 = 2.1 units at walking speed and 5.5 x 0.45 = 2.5 at running speed.
// Change a gait's speed and its cycle together, or the legs no longer match the ground covered.
constexpr float WALK_CYCLE = 0.7f;
constexpr float RUN_CYCLE = 0.45f;
constexpr float WALK_SWING = 20.0f;
constexpr float RUN_SWING = 35.0f;

// Geometry in the main body's frame, whose origin stands Droid::STATIONARY_HEIGHT above the ground.
constexpr Vector3 TORSO_SIZE{0.7f, 0.5f, 0.6f};
// With a height of 0.5 the torso reaches from -0.15 to 0.35 in the body's frame. This point is
// also the centre of mass and one of the target points.
constexpr Vector3 TORSO_CENTER{0.0f, 0.1f, 0.0f};
constexpr Vector3 FOOT_SIZE{0.25f, 0.12f, 0.5f};
constexpr float FOOT_X = 0.25f;
// The foot's centre lies half its thickness above the ground, so the sole comes out at exactly
// -STATIONARY_HEIGHT, level with the root.
constexpr float FOOT_Y = FOOT_SIZE.y / 2.0f - Droid::STATIONARY_HEIGHT;
// Centre of the dome collider and pivot of the upper body alike; the two must stay together, or
// the visible shell leaves its collider.
constexpr Vector3 UPPER_BODY{0.0f, 0.5f, 0.0f};
constexpr float DOME_RADIUS = 0.4f;
// In the upper body's frame. Mounts stand 0.5 aside, farther than any collider reaches from the
// axis, so at every bearing and pitch the muzzles and their lines stay out of the droid.
constexpr float MOUNT_X = 0.5f;
// Measured from the gun mount, not from the upper body. Its z is also the barrel's length: the
// mesh is centred on half of it and so runs from the mount to the muzzle.
constexpr Vector3 MUZZLE{0.0f, 0.0f, 0.9f};
// This point and those below are attached to the main body, so turning the upper body does not
// move them. At 1.05 the detector clears the dome collider, whose top is at 0.5 + 0.4 = 0.9.
constexpr Vector3 DETECTOR{0.0f, 1.05f, 0.0f};
constexpr Vector3 HIGHEST_POINT{0.0f, 0.7f, 0.0f};
constexpr Vector3 CAM_ANCHOR{0.0f, 1.4f, 0.0f};
constexpr Vector3 HEALTH_BAR{0.0f, 1.5f, 0.0f};
constexpr float SELECTION_RADIUS = 0.9f;

// A gun on a pitching mount of the upper body, and the droid's handles it fills.
struct GunMount {
    float x;
    const char* name;
    // Pointers to members say which handle to fill without naming a droid, so one constant row
    // serves every droid that is built; gun() applies them to the droid at hand.
    Handle<Transform> Droid::*mount;
    Handle<BulletShooter> Droid::*shooter;
    Handle<Transform> Droid::*point;
};
constexpr GunMount ONE_GUN[] = {{.x = MOUNT_X,
                                 .name = "GunCont",
                                 .mount = &Droid::gunCont,
                                 .shooter = &Droid::bulletShooter,
                                 .point = &Droid::shootPoint1}};
// The left gun fills the first set of handles and the right gun the second. A single gun also
// stands on the right, yet uses the first set.
constexpr GunMount TWIN_GUNS[] = {{.x = -MOUNT_X,
                                   .name = "GunContL",
                                   .mount = &Droid::gunCont,
                                   .shooter = &Droid::bulletShooter,
                                   .point = &Droid::shootPoint1},
                                  {.x = MOUNT_X,
                                   .name = "GunContR",
                                   .mount = &Droid::gunCont2,
                                   .shooter = &Droid::bulletShooter2,
                                   .point = &Droid::shootPoint2}};

// Type D's arms and shields, folded by the droid itself; each hangs from its joint.
struct FoldingPart {
    const char* name;
    // The joint, which is the part's top edge: Hand1 at y 0 with a length of 0.4 hangs down to
    // -0.4, so a rotation of the part swings it about that edge.
    Vector3 at;
    Vector3 size;
    Handle<Transform> Droid::*ref;
};
constexpr Vector3 ARM_SIZE{0.08f, 0.4f, 0.08f};
constexpr Vector3 PLATE_SIZE{0.05f, 0.35f, 0.3f};
constexpr FoldingPart ARMS_AND_SHIELDS[] = {
    {.name = "Hand1", .at = {-0.35f, 0.0f, 0.1f}, .size = ARM_SIZE, .ref = &Droid::hand1Ref},
    {.name = "Hand2", .at = {0.35f, -0.1f, -0.1f}, .size = ARM_SIZE, .ref = &Droid::hand2Ref},
    {.name = "Shield1", .at = {-0.42f, 0.1f, 0.0f}, .size = PLATE_SIZE, .ref = &Droid::shield1Ref},
    {.name = "Shield2", .at = {0.42f, 0.1f, -0.2f}, .size = PLATE_SIZE, .ref = &Droid::shield2Ref}};

// The three types share one body; they differ in their guns and folding parts.
struct DroidValues {
    DroidType type;
    // The spans only point at the arrays above, which live as long as the program; a row must not
    // refer to a temporary array.
    std::span<const GunMount> guns;
    std::span<const FoldingPart> folding = {};
};
constexpr DroidValues DROID_TYPES[] = {{.type = DroidType::B, .guns = ONE_GUN},
                                       {.type = DroidType::C, .guns = TWIN_GUNS},
                                       {.type = DroidType::D, .guns = ONE_GUN, .folding = ARMS_AND_SHIELDS}};

// The dome shell tilts back to open; "DomeOpen" ends in "DomeOpened", where the AI may fire.
Animator& domeAnimator(GameObject& upper) {
    // The curve finds its target by the child's name, so the animator has to sit on the parent of
    // "Shell", and renaming that child would leave the dome still.
    auto shell = [](std::vector<AnimationClip::Keyframe> keys) {
        return std::vector<AnimationClip::Curve>{curve("Shell", "localEulerAngles.x", std::move(keys))};
    };
    AnimatorState open =
        state(DroidAnim::DOME_OPEN, DOME_CLIP, shell({{0.0f, 0.0f}, {DOME_CLIP, DOME_OPEN_ANGLE}}));
    open.nextState = DroidAnim::DOME_OPENED;
    // The clips meet at the same angle: opening ends at -45, the looping opened state holds -45
    // with a single key, and closing starts there, so the shell does not jump between them.
    return animator(
        upper,
        {state(DroidAnim::DOME_CLOSE, DOME_CLIP, shell({{0.0f, DOME_OPEN_ANGLE}, {DOME_CLIP, 0.0f}})),
         std::move(open), state(DroidAnim::DOME_OPENED, 1.0f, shell({{0.0f, DOME_OPEN_ANGLE}}), true)});
}

AnimatorState stride(const char* name, float cycle, float swing) {
    return walkCycle(name, cycle, swing, {"LegL"}, {"LegR"});
}

Animator& legsAnimator(GameObject& body) {
    // Single keys at 0 bring the legs back upright when the droid stops. The names must match the
    // leg objects made in addFeet.
    std::vector<AnimationClip::Curve> idle{curve("LegL", "localEulerAngles.x", {{0.0f, 0.0f}}),
                                           curve("LegR", "localEulerAngles.x", {{0.0f, 0.0f}})};
    return animator(body, {state(DroidAnim::LEGS_IDLE, 1.0f, std::move(idle), true),
                           stride(DroidAnim::LEGS_WALK, WALK_CYCLE, WALK_SWING),
                           stride(DroidAnim::LEGS_RUN, RUN_CYCLE, RUN_SWING)});
}

// What the build steps hand to each other. body is null until buildBody has run and upper until
// buildUpperBody has; the steps dereference both without a check.
struct Build {
    GameObject& root;
    Droid& droid;
    TeamColourSetter2& colours;
    GameObject* body = nullptr;
    GameObject* upper = nullptr;
};

BoxCollider& footCollider(GameObject& foot, const PhysicMaterialRef& material) {
    BoxCollider& box = foot.addComponent<BoxCollider>();
    box.setSize(FOOT_SIZE);
    box.setMaterial(material);
    return box;
}

// Stance feet on the strength layer carry the droid; at death they go and the resting feet, which
// lie flat under the torso, take over.
void addFeet(Build& b) {
    const PhysicMaterialRef slick = physicMaterial("DroidFoot", FOOT_FRICTION);
    const std::array<std::pair<float, const char*>, 2> sides{std::pair{-FOOT_X, "L"}, std::pair{FOOT_X, "R"}};
    for (const auto& [x, side] : sides) {
        // Each side yields three objects, for the left one FootLS, FootLR and LegL. The stance
        // foot has no BotDamageTaker, unlike the resting foot and the torso.
        GameObject& stance = child(*b.body, (std::string("Foot") + side + "S").c_str(), {x, FOOT_Y, 0.0f},
                                   Layers::UNIT_STRENGTH);
        footCollider(stance, slick);
        // Centred on the torso's underside, 0.1 - 0.25 = -0.15, so it reaches 0.06 below the
        // torso.
        GameObject& rest = child(*b.body, (std::string("Foot") + side + "R").c_str(),
                                 {x, TORSO_CENTER.y - TORSO_SIZE.y / 2.0f, 0.0f}, Layers::UNIT_PARTS);
        footCollider(rest, slick);
        rest.addComponent<BotDamageTaker>().bot = Handle<Bot>(b.droid);
        // Off while the droid stands, so that only the stance pair carries it.
        rest.setActive(false);
        // Its origin is the hip, at the height of the body's origin, so the walk curves swing the
        // leg from its upper end. It has a mesh but no collider, so the stride does not disturb
        // the balance.
        GameObject& leg =
            child(*b.body, (std::string("Leg") + side).c_str(), {x, 0.0f, 0.0f}, Layers::UNIT_PARTS);
        b.colours.meshes2.emplace_back(
            mesh(leg, MeshShape::capsule(0.08f, Droid::STATIONARY_HEIGHT, {0.0f, FOOT_Y / 2.0f, 0.0f})));
        const bool left = side[0] == 'L';
        (left ? b.droid.footLS : b.droid.footRS) = Handle<GameObject>(stance);
        (left ? b.droid.footLR : b.droid.footRR) = Handle<GameObject>(rest);
    }
}

void buildBody(Build& b) {
    b.body = &child(b.root, "Body", {0.0f, Droid::STATIONARY_HEIGHT, 0.0f}, Layers::UNIT_PARTS);
    Rigidbody& rb = b.body->addComponent<Rigidbody>();
    // Mass, inertia and centre of mass are set by hand, which keeps the balance independent of the
    // dome and foot colliders added below.
    rb.setMass(BODY_MASS);
    rb.setInertiaTensor(BODY_INERTIA);
    rb.setCenterOfMass(TORSO_CENTER);
    BoxCollider& torso = b.body->addComponent<BoxCollider>();
    torso.setSize(TORSO_SIZE);
    torso.setCenter(TORSO_CENTER);
    b.body->addComponent<BotDamageTaker>().bot = Handle<Bot>(b.droid);
    b.colours.meshes.emplace_back(mesh(*b.body, MeshShape::box(TORSO_SIZE, TORSO_CENTER)));
    // The collider hangs on the body and not on the turning upper body; being a sphere about the
    // same pivot, it fits at any bearing.
    GameObject& dome = child(*b.body, "Dome", UPPER_BODY, Layers::UNIT_PARTS);
    dome.addComponent<SphereCollider>().setRadius(DOME_RADIUS);
    dome.addComponent<BotDamageTaker>().bot = Handle<Bot>(b.droid);
    addFeet(b);
    b.droid.mainRgBody = Handle<Rigidbody>(rb);
    b.droid.rgBodies.emplace_back(rb);
    b.droid.legsAnimator = Handle<Animator>(legsAnimator(*b.body));
    b.droid.dirRef =
        Handle<Transform>(child(*b.body, "DirRef", Vector3::zero(), Layers::UNIT_PARTS).transform());
    b.droid.camAnchor =
        Handle<Transform>(child(*b.body, "CamAnchor", CAM_ANCHOR, Layers::UNIT_PARTS).transform());
}

void gun(Build& b, const GunMount& g) {
    GameObject& mount = child(*b.upper, g.name, {g.x, 0.0f, 0.1f}, Layers::UNIT_PARTS);
    b.colours.meshes2.emplace_back(mesh(mount, MeshShape::box({0.1f, 0.1f, MUZZLE.z}, MUZZLE / 2.0f)));
    GameObject& muzzle = child(mount, "ShootPoint", MUZZLE, Layers::UNIT_PARTS);
    // The main Rigidbody's handle is read here, so buildBody must have filled it. The bullet's
    // path must also be registered by the time a droid is built.
    BulletShooter& shooter = bulletGun(muzzle, b.droid.mainRgBody,
                                       {.bulletPath = EffectPaths::DROID_BULLET,
                                        .shotSound = "DroidGunShot",
                                        .shotSoundLength = 0.2f,
                                        .flashParticles = 4,
                                        .maxAngle = GUN_MAX_ANGLE,
                                        .recoil = GUN_RECOIL,
                                        .volume = GUN_VOLUME});
    // For types with one gun the second set of handles is left as it was.
    b.droid.*g.mount = Handle<Transform>(mount.transform());
    b.droid.*g.shooter = Handle<BulletShooter>(shooter);
    b.droid.*g.point = Handle<Transform>(muzzle.transform());
}

void foldingPart(Build& b, const FoldingPart& f) {
    GameObject& part = child(*b.upper, f.name, f.at, Layers::UNIT_PARTS);
    b.colours.meshes2.emplace_back(mesh(part, MeshShape::box(f.size, {0.0f, -f.size.y / 2.0f, 0.0f})));
    b.droid.*f.ref = Handle<Transform>(part.transform());
}

void buildUpperBody(Build& b, const DroidValues& values) {
    b.upper = &child(*b.body, "UpperBodyRef", UPPER_BODY, Layers::UNIT_PARTS);
    GameObject& shell = child(*b.upper, "Shell", Vector3::zero(), Layers::UNIT_PARTS);
    b.colours.meshes.emplace_back(mesh(shell, MeshShape::sphere(DOME_RADIUS)));
    Droid& d = b.droid;
    d.upperBodyRef = Handle<Transform>(b.upper->transform());
    // Only the shell is animated. The guns and folding parts are its siblings under the upper
    // body, so opening the dome does not tilt them.
    d.domeAnimator = Handle<Animator>(domeAnimator(*b.upper));
    for (const GunMount& g : values.guns)
        gun(b, g);
    for (const FoldingPart& f : values.folding)
        foldingPart(b, f);
}

void buildSenses(Build& b) {
    enemyDetector(*b.body, b.droid, DETECTOR);
    // The aim points are the centres of the dome and torso colliders, so a line towards either one
    // meets the droid itself.
    targetPoints(b.root, b.droid, {b.body, "HighestPoint", HIGHEST_POINT},
                 {{b.body, "AimPoint", UPPER_BODY}, {b.body, "TorsoPoint", TORSO_CENTER}});
}

void buildWalking(Build& b) {
    // The agent belongs to the root, while the forces are meant for the Rigidbody on the body
    // child.
    motionAgent(b.root, b.droid,
                {.speed = AGENT_SPEED, .acceleration = AGENT_ACCELERATION, .pfMaxDist = PF_MAX_DIST});
    walkingStandIn(b.root, b.droid, b.droid.legsAnimator,
                   {.gaits = {{.state = DroidAnim::LEGS_WALK, .speed = WALK_SPEED},
                              {.state = DroidAnim::LEGS_RUN, .speed = RUN_SPEED}},
                    .slowDistance = PUSH_SLOW_DISTANCE,
                    .forwardForce = PUSH_FORWARD_FORCE,
                    .sidewaysForce = PUSH_SIDEWAYS_FORCE,
                    .brakeRate = BRAKE_RATE});
}

void buildSounds(Build& b) {
    Droid& d = b.droid;
    unitSources(*b.body, d, 120.0f, 30.0f);
    // Both pairs of dome sounds are filled for each type; no choice between them is made here.
    d.openSound = sound("DroidDomeOpen", 0.3f);
    d.closeSound = sound("DroidDomeClose", 0.3f);
    d.openSoundC = sound("CDroidDomeOpen", 0.3f);
    d.closeSoundC = sound("CDroidDomeClose", 0.3f);
}

void buildDroid(GameObject& root, const DroidValues& values) {
    Droid& droid = root.addComponent<Droid>();
    droid.droidType = values.type;
    // The colour setter comes first because the later steps add their meshes to its two lists:
    // torso and shell to meshes, legs, guns and folding parts to meshes2.
    Build b{root, droid, teamColours(root, droid)};
    buildBody(b);
    buildUpperBody(b, values);
    buildSenses(b);
    overlays(*b.body, droid, HEALTH_BAR, 0.9f, Droid::STATIONARY_HEIGHT, SELECTION_RADIUS);
    buildWalking(b);
    buildSounds(b);
}

} // namespace

Resources::Builder droidTemplate(DroidType type) {
    const auto row = std::ranges::find(DROID_TYPES, type, &DroidValues::type);
    // An unknown type fails here, when the template is requested, and not later when a droid is
    // built.
    if (row == std::end(DROID_TYPES))
        throw std::invalid_argument("droidTemplate: no droid of type " +
                                    std::to_string(static_cast<int>(type)));
    // Capturing by reference is sound because the row belongs to a constant array of static
    // lifetime; the builder may outlive this call.
    return [&values = *row](GameObject& root) { buildDroid(root, values); };
}

// What the placement tool shows at the pointer: the outline in a free and an obstructed look, and
// the trigger volume the droid would take up.
void buildDroidGhost(GameObject& root) {
    const Vector3 base{0.0f, Droid::STATIONARY_HEIGHT, 0.0f};
    // The ghost's root stands on the ground, so body measurements are raised by the standing
    // height. The volume runs from 0 to this top, which is why its centre lies at half of it.
    const float top = Droid::STATIONARY_HEIGHT + UPPER_BODY.y + DOME_RADIUS;
    ghost(root,
          {.unitName = "Droid",
           .shapes = {{.shape = MeshShape::box(TORSO_SIZE, base + TORSO_CENTER)},
                      {.shape = MeshShape::sphere(DOME_RADIUS), .child = "Dome", .at = base + UPPER_BODY}},
           .volumeSize = {TORSO_SIZE.x, top, TORSO_SIZE.z},
           .volumeCenter = {0.0f, top / 2.0f, 0.0f}});
}

} // namespace kx
