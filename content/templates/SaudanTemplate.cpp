/*
 * Assembles the Saudan, a two-legged walker with a row of launchers on a mast and a sliding shield
 * plate on each side, from child objects, colliders, meshes and animation clips made in code. A
 * Build value passes through the steps and gathers the body, the rotator and the unit's handles,
 * so order matters: the body comes before all that hangs on it, the legs before walking, the
 * launchers before the senses. Sizes are constants in the body's frame, and the placement ghost is
 * derived from the same ones.
 */
#include "content/templates/SaudanTemplate.h"

#include "content/templates/EffectTemplates.h"
#include "content/templates/TemplateParts.h"
#include "foundation/core/Layers.h"
#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Resources.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"
#include "units/core/BotDamageTaker.h"
#include "units/core/TeamColourSetter2.h"
#include "units/presets/Saudan.h"

#include <array>
#include <string>

namespace kx {
namespace {

using namespace template_parts;

// The main body. Balancing (20,000) and steering (100,000) settle only with I >= 2 x F x 0.02 s
// about each axis.
constexpr float BODY_MASS = 1200.0f;
// Balancing needs 2 x 20,000 x 0.02 = 800 about x and z, and steering needs 2 x 100,000 x 0.02 =
// 4,000 about y, so 2,000 and 6,000 leave room. A stronger force needs this checked again.
constexpr Vector3 BODY_INERTIA{2000.0f, 6000.0f, 2000.0f};

// Walking: the agent leads, the stand-in pushes the heavy body after it at a slow stride.
constexpr float WALK_SPEED = 2.5f;
// Above the 2.5 stride, so the agent can draw ahead of the body it leads.
constexpr float AGENT_SPEED = 3.5f;
constexpr float AGENT_ACCELERATION = 15.0f;
constexpr float PF_MAX_DIST = 3.0f;
// On 1,200 kg a full push gives 7.5 m/s² forward, and the 6,000 sideways gives 5 m/s². A change of
// mass changes both.
constexpr float PUSH_FORWARD_FORCE = 9000.0f;
constexpr float PUSH_SIDEWAYS_FORCE = 6000.0f;
constexpr float PUSH_SLOW_DISTANCE = 1.5f;
constexpr float BRAKE_RATE = 6.0f;
// The body slides along on its stance spheres while the leg swing is only for show, so grip here
// would work against the push.
constexpr float FOOT_FRICTION = 0.05f;

// Geometry in the main body's frame, whose origin stands Saudan::STATIONARY_HEIGHT above the
// ground: two legs under the hull, the rotator on it carrying six launchers on a mast.
constexpr Vector3 HULL_SIZE{1.8f, 1.0f, 1.8f};
constexpr Vector3 HULL_CENTER{0.0f, 0.2f, 0.0f};
// The hull's underside: 0.2 - 0.5 = -0.3.
constexpr float HIP_Y = HULL_CENTER.y - HULL_SIZE.y / 2.0f;
constexpr float LEG_X = 0.6f;
constexpr float LEG_LENGTH = Saudan::STATIONARY_HEIGHT + HIP_Y; // hip to ground
constexpr float FOOT_RADIUS = 0.25f;
// The ground lies at -STATIONARY_HEIGHT in this frame, so a centre one radius above it makes the
// spheres just touch.
constexpr float FOOT_Y = FOOT_RADIUS - Saudan::STATIONARY_HEIGHT;
constexpr float FOOT_Z = 0.45f; // stance spheres ahead of and behind each leg
constexpr Vector3 FOOT_SIZE{0.4f, 0.2f, 1.1f};
// Its underside, 0.85 - 0.15 = 0.7, rests on the hull's top at 0.2 + 0.5.
constexpr Vector3 ROTATOR{0.0f, 0.85f, 0.0f};
constexpr Vector3 ROTATOR_SIZE{1.4f, 0.3f, 1.4f};
constexpr float MAST_Y = 0.15f;
constexpr float MAST_RAISED_Y = 0.7f;
// One row on the mast, 0.1 between the missiles' hulls. Open, the launchers point 30 degrees down
// ahead: the missiles' lift on launch then leaves them level with enemies in range, where their
// wide turns still reach them. The mouths and the missiles' whole hulls lie above the rotator and
// the open shields, clear of every collider of the unit.
constexpr std::array<float, Saudan::LAUNCHERS> LAUNCHER_X{-1.0f, -0.6f, -0.2f, 0.2f, 0.6f, 1.0f};
constexpr float LAUNCHER_Y = 0.15f;
constexpr float LAUNCHER_Z = 0.3f;
constexpr Vector3 TUBE_SIZE{0.25f, 0.25f, 0.8f};
// In the launcher's frame, 0.2 beyond the tube's front end at 0.4. Pitched 30 degrees down, it
// sits about 0.52 ahead of the pivot and 0.3 below it, so 1.4 above the body's origin, while the
// open shields reach only 0.35 + 0.45 = 0.8.
constexpr Vector3 MOUTH{0.0f, 0.0f, 0.6f};
constexpr float LAUNCHER_OPEN_PITCH = 30.0f;
// Shields fold against the hull and slide out to open.
struct ShieldPlate {
    const char* name;
    Vector3 size;
    // Both positions are the plate's centre in the body's frame. They may differ in height and
    // along one of x and z, not both, since buildShields animates a single horizontal axis.
    Vector3 closed;
    Vector3 open;
};
constexpr ShieldPlate LEFT_SHIELD{.name = "LeftShield",
                                  .size = {0.1f, 0.9f, 1.6f},
                                  .closed = {-0.8f, 0.2f, 0.0f},
                                  .open = {-1.1f, 0.35f, 0.0f}};
constexpr ShieldPlate RIGHT_SHIELD{.name = "RightShield",
                                   .size = {0.1f, 0.9f, 1.6f},
                                   .closed = {0.8f, 0.2f, 0.0f},
                                   .open = {1.1f, 0.35f, 0.0f}};
constexpr ShieldPlate BACK_SHIELD{.name = "BackShields",
                                  .size = {1.5f, 0.9f, 0.1f},
                                  .closed = {0.0f, 0.2f, -0.8f},
                                  .open = {0.0f, 0.35f, -1.1f}};
constexpr ShieldPlate FRONT_SHIELD{.name = "FrontShields",
                                   .size = {1.5f, 0.9f, 0.1f},
                                   .closed = {0.0f, 0.2f, 0.8f},
                                   .open = {0.0f, 0.35f, 1.1f}};
constexpr Vector3 DETECTOR{0.0f, 2.7f, 0.0f}; // above the open launchers, so its rays leave the unit
constexpr Vector3 CAM_ANCHOR{0.0f, 2.6f, 0.0f};
constexpr Vector3 HEALTH_BAR{0.0f, 3.1f, 0.0f};
constexpr float SELECTION_RADIUS = 1.7f;

// Animation lengths, each within the part of the 3.5 s opening or the 4 s closing it starts in:
// the launchers are shut before the rotator lowers at 1 s, the feet open in the last second.
constexpr float LEGS_CLOSE_CLIP = 1.5f;
constexpr float LEGS_OPEN_CLIP = 1.2f;
constexpr float FEET_CLOSE_CLIP = 1.0f;
constexpr float FEET_OPEN_CLIP = 0.8f;
constexpr float ROTATOR_CLIP = 1.0f;
constexpr float LAUNCHER_OPEN_CLIP = 1.0f;
constexpr float LAUNCHER_CLOSE_CLIP = 0.5f;
constexpr float SHIELD_OPEN_CLIP = 1.0f;
constexpr float SHIELD_CLOSE_CLIP = 0.8f;
constexpr float WALK_CYCLE = 1.2f;
constexpr float WALK_SWING = 18.0f;
// Applied to the legs' y scale from the hip, so the feet rise by a fifth of the leg's length. The
// stance spheres are not under the legs and keep their place.
constexpr float LEGS_FOLDED_SCALE = 0.8f;
constexpr float FOOT_FOLDED_ANGLE = 25.0f;

// Both legs go from one y scale to the other over the clip. The single key at zero on the angle
// takes out any swing left by the walk, so the legs fold and stand straight.
AnimatorState legsPose(const char* name, float length, float fromScale, float toScale) {
    std::vector<AnimationClip::Curve> curves;
    for (const char* leg : {"LegL", "LegR"}) {
        curves.push_back(curve(leg, "localEulerAngles.x", {{0.0f, 0.0f}}));
        curves.push_back(curve(leg, "localScale.y", {{0.0f, fromScale}, {length, toScale}}));
    }
    return state(name, length, std::move(curves));
}

// The walk swings the legs in opposite phase: LegL goes 18, -18, 18 degrees at 0, 0.6 and 1.2 s
// while LegR mirrors it. The first and last keys match so that the loop has no jump, and the scale
// key restores full length after a fold.
Animator& legsAnimator(GameObject& body) {
    const float half = WALK_CYCLE / 2.0f;
    std::vector<AnimationClip::Curve> stride;
    const std::array<std::pair<const char*, float>, 2> legs{std::pair{"LegL", WALK_SWING},
                                                            std::pair{"LegR", -WALK_SWING}};
    for (const auto& [leg, swing] : legs) {
        stride.push_back(
            curve(leg, "localEulerAngles.x", {{0.0f, swing}, {half, -swing}, {WALK_CYCLE, swing}}));
        stride.push_back(curve(leg, "localScale.y", {{0.0f, 1.0f}}));
    }
    AnimatorState idle = legsPose(SaudanAnim::IDLE, 1.0f, 1.0f, 1.0f);
    idle.loop = true;
    AnimatorState open = legsPose(SaudanAnim::OPEN, LEGS_OPEN_CLIP, LEGS_FOLDED_SCALE, 1.0f);
    // Once unfolded, the legs pass on to the looping idle by themselves. The closing state names
    // no successor.
    open.nextState = SaudanAnim::IDLE;
    return animator(body,
                    {std::move(idle), state(SaudanAnim::WALK, WALK_CYCLE, std::move(stride), true),
                     legsPose(SaudanAnim::CLOSE, LEGS_CLOSE_CLIP, 1.0f, LEGS_FOLDED_SCALE), std::move(open)});
}

// Shared by the build steps. The pointers start null: buildBody sets body and buildLaunchers sets
// rotator, and later steps dereference them unchecked. It holds references, so it must not outlive
// buildSaudan.
struct Build {
    GameObject& root;
    Saudan& unit;
    TeamColourSetter2& colours;
    GameObject* body = nullptr;
    GameObject* rotator = nullptr;
};

// Strength colliders carry the body (removed after death, so the hull settles); the legs and feet
// are the look the animators fold.
void buildLegs(Build& b) {
    const PhysicMaterialRef slick = physicMaterial("SaudanFoot", FOOT_FRICTION);
    for (const float x : {-LEG_X, LEG_X})
        for (const float z : {-FOOT_Z, FOOT_Z}) {
            SphereCollider& sphere =
                child(*b.body, "Foot", {x, FOOT_Y, z}, Layers::UNIT_STRENGTH).addComponent<SphereCollider>();
            sphere.setRadius(FOOT_RADIUS);
            sphere.setMaterial(slick);
        }
    for (const bool left : {true, false}) {
        // The pivot is at the hip and the capsule hangs below it, so turning the leg swings it
        // from the hip and scaling y draws the foot up towards the hull.
        GameObject& leg =
            child(*b.body, left ? "LegL" : "LegR", {left ? -LEG_X : LEG_X, HIP_Y, 0.0f}, Layers::UNIT_PARTS);
        b.colours.meshes2.emplace_back(
            mesh(leg, MeshShape::capsule(0.15f, LEG_LENGTH, {0.0f, -LEG_LENGTH / 2.0f, 0.0f})));
        // Half the foot's height above the leg's lower end, which puts the sole level with the
        // ground. As a child of the leg, the foot follows its swing and fold.
        GameObject& foot = child(leg, left ? "FootL" : "FootR", {0.0f, FOOT_SIZE.y / 2.0f - LEG_LENGTH, 0.0f},
                                 Layers::UNIT_PARTS);
        b.colours.meshes2.emplace_back(mesh(foot, MeshShape::box(FOOT_SIZE)));
        // The feet stand flat and tip inward as the legs fold.
        const float folded = left ? FOOT_FOLDED_ANGLE : -FOOT_FOLDED_ANGLE;
        Animator& a =
            animator(foot, {slide(SaudanAnim::FLAT, "", "localEulerAngles.z", 0.0f, 0.0f, 0.1f),
                            slide(SaudanAnim::CLOSE, "", "localEulerAngles.z", 0.0f, folded, FEET_CLOSE_CLIP),
                            slide(SaudanAnim::OPEN, "", "localEulerAngles.z", folded, 0.0f, FEET_OPEN_CLIP)});
        (left ? b.unit.footLAnimator : b.unit.footRAnimator) = Handle<Animator>(a);
    }
    // This animator sits on the body, so its curves find LegL and LegR by name. buildWalking reads
    // the handle, so it must be set by then.
    b.unit.legsAnimator = Handle<Animator>(legsAnimator(*b.body));
}

// Makes the one rigidbody that the later parts are parented to. Their colliders, on the legs,
// shields and rotator, have no rigidbody of their own and so belong to this one.
void buildBody(Build& b) {
    b.body = &child(b.root, "Body", {0.0f, Saudan::STATIONARY_HEIGHT, 0.0f}, Layers::UNIT_PARTS);
    Rigidbody& rb = b.body->addComponent<Rigidbody>();
    rb.setMass(BODY_MASS);
    rb.setInertiaTensor(BODY_INERTIA);
    // Matches the hull's collider, so the weight stays centred on the hull even though the
    // launchers sit high above it.
    rb.setCenterOfMass(HULL_CENTER);
    BoxCollider& hull = b.body->addComponent<BoxCollider>();
    hull.setSize(HULL_SIZE);
    hull.setCenter(HULL_CENTER);
    // Each part that can be hit, here the hull and later the plates and the rotator, carries its
    // own damage taker pointing at the same unit. The stance spheres have none.
    b.body->addComponent<BotDamageTaker>().bot = Handle<Bot>(b.unit);
    b.colours.meshes.emplace_back(mesh(*b.body, MeshShape::box(HULL_SIZE, HULL_CENTER)));
    b.unit.mainRgBody = Handle<Rigidbody>(rb);
    b.unit.rgBodies.emplace_back(rb);
    b.unit.camAnchor =
        Handle<Transform>(child(*b.body, "CamAnchor", CAM_ANCHOR, Layers::UNIT_PARTS).transform());
}

// Solid only from the battle's start (the unit switches them).
void buildShields(Build& b) {
    // Pairs each plate with the unit's handle that its animator must fill, so one loop can build
    // all sides.
    const std::array<std::pair<const ShieldPlate*, Handle<Animator>*>, 4> shields{
        std::pair{&LEFT_SHIELD, &b.unit.leftShieldAnimator},
        std::pair{&RIGHT_SHIELD, &b.unit.rightShieldAnimator},
        std::pair{&BACK_SHIELD, &b.unit.backShieldsAnimator},
        std::pair{&FRONT_SHIELD, &b.unit.frontShieldsAnimator}};
    for (const auto& [shield, animatorRef] : shields) {
        // The animator goes on a holder at the body's origin and moves the plate below it, so the
        // keys can use the body-frame positions unchanged.
        GameObject& holder = child(*b.body, shield->name, Vector3::zero(), Layers::UNIT_PARTS);
        GameObject& plate = child(holder, "Plate", shield->closed, Layers::UNIT_PARTS);
        BoxCollider& box = plate.addComponent<BoxCollider>();
        box.setSize(shield->size);
        plate.addComponent<BotDamageTaker>().bot = Handle<Bot>(b.unit);
        b.colours.meshes2.emplace_back(mesh(plate, MeshShape::box(shield->size)));
        b.unit.shieldColls.emplace_back(box);
        // The plate slides along its side's axis and rises a little.
        const Vector3 travel = shield->open - shield->closed;
        // For the left shield travel is (-0.3, 0.15, 0), so the plate moves along x from -0.8 to
        // -1.1. The back and front plates have the same x in both positions, which makes the exact
        // comparison with zero reliable and selects z.
        const char* axis = travel.x != 0.0f ? "localPosition.x" : "localPosition.z";
        const float from = travel.x != 0.0f ? shield->closed.x : shield->closed.z;
        const float to = travel.x != 0.0f ? shield->open.x : shield->open.z;
        // Moves outward and upward together over the same time. Opening the left shield takes y
        // from 0.2 to 0.35 in 1 s, and closing runs the same path back in 0.8 s, with its first
        // key at the open position.
        auto move = [&](const char* name, float length, float out0, float out1, float up0, float up1) {
            return state(name, length,
                         {curve("Plate", axis, {{0.0f, out0}, {length, out1}}),
                          curve("Plate", "localPosition.y", {{0.0f, up0}, {length, up1}})});
        };
        *animatorRef = Handle<Animator>(animator(
            holder,
            {move(SaudanAnim::REST, 0.1f, from, from, shield->closed.y, shield->closed.y),
             move(SaudanAnim::OPEN, SHIELD_OPEN_CLIP, from, to, shield->closed.y, shield->open.y),
             move(SaudanAnim::CLOSE, SHIELD_CLOSE_CLIP, to, from, shield->open.y, shield->closed.y)}));
    }
}

// Two levels of animation stack here: the rotator's animator lifts the mast, and each launcher's
// own animator pitches it. They write different properties on different objects, so they can run
// at the same time.
void buildLaunchers(Build& b) {
    b.rotator = &child(*b.body, "Rotator", ROTATOR, Layers::UNIT_PARTS);
    b.rotator->addComponent<BoxCollider>().setSize(ROTATOR_SIZE);
    b.rotator->addComponent<BotDamageTaker>().bot = Handle<Bot>(b.unit);
    b.colours.meshes.emplace_back(mesh(*b.rotator, MeshShape::box(ROTATOR_SIZE)));
    GameObject& mast = child(*b.rotator, "Mast", {0.0f, MAST_Y, 0.0f}, Layers::UNIT_PARTS);
    // Only the mast moves. The rotator's box, its collider and the points fixed to it stay where
    // they are.
    b.unit.rotatorAnimator =
        Handle<Animator>(openClose(*b.rotator, "Mast", "localPosition.y", SaudanAnim::REST, MAST_Y,
                                   MAST_RAISED_Y, ROTATOR_CLIP, ROTATOR_CLIP));
    // The index ties together the launcher's place, its mouth and its animator in the unit's
    // arrays. LAUNCHER_X is sized by Saudan::LAUNCHERS; object names count from 1.
    for (size_t i = 0; i < LAUNCHER_X.size(); ++i) {
        const std::string name = "Launcher" + std::to_string(i + 1);
        GameObject& launcher =
            child(mast, name.c_str(), {LAUNCHER_X[i], LAUNCHER_Y, LAUNCHER_Z}, Layers::UNIT_PARTS);
        b.colours.meshes2.emplace_back(mesh(launcher, MeshShape::box(TUBE_SIZE)));
        GameObject& mouth = child(launcher, "ShootPoint", MOUTH, Layers::UNIT_PARTS);
        b.unit.shootPoint[i] = Handle<Transform>(mouth.transform());
        // The empty path makes the animator turn the launcher itself, from 0 to 30 degrees in 1 s
        // and back in 0.5 s.
        b.unit.launcherAnimator[i] =
            Handle<Animator>(openClose(launcher, "", "localEulerAngles.x", SaudanAnim::REST, 0.0f,
                                       LAUNCHER_OPEN_PITCH, LAUNCHER_OPEN_CLIP, LAUNCHER_CLOSE_CLIP));
    }
    b.unit.missilePrefab = Handle<GameObject>(Resources::load(EffectPaths::GUIDED_MISSILE));
    // Free of the body, so a marker put at an aimed point stays there.
    b.unit.fixedTarget =
        Handle<Transform>(child(b.root, "FixedTarget", Vector3::zero(), Layers::IGNORE_RAYCAST).transform());
}

// Needs the rotator from buildLaunchers, as both the highest point and the second aim point hang
// on it.
void buildSenses(Build& b) {
    enemyDetector(*b.body, b.unit, DETECTOR);
    targetPoints(b.root, b.unit, {b.rotator, "HighestPoint", Vector3::zero()},
                 {{b.body, "AimPoint", HULL_CENTER}, {b.rotator, "RotatorPoint", Vector3::zero()}});
}

// Needs the legs' animator from buildLegs, because the handle is passed on by value in the walker.
// There is a single gait, so no choice by speed is set up.
void buildWalking(Build& b) {
    motionAgent(b.root, b.unit,
                {.speed = AGENT_SPEED, .acceleration = AGENT_ACCELERATION, .pfMaxDist = PF_MAX_DIST});
    walkingStandIn(b.root, b.unit, b.unit.legsAnimator,
                   {.gaits = {{.state = SaudanAnim::WALK, .speed = WALK_SPEED}},
                    .slowDistance = PUSH_SLOW_DISTANCE,
                    .forwardForce = PUSH_FORWARD_FORCE,
                    .sidewaysForce = PUSH_SIDEWAYS_FORCE,
                    .brakeRate = BRAKE_RATE});
}

void buildSounds(Build& b) {
    unitSources(*b.body, b.unit);
    b.unit.transformSound = sound("SaudanTransform", 2.0f);
    b.unit.deTransformSound = sound("SaudanDeTransform", 2.0f);
    b.unit.launchMissilesSound = sound("SaudanLaunchMissiles", 1.5f);
}

} // namespace

// The unit and the colour setter come first, since every step writes to them. The rest follows the
// dependencies held in Build; moving a step ahead of the one that sets its pointer would
// dereference null.
void buildSaudan(GameObject& root) {
    Saudan& unit = root.addComponent<Saudan>();
    Build b{root, unit, teamColours(root, unit)};
    buildBody(b);
    buildLegs(b);
    buildShields(b);
    buildLaunchers(b);
    buildSenses(b);
    overlays(*b.body, unit, HEALTH_BAR, 2.0f, Saudan::STATIONARY_HEIGHT, SELECTION_RADIUS);
    buildWalking(b);
    buildSounds(b);
}

// Works in the root's frame, with the ground at zero, so body-frame positions are raised by
// STATIONARY_HEIGHT and the hips come out at LEG_LENGTH. The blocking volume leaves room for the
// open shields: 2 x (1.1 + 0.1) = 2.4 wide and 1.8 + 0.6 = 2.4 deep, against plates whose outer
// faces reach 1.15 from the centre.
void buildSaudanGhost(GameObject& root) {
    const Vector3 base{0.0f, Saudan::STATIONARY_HEIGHT, 0.0f};
    const float top = Saudan::STATIONARY_HEIGHT + ROTATOR.y + ROTATOR_SIZE.y / 2.0f;
    const MeshShape leg = MeshShape::capsule(0.15f, LEG_LENGTH, {0.0f, -LEG_LENGTH / 2.0f, 0.0f});
    ghost(root,
          {.unitName = "Saudan",
           .shapes = {{.shape = MeshShape::box(HULL_SIZE, base + HULL_CENTER)},
                      {.shape = MeshShape::box(ROTATOR_SIZE), .child = "Rotator", .at = base + ROTATOR},
                      {.shape = leg, .child = "Leg", .at = {-LEG_X, LEG_LENGTH, 0.0f}},
                      {.shape = leg, .child = "Leg", .at = {LEG_X, LEG_LENGTH, 0.0f}}},
           .volumeSize = {2.0f * (LEFT_SHIELD.open.x * -1.0f + LEFT_SHIELD.size.x), top, HULL_SIZE.z + 0.6f},
           .volumeCenter = {0.0f, top / 2.0f, 0.0f}});
}

} // namespace kx
