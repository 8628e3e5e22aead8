#include "content/templates/TurtleTemplate.h"

#include "content/templates/EffectTemplates.h"
#include "content/templates/TemplateParts.h"
#include "foundation/catalogue/PrefabsManager.h"
#include "foundation/core/Layers.h"
#include "foundation/core/Utils.h"
#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"
#include "units/core/BotDamageTaker.h"
#include "units/core/TeamColourSetter2.h"
#include "units/motion/Footstep.h"
#include "units/motion/JointAngleCopy.h"
#include "units/presets/Turtle.h"
#include "units/weapons/BulletShooter.h"

#include <array>
#include <memory>

namespace kx {
namespace {

using namespace template_parts;

// Bodies. The balancing (20,000) and steering (100,000) torques of the Turtle settle only when a
// physics step takes away less than half of the speed error: I >= 2 x F x 0.02 s about each axis.
constexpr float BODY_MASS = 600.0f;
constexpr Vector3 BODY_INERTIA{1200.0f, 5000.0f, 1200.0f};
constexpr float TURRET_MASS = 150.0f;
// Near critical damping for the turret's own inertia; its 1 rad/s cap sets the pace.
constexpr float TURRET_SPRING = 8000.0f;
constexpr float TURRET_DAMPER = 1500.0f;

// Walking: the agent runs ahead, the body is pushed after it.
constexpr float WALK_SPEED = 3.0f;
constexpr float FAST_WALK_SPEED = 5.0f;
constexpr float AGENT_SPEED = 4.5f;
constexpr float AGENT_ACCELERATION = 20.0f;
constexpr float PF_MAX_DIST = 3.0f;
constexpr float PUSH_FORWARD_FORCE = 4500.0f;
constexpr float PUSH_SIDEWAYS_FORCE = 3000.0f;
constexpr float PUSH_SLOW_DISTANCE = 1.5f;
constexpr float BRAKE_RATE = 6.0f;
// Slick feet: the push and the brake move the Turtle, not the ground's grip.
constexpr float FOOT_FRICTION = 0.05f;

// Guns. The bullet's damage, speed and life are the effect template's.
constexpr float GUN_MAX_ANGLE = 15.0f;
constexpr float GUN_RECOIL = 3.0f;
constexpr float GUN_VOLUME = 0.7f;
constexpr float FOOTSTEP_VOLUME = 0.5f;

// Animation lengths. The guns are out before the 3 s transformation ends and in within the 2 s of
// closing; the barrels spin through the half second of a burst.
constexpr float TRANSFORM_CLIP = 2.5f;
constexpr float GUNS_RAISED_AT = 1.5f;
constexpr float DETRANSFORM_CLIP = Turtle::DETRANSFORM_TIME;
constexpr float BARRELS_IN_AT = 1.0f;
constexpr float SHOOT_CLIP = 0.6f;
constexpr float WALK_CYCLE = 0.8f;
constexpr float FAST_WALK_CYCLE = 0.5f;
constexpr float WALK_SWING = 20.0f; // degrees
constexpr float FAST_WALK_SWING = 30.0f;

// Geometry in the main body's frame, whose origin stands Turtle::STATIONARY_HEIGHT above the
// ground: the feet reach the ground, the hull sits above them, the turret on the hull.
constexpr Vector3 HULL_SIZE{2.0f, 0.5f, 2.4f};
constexpr Vector3 HULL_CENTER{0.0f, 0.25f, 0.0f};
constexpr float FOOT_RADIUS = 0.2f;
constexpr float FOOT_Y = FOOT_RADIUS - Turtle::STATIONARY_HEIGHT;
constexpr std::array<Vector3, 4> FEET{Vector3{-0.8f, FOOT_Y, 1.0f}, Vector3{0.8f, FOOT_Y, 1.0f},
                                      Vector3{-0.8f, FOOT_Y, -1.0f}, Vector3{0.8f, FOOT_Y, -1.0f}};
constexpr Vector3 TURRET_POSITION{0.0f, 0.75f, 0.0f};
constexpr Vector3 TURRET_SIZE{1.6f, 0.5f, 1.8f};
// In the turret's frame. The muzzles stand 1.8 ahead of the gun block: at any pitch within 40
// degrees and any turret angle they lie ahead of the turret and over 1.9 from the hull's axis, out
// of every collider of the unit (the hull's corners are 1.56 from it).
constexpr float GUNS_DEPLOYED_Y = 0.35f;
constexpr float GUNS_STOWED_Y = 0.1f;
constexpr Vector3 GUN_BLOCK{0.0f, GUNS_DEPLOYED_Y, 0.6f};
constexpr float BARREL_LENGTH = 1.8f;
constexpr float BARRELS_STOWED_SCALE = 0.4f;
constexpr std::array<Vector3, 3> MUZZLES{Vector3{-0.35f, 0.0f, BARREL_LENGTH},
                                         Vector3{0.0f, 0.12f, BARREL_LENGTH},
                                         Vector3{0.35f, 0.0f, BARREL_LENGTH}};
constexpr Vector3 DETECTOR{0.0f, 0.5f, -0.3f};      // above the turret, so its rays leave the unit
constexpr Vector3 HIGHEST_POINT{0.0f, 0.15f, 0.0f}; // inside the turret: rays toward it meet the turret
constexpr Vector3 CAM_ANCHOR{0.0f, 1.8f, 0.0f};
constexpr Vector3 HEALTH_BAR{0.0f, 2.3f, 0.0f};
constexpr float SELECTION_RADIUS = 1.8f;

constexpr NavMeshAgentType AGENT_TYPE_VALUES{
    .id = 1, .name = "Turtle", .radius = 1.5f, .height = 2.0f, .maxSlope = 45.0f, .maxClimb = 0.4f};

// The body animator, on the turret: the gun block rises and the barrels slide out, and back.
Animator& bodyAnimator(GameObject& turret) {
    std::vector<AnimationClip::Curve> closed{curve("GunDir", "localPosition.y", {{0.0f, GUNS_STOWED_Y}})};
    std::vector<AnimationClip::Curve> open{
        curve("GunDir", "localPosition.y", {{0.0f, GUNS_STOWED_Y}, {GUNS_RAISED_AT, GUNS_DEPLOYED_Y}})};
    std::vector<AnimationClip::Curve> close{curve(
        "GunDir", "localPosition.y", {{BARRELS_IN_AT, GUNS_DEPLOYED_Y}, {DETRANSFORM_CLIP, GUNS_STOWED_Y}})};
    for (const char* barrel : {"GunDir/Barrel1", "GunDir/Barrel2", "GunDir/Barrel3"}) {
        closed.push_back(curve(barrel, "localScale.z", {{0.0f, BARRELS_STOWED_SCALE}}));
        open.push_back(
            curve(barrel, "localScale.z", {{GUNS_RAISED_AT, BARRELS_STOWED_SCALE}, {TRANSFORM_CLIP, 1.0f}}));
        close.push_back(curve(barrel, "localScale.z", {{0.0f, 1.0f}, {BARRELS_IN_AT, BARRELS_STOWED_SCALE}}));
    }
    return animator(turret, {state(TurtleAnim::CLOSED, 0.1f, std::move(closed)),
                             state(TurtleAnim::TRANSFORM, TRANSFORM_CLIP, std::move(open)),
                             state(TurtleAnim::DETRANSFORM, DETRANSFORM_CLIP, std::move(close))});
}

// One stride: diagonal legs swing together, and each half of the stride lets one foot sound.
AnimatorState stride(const char* name, float cycle, float swing) {
    const float half = cycle / 2.0f;
    return walkCycle(name, cycle, swing, {"Legs/LegFL", "Legs/LegBR"}, {"Legs/LegFR", "Legs/LegBL"},
                     {curve("FootstepL", "active", {{0.0f, 1.0f}, {half, 0.0f}}),
                      curve("FootstepR", "active", {{0.0f, 0.0f}, {half, 1.0f}})});
}

Animator& legsAnimator(GameObject& body) {
    std::vector<AnimationClip::Curve> idle;
    for (const char* leg : {"Legs/LegFL", "Legs/LegFR", "Legs/LegBL", "Legs/LegBR"})
        idle.push_back(curve(leg, "localEulerAngles.x", {{0.0f, 0.0f}}));
    idle.push_back(curve("FootstepL", "active", {{0.0f, 0.0f}}));
    idle.push_back(curve("FootstepR", "active", {{0.0f, 0.0f}}));
    return animator(body, {state(TurtleAnim::LEGS_IDLE, 1.0f, std::move(idle), true),
                           stride(TurtleAnim::LEGS_WALK, WALK_CYCLE, WALK_SWING),
                           stride(TurtleAnim::LEGS_WALK_FAST, FAST_WALK_CYCLE, FAST_WALK_SWING)});
}

// On the gun block: the barrels spin through a burst.
Animator& gunRotatorAnimator(GameObject& guns) {
    AnimatorState idle;
    idle.name = TurtleAnim::IDLE;
    std::vector<AnimationClip::Curve> spin;
    for (const char* barrel : {"Barrel1", "Barrel2", "Barrel3"})
        spin.push_back(curve(barrel, "localEulerAngles.z", {{0.0f, 0.0f}, {SHOOT_CLIP, 720.0f}}));
    return animator(guns, {idle, state(TurtleAnim::SHOOT, SHOOT_CLIP, std::move(spin))});
}

// What the template's parts hand each other while it is built.
struct Build {
    GameObject& root;
    Turtle& turtle;
    TeamColourSetter2& colours;
    GameObject* body = nullptr;
    GameObject* turret = nullptr;
};

void addFeet(Build& b) {
    auto slick = std::make_shared<PhysicMaterial>();
    slick->name = "TurtleFoot";
    slick->dynamicFriction = FOOT_FRICTION;
    slick->staticFriction = FOOT_FRICTION;
    slick->frictionCombine = PhysicMaterialCombine::Minimum;
    // Strength colliders: removed after death, so the hull settles on the ground.
    for (size_t i = 0; i < FEET.size(); ++i) {
        GameObject& foot = child(*b.body, "Foot", FEET[i], Layers::UNIT_STRENGTH);
        SphereCollider& sphere = foot.addComponent<SphereCollider>();
        sphere.setRadius(FOOT_RADIUS);
        sphere.setMaterial(slick);
    }
    GameObject& legs = child(*b.body, "Legs", Vector3::zero(), Layers::UNIT_PARTS);
    for (size_t i = 0; i < FEET.size(); ++i) {
        static constexpr std::array<const char*, 4> names{"LegFL", "LegFR", "LegBL", "LegBR"};
        GameObject& leg = child(legs, names[i], {FEET[i].x, 0.0f, FEET[i].z}, Layers::UNIT_PARTS);
        b.colours.meshes2.emplace_back(
            mesh(leg, MeshShape::capsule(0.12f, Turtle::STATIONARY_HEIGHT, {0.0f, FOOT_Y / 2.0f, 0.0f})));
    }
    // The front feet sound, each in its half of the stride.
    const std::array<std::pair<const char*, Vector3>, 2> steps{std::pair{"FootstepL", FEET[0]},
                                                               std::pair{"FootstepR", FEET[1]}};
    for (const auto& [name, at] : steps) {
        GameObject& step = child(*b.body, name, at, Layers::UNIT_STRENGTH);
        SphereCollider& sensor = step.addComponent<SphereCollider>();
        sensor.setTrigger(true);
        sensor.setRadius(FOOT_RADIUS * 1.25f);
        Footstep& footstep = step.addComponent<Footstep>();
        footstep.unit = Handle<Bot>(b.turtle);
        footstep.footstepSound = sound("TurtleFootstep", 0.2f);
        footstep.volume = FOOTSTEP_VOLUME;
        step.setActive(false);
    }
}

void buildBody(Build& b) {
    b.body = &child(b.root, "Body", {0.0f, Turtle::STATIONARY_HEIGHT, 0.0f}, Layers::UNIT_PARTS);
    Rigidbody& rb = b.body->addComponent<Rigidbody>();
    rb.setMass(BODY_MASS);
    rb.setInertiaTensor(BODY_INERTIA);
    rb.setCenterOfMass(HULL_CENTER);
    BoxCollider& hull = b.body->addComponent<BoxCollider>();
    hull.setSize(HULL_SIZE);
    hull.setCenter(HULL_CENTER);
    b.body->addComponent<BotDamageTaker>().bot = Handle<Bot>(b.turtle);
    b.colours.meshes.emplace_back(mesh(*b.body, MeshShape::box(HULL_SIZE, HULL_CENTER)));
    addFeet(b);
    b.turtle.mainRgBody = Handle<Rigidbody>(rb);
    b.turtle.rgBodies.emplace_back(rb);
    b.turtle.legsAnimator = Handle<Animator>(legsAnimator(*b.body));
    b.turtle.dirRef =
        Handle<Transform>(child(*b.body, "DirRef", Vector3::zero(), Layers::UNIT_PARTS).transform());
    b.turtle.camAnchor =
        Handle<Transform>(child(*b.body, "CamAnchor", CAM_ANCHOR, Layers::UNIT_PARTS).transform());
}

// The turret is a body of its own on a joint free about the vertical, driven after upperBodyRef.
void buildTurret(Build& b) {
    b.turret = &child(b.root, "UpperBody", Vector3(0.0f, Turtle::STATIONARY_HEIGHT, 0.0f) + TURRET_POSITION,
                      Layers::UNIT_PARTS);
    Rigidbody& rb = b.turret->addComponent<Rigidbody>();
    rb.setMass(TURRET_MASS);
    b.turret->addComponent<BoxCollider>().setSize(TURRET_SIZE);
    b.turret->addComponent<BotDamageTaker>().bot = Handle<Bot>(b.turtle);
    b.colours.meshes.emplace_back(mesh(*b.turret, MeshShape::box(TURRET_SIZE)));

    ConfigurableJoint& joint = b.turret->addComponent<ConfigurableJoint>();
    joint.setConnectedBody(b.turtle.mainRgBody.get());
    joint.setXMotion(JointMotion::Locked);
    joint.setYMotion(JointMotion::Locked);
    joint.setZMotion(JointMotion::Locked);
    joint.setAngularXMotion(JointMotion::Locked);
    joint.setAngularZMotion(JointMotion::Locked);
    joint.setAngularYZDrive({.positionSpring = TURRET_SPRING, .positionDamper = TURRET_DAMPER});

    Transform& ref = child(*b.body, "UpperBodyRef", TURRET_POSITION, Layers::UNIT_PARTS).transform();
    JointAngleCopy& copier = b.root.addComponent<JointAngleCopy>();
    copier.joints.emplace_back(joint);
    copier.jointRefs.emplace_back(ref);
    b.turtle.upperBody = Handle<Rigidbody>(rb);
    b.turtle.upperBodyRef = Handle<Transform>(ref);
    b.turtle.jointAngleCopy = Handle<JointAngleCopy>(copier);
    b.turtle.joints.emplace_back(joint);
    b.turtle.rgBodies.emplace_back(rb);
    b.turtle.bodyAnimator = Handle<Animator>(bodyAnimator(*b.turret));
}

BulletShooter& gun(Build& b, GameObject& guns, size_t index, const char* barrelName, const char* muzzleName) {
    GameObject& barrel = child(guns, barrelName, {MUZZLES[index].x, MUZZLES[index].y, BARREL_LENGTH / 2.0f},
                               Layers::UNIT_PARTS);
    b.colours.meshes2.emplace_back(mesh(barrel, MeshShape::box({0.12f, 0.12f, BARREL_LENGTH})));
    GameObject& muzzle = child(guns, muzzleName, MUZZLES[index], Layers::UNIT_PARTS);
    return bulletGun(muzzle, b.turtle.upperBody,
                     {.bulletPath = EffectPaths::TURTLE_BULLET,
                      .shotSound = "TurtleGunShot",
                      .shotSoundLength = 0.25f,
                      .flashParticles = 6,
                      .maxAngle = GUN_MAX_ANGLE,
                      .recoil = GUN_RECOIL,
                      .volume = GUN_VOLUME});
}

void buildGuns(Build& b) {
    b.turtle.gunDirRef =
        Handle<Transform>(child(*b.turret, "GunDirRef", GUN_BLOCK, Layers::UNIT_PARTS).transform());
    GameObject& guns = child(*b.turret, "GunDir", GUN_BLOCK, Layers::UNIT_PARTS);
    b.colours.meshes2.emplace_back(mesh(guns, MeshShape::box({1.0f, 0.3f, 0.5f})));
    Turtle& t = b.turtle;
    t.gunDir = Handle<Transform>(guns.transform());
    t.shooter1 = Handle<BulletShooter>(gun(b, guns, 0, "Barrel1", "ShootPoint1"));
    t.shooter2 = Handle<BulletShooter>(gun(b, guns, 1, "Barrel2", "ShootPoint2"));
    t.shooter3 = Handle<BulletShooter>(gun(b, guns, 2, "Barrel3", "ShootPoint3"));
    t.shootPoint1 = Handle<Transform>(t.shooter1->transform());
    t.shootPoint2 = Handle<Transform>(t.shooter2->transform());
    t.shootPoint3 = Handle<Transform>(t.shooter3->transform());
    t.gunRotatorAnimator = Handle<Animator>(gunRotatorAnimator(guns));
}

void buildSenses(Build& b) {
    enemyDetector(*b.turret, b.turtle, DETECTOR);
    targetPoints(b.root, b.turtle, {b.turret, "HighestPoint", HIGHEST_POINT},
                 {{b.turret, "AimPoint", Vector3::zero()}, {b.body, "HullPoint", HULL_CENTER}});
}

// The agent leads on the navigation mesh; the stand-in pushes the body after it.
void buildWalking(Build& b) {
    motionAgent(b.root, b.turtle,
                {.speed = AGENT_SPEED, .acceleration = AGENT_ACCELERATION, .pfMaxDist = PF_MAX_DIST});
    walkingStandIn(b.root, b.turtle, b.turtle.legsAnimator,
                   {.gaits = {{.state = TurtleAnim::LEGS_WALK, .speed = WALK_SPEED},
                              {.state = TurtleAnim::LEGS_WALK_FAST, .speed = FAST_WALK_SPEED}},
                    .slowDistance = PUSH_SLOW_DISTANCE,
                    .forwardForce = PUSH_FORWARD_FORCE,
                    .sidewaysForce = PUSH_SIDEWAYS_FORCE,
                    .brakeRate = BRAKE_RATE});
}

void buildSounds(Build& b) {
    unitSources(*b.body, b.turtle);
    b.turtle.transformSound = sound("TurtleTransform", 1.4f);
    b.turtle.deTransformSound = sound("TurtleDeTransform", 1.1f);
}

} // namespace

void buildTurtle(GameObject& root) {
    Turtle& turtle = root.addComponent<Turtle>();
    Build b{root, turtle, teamColours(root, turtle)};
    buildBody(b);
    buildTurret(b);
    buildGuns(b);
    buildSenses(b);
    overlays(*b.body, turtle, HEALTH_BAR, 1.6f, Turtle::STATIONARY_HEIGHT, SELECTION_RADIUS);
    buildWalking(b);
    buildSounds(b);
}

// What the placement tool shows at the pointer: the Turtle's outline in a free and an obstructed
// look, and the trigger volume it would take up.
void buildTurtleGhost(GameObject& root) {
    const Vector3 lift{0.0f, Turtle::STATIONARY_HEIGHT, 0.0f};
    const float top = Turtle::STATIONARY_HEIGHT + TURRET_POSITION.y + TURRET_SIZE.y / 2.0f;
    ghost(
        root,
        {.unitName = "Turtle",
         .shapes = {{.shape = MeshShape::box(HULL_SIZE, lift + HULL_CENTER)},
                    {.shape = MeshShape::box(TURRET_SIZE), .child = "Turret", .at = lift + TURRET_POSITION}},
         .volumeSize = {HULL_SIZE.x, top, HULL_SIZE.z},
         .volumeCenter = {0.0f, top / 2.0f, 0.0f}});
}

NavMeshAgentType turtleAgentType() {
    return AGENT_TYPE_VALUES;
}

} // namespace kx
