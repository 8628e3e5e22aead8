#include "content/templates/BerserkerTemplate.h"

#include "content/templates/EffectTemplates.h"
#include "content/templates/TemplateParts.h"
#include "foundation/core/Layers.h"
#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Resources.h"
#include "platform/core/Transform.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"
#include "units/core/BotDamageTaker.h"
#include "units/core/TeamColourSetter2.h"
#include "units/motion/FootSetter.h"
#include "units/motion/JointAngleCopy.h"
#include "units/presets/Berserker.h"
#include "units/presets/BerserkerAntiMissileHandler.h"
#include "units/weapons/AntiMissileShield.h"
#include "units/weapons/BulletShooter.h"

#include <array>
#include <string>

namespace kx {
namespace {

using namespace template_parts;

// The main body. Balancing (10,000) and steering (50,000) settle only with I >= 2 x F x 0.02 s
// about each axis.
constexpr float BODY_MASS = 1000.0f;
constexpr Vector3 BODY_INERTIA{1500.0f, 3000.0f, 1500.0f};
constexpr float UPPER_ARM_MASS = 40.0f;
constexpr float FOREARM_MASS = 30.0f;

// Walking: the agent leads, the stand-in pushes the body after it; the slow walk is the fighting one.
constexpr float WALK_SPEED = 3.0f;
constexpr float SLOW_WALK_SPEED = 1.5f;
constexpr float AGENT_SPEED = 4.0f;
constexpr float AGENT_ACCELERATION = 20.0f;
constexpr float PF_MAX_DIST = 3.0f;
constexpr float PUSH_FORWARD_FORCE = 7000.0f;
constexpr float PUSH_SIDEWAYS_FORCE = 5000.0f;
constexpr float PUSH_SLOW_DISTANCE = 1.5f;
constexpr float BRAKE_RATE = 6.0f;
// Slick feet while alive, so the push moves it; gripping ones once dead, so the wreck stays put.
constexpr float FOOT_FRICTION = 0.05f;
constexpr float DEAD_FOOT_FRICTION = 0.9f;

// Guns. The bullet's damage, speed and life are the effect template's. The top guns only turn, so
// they allow for the drop to a target on the ground.
constexpr float GUN_MAX_ANGLE = 20.0f;
constexpr float GUN_RECOIL = 2.0f;
constexpr float GUN_VOLUME = 0.6f;

// Animation lengths, each within the time its step has: guns 4 and 5 and the covers open in the
// 0.7 s left after 1.8 s; the arms arm within the 1.5 s of strong drives; the covers close in the
// 0.5 s left after 1.5 s of closing, the body in the 1 s after its delay.
constexpr float BODY_CLIP = 0.8f;
constexpr float GUN_CLIP = 0.6f;
constexpr float COVER_CLIP = 0.5f;
constexpr float ARMS_CLIP = 1.2f;
constexpr float WALK_CYCLE = 0.9f;
constexpr float SLOW_WALK_CYCLE = 1.3f;
constexpr float WALK_SWING = 25.0f; // degrees
constexpr float SLOW_WALK_SWING = 15.0f;
constexpr float BARREL_STOWED_SCALE = 0.3f;
constexpr float SHELL_RAISED_Y = 0.35f;
constexpr float COVER_OPEN_ANGLE = -80.0f;
// Armed, the arms reach forward at shoulder height: under the top guns, over the side guns.
constexpr float SHOULDER_ARMED = 75.0f;
constexpr float ELBOW_ARMED = 15.0f;

// Geometry in the main body's frame, whose origin stands Berserker::STATIONARY_HEIGHT above the
// ground: the feet reach the ground, the torso sits above the hips.
constexpr Vector3 TORSO_SIZE{1.4f, 1.2f, 1.0f};
constexpr Vector3 TORSO_CENTER{0.0f, 0.4f, 0.0f};
constexpr Vector3 FOOT_SIZE{0.4f, 0.15f, 0.8f};
constexpr float FOOT_X = 0.4f;
constexpr float FOOT_Y = FOOT_SIZE.y / 2.0f - Berserker::STATIONARY_HEIGHT;
// The arms hang 0.1 clear of the torso's sides.
constexpr float SHOULDER_X = 0.9f;
constexpr float SHOULDER_Y = 0.85f;
constexpr Vector3 UPPER_ARM_SIZE{0.25f, 0.7f, 0.25f};
constexpr Vector3 FOREARM_SIZE{0.2f, 0.6f, 0.2f};
// The top guns turn above the torso (top at 1.0) and the armed arms (top at 1.0 too); the side guns
// point below the torso (bottom at -0.2). Both sets' muzzles stand 1.1 ahead of their pivots, out
// of the torso (its corners 0.86 from the axis) at any bearing.
constexpr Vector3 UPPER_BODY{0.0f, 1.15f, 0.0f};
constexpr Vector3 LOWER_BODY{0.0f, -0.4f, 0.0f};
constexpr std::array<Vector3, Berserker::GUNS> GUN_MOUNTS{
    Vector3{-0.35f, 0.0f, 0.2f}, Vector3{0.0f, 0.05f, 0.2f}, Vector3{0.35f, 0.0f, 0.2f},
    Vector3{-0.35f, 0.0f, 0.2f}, Vector3{0.35f, 0.0f, 0.2f}};
constexpr float BARREL_LENGTH = 0.9f;
constexpr Vector3 SHELL_SIZE{1.3f, 0.35f, 1.1f};
constexpr Vector3 COVER_SIZE{0.45f, 0.3f, 0.05f};
constexpr std::array<Vector3, 2> COVERS{Vector3{-0.35f, -0.2f, 0.52f}, Vector3{0.35f, -0.2f, 0.52f}};
constexpr Vector3 MID_SHOOT_POINT{0.0f, 0.3f, 0.0f}; // in the upper body's frame
constexpr Vector3 DETECTOR{0.0f, 1.7f, 0.0f};
constexpr Vector3 HIGHEST_POINT{0.0f, 0.85f, 0.0f}; // inside the torso: rays toward it meet it
constexpr Vector3 CAM_ANCHOR{0.0f, 2.2f, 0.0f};
constexpr Vector3 HEALTH_BAR{0.0f, 2.0f, 0.0f};
constexpr float SELECTION_RADIUS = 1.6f;

// Missile defence: the interceptors leave upward and forward from behind the shoulders, clear of the
// torso, inside a shield that notices missiles 8 away.
constexpr std::array<Vector3, 2> LAUNCH_POINTS{Vector3{-0.45f, 1.75f, -0.3f}, Vector3{0.45f, 1.75f, -0.3f}};
constexpr float LAUNCH_PITCH = -60.0f;
constexpr Vector3 SHIELD_CENTER{0.0f, 0.5f, 0.0f};
constexpr float SHIELD_RADIUS = 8.0f;

// "Closed" holds the closed pose until the first opening.
Animator& armsAnimator(GameObject& body) {
    auto pose = [](float shoulderFrom, float shoulderTo, float elbowFrom, float elbowTo, float length) {
        std::vector<AnimationClip::Curve> curves;
        for (const char* side : {"ArmLRef", "ArmRRef"}) {
            const std::string shoulder = side;
            curves.push_back(
                curve(shoulder, "localEulerAngles.x", {{0.0f, shoulderFrom}, {length, shoulderTo}}));
            curves.push_back(
                curve(shoulder + "/ElbowRef", "localEulerAngles.x", {{0.0f, elbowFrom}, {length, elbowTo}}));
        }
        return curves;
    };
    return animator(body, {state(BerserkerAnim::ARMS_REST, 0.1f, pose(0.0f, 0.0f, 0.0f, 0.0f, 0.1f)),
                           state(BerserkerAnim::ARMS_ARM, ARMS_CLIP,
                                 pose(0.0f, SHOULDER_ARMED, 0.0f, ELBOW_ARMED, ARMS_CLIP)),
                           state(BerserkerAnim::ARMS_DEARM, ARMS_CLIP,
                                 pose(SHOULDER_ARMED, 0.0f, ELBOW_ARMED, 0.0f, ARMS_CLIP))});
}

AnimatorState stride(const char* name, float cycle, float swing) {
    return walkCycle(name, cycle, swing, {"LegL"}, {"LegR"});
}

Animator& legsAnimator(GameObject& body) {
    return animator(body, {state(BerserkerAnim::LEGS_IDLE, 1.0f,
                                 {curve("LegL", "localEulerAngles.x", {{0.0f, 0.0f}}),
                                  curve("LegR", "localEulerAngles.x", {{0.0f, 0.0f}})},
                                 true),
                           stride(BerserkerAnim::LEGS_WALK, WALK_CYCLE, WALK_SWING),
                           stride(BerserkerAnim::LEGS_WALK_SLOWLY, SLOW_WALK_CYCLE, SLOW_WALK_SWING)});
}

struct Build {
    GameObject& root;
    Berserker& unit;
    TeamColourSetter2& colours;
    GameObject* body = nullptr;
    GameObject* upper = nullptr;
    GameObject* lower = nullptr;
};

void buildBody(Build& b) {
    b.body = &child(b.root, "Body", {0.0f, Berserker::STATIONARY_HEIGHT, 0.0f}, Layers::UNIT_PARTS);
    Rigidbody& rb = b.body->addComponent<Rigidbody>();
    rb.setMass(BODY_MASS);
    rb.setInertiaTensor(BODY_INERTIA);
    rb.setCenterOfMass(TORSO_CENTER);
    BoxCollider& torso = b.body->addComponent<BoxCollider>();
    torso.setSize(TORSO_SIZE);
    torso.setCenter(TORSO_CENTER);
    b.body->addComponent<BotDamageTaker>().bot = Handle<Bot>(b.unit);
    b.colours.meshes.emplace_back(mesh(*b.body, MeshShape::box(TORSO_SIZE, TORSO_CENTER)));
    Berserker& u = b.unit;
    u.mainRgBody = Handle<Rigidbody>(rb);
    u.rgBodies.emplace_back(rb);
    u.dirRef = Handle<Transform>(child(*b.body, "DirRef", Vector3::zero(), Layers::UNIT_PARTS).transform());
    u.camAnchor = Handle<Transform>(child(*b.body, "CamAnchor", CAM_ANCHOR, Layers::UNIT_PARTS).transform());
}

// Strength colliders carry the walker and go half a second after its death. The foot setters,
// switched on at death, give the feet grip meanwhile.
void buildLegs(Build& b) {
    const PhysicMaterialRef slick = physicMaterial("BerserkerFoot", FOOT_FRICTION);
    const PhysicMaterialRef grip = physicMaterial("BerserkerFootDead", DEAD_FOOT_FRICTION);
    for (const bool left : {true, false}) {
        const float x = left ? -FOOT_X : FOOT_X;
        GameObject& foot = child(*b.body, left ? "FootL" : "FootR", {x, FOOT_Y, 0.0f}, Layers::UNIT_STRENGTH);
        BoxCollider& sole = foot.addComponent<BoxCollider>();
        sole.setSize(FOOT_SIZE);
        sole.setMaterial(slick);
        GameObject& leg = child(*b.body, left ? "LegL" : "LegR", {x, 0.0f, 0.0f}, Layers::UNIT_PARTS);
        b.colours.meshes2.emplace_back(
            mesh(leg, MeshShape::capsule(0.15f, Berserker::STATIONARY_HEIGHT, {0.0f, FOOT_Y / 2.0f, 0.0f})));
        GameObject& setterObject =
            child(*b.body, left ? "FootSetter1" : "FootSetter2", Vector3::zero(), Layers::UNIT_PARTS);
        FootSetter& setter = setterObject.addComponent<FootSetter>();
        setter.colliders = {Handle<Collider>(sole)};
        setter.collR = grip;
        setter.collS = slick;
        setterObject.setActive(false);
        (left ? b.unit.footSetter1 : b.unit.footSetter2) = Handle<GameObject>(setterObject);
    }
    b.unit.legsAnimator = Handle<Animator>(legsAnimator(*b.body));
}

// One arm segment: a body hanging from a configurable joint free only about its own x axis.
struct ArmPart {
    GameObject& object;
    Rigidbody& body;
    ConfigurableJoint& joint;
};

ArmPart armPart(Build& b, const char* name, const Vector3& at, const Vector3& size, float mass,
                Rigidbody& connected) {
    GameObject& object = child(b.root, name, at, Layers::UNIT_PARTS);
    Rigidbody& rb = object.addComponent<Rigidbody>();
    rb.setMass(mass);
    BoxCollider& box = object.addComponent<BoxCollider>();
    box.setSize(size);
    object.addComponent<BotDamageTaker>().bot = Handle<Bot>(b.unit);
    b.colours.meshes2.emplace_back(mesh(object, MeshShape::box(size)));
    ConfigurableJoint& joint = object.addComponent<ConfigurableJoint>();
    joint.setConnectedBody(&connected);
    joint.setAnchor({0.0f, size.y / 2.0f, 0.0f});
    joint.setAxis(Vector3::right());
    joint.setXMotion(JointMotion::Locked);
    joint.setYMotion(JointMotion::Locked);
    joint.setZMotion(JointMotion::Locked);
    joint.setAngularYMotion(JointMotion::Locked);
    joint.setAngularZMotion(JointMotion::Locked);
    joint.setAngularXDrive(Berserker::ARM_NORMAL);
    joint.setAngularYZDrive(Berserker::ARM_NORMAL);
    b.unit.joints.emplace_back(joint);
    b.unit.rgBodies.emplace_back(rb);
    return {object, rb, joint};
}

// Each arm is an upper arm on the body and a forearm on it, their joints driven after reference
// transforms that the arms animator poses.
void buildArms(Build& b) {
    Berserker& u = b.unit;
    JointAngleCopy& copier = b.root.addComponent<JointAngleCopy>();
    u.jointAngleCopy = Handle<JointAngleCopy>(copier);
    const float shoulderY = Berserker::STATIONARY_HEIGHT + SHOULDER_Y;
    for (const bool left : {true, false}) {
        const float x = left ? -SHOULDER_X : SHOULDER_X;
        const float upperY = shoulderY - UPPER_ARM_SIZE.y / 2.0f;
        const float foreY = shoulderY - UPPER_ARM_SIZE.y - FOREARM_SIZE.y / 2.0f;
        ArmPart upper = armPart(b, left ? "ArmL1" : "ArmR1", {x, upperY, 0.0f}, UPPER_ARM_SIZE,
                                UPPER_ARM_MASS, *u.mainRgBody);
        ArmPart fore =
            armPart(b, left ? "ArmL2" : "ArmR2", {x, foreY, 0.0f}, FOREARM_SIZE, FOREARM_MASS, upper.body);
        Transform& shoulderRef =
            child(*b.body, left ? "ArmLRef" : "ArmRRef", {x, SHOULDER_Y, 0.0f}, Layers::UNIT_PARTS)
                .transform();
        Transform& elbowRef =
            child(shoulderRef.gameObject(), "ElbowRef", {0.0f, -UPPER_ARM_SIZE.y, 0.0f}, Layers::UNIT_PARTS)
                .transform();
        copier.joints.emplace_back(upper.joint);
        copier.jointRefs.emplace_back(shoulderRef);
        copier.joints.emplace_back(fore.joint);
        copier.jointRefs.emplace_back(elbowRef);
        (left ? u.armL1Joint : u.armR1Joint) = Handle<ConfigurableJoint>(upper.joint);
        (left ? u.armL2Joint : u.armR2Joint) = Handle<ConfigurableJoint>(fore.joint);
    }
    u.armsAnimator = Handle<Animator>(armsAnimator(*b.body));
}

// Gun index (0 to 4) on its mount: a barrel that slides out as the gun opens, a muzzle at its end.
void gun(Build& b, GameObject& mount, size_t index) {
    const std::string n = std::to_string(index + 1);
    GameObject& gunObject = child(mount, ("Gun" + n).c_str(), GUN_MOUNTS[index], Layers::UNIT_PARTS);
    GameObject& barrel = child(gunObject, "Barrel", Vector3::zero(), Layers::UNIT_PARTS);
    b.colours.meshes2.emplace_back(
        mesh(barrel, MeshShape::box({0.12f, 0.12f, BARREL_LENGTH}, {0.0f, 0.0f, BARREL_LENGTH / 2.0f})));
    GameObject& muzzle =
        child(gunObject, ("ShootPoint" + n).c_str(), {0.0f, 0.0f, BARREL_LENGTH}, Layers::UNIT_PARTS);
    BulletShooter& shooter = bulletGun(muzzle, b.unit.mainRgBody,
                                       {.bulletPath = EffectPaths::BERSERKER_BULLET,
                                        .shotSound = "BerserkerGunShot",
                                        .shotSoundLength = 0.2f,
                                        .flashParticles = 5,
                                        .maxAngle = GUN_MAX_ANGLE,
                                        .recoil = GUN_RECOIL,
                                        .volume = GUN_VOLUME});
    Berserker& u = b.unit;
    u.bulletShooter[index] = Handle<BulletShooter>(shooter);
    u.shootPoint[index] = Handle<Transform>(muzzle.transform());
    u.gunAnimator[index] =
        Handle<Animator>(openClose(gunObject, "Barrel", "localScale.z", BerserkerAnim::CLOSED,
                                   BARREL_STOWED_SCALE, 1.0f, GUN_CLIP, GUN_CLIP));
}

// Guns 1 to 3 under the shell turn about the vertical; guns 4 and 5 behind the covers point
// straight at the target from under the torso.
void buildGuns(Build& b) {
    Berserker& u = b.unit;
    b.upper = &child(*b.body, "UpperBodyRef", UPPER_BODY, Layers::UNIT_PARTS);
    b.lower = &child(*b.body, "LowerBodyRef", LOWER_BODY, Layers::UNIT_PARTS);
    u.upperBodyRef = Handle<Transform>(b.upper->transform());
    u.lowerBodyRef = Handle<Transform>(b.lower->transform());
    u.midShootPoint =
        Handle<Transform>(child(*b.upper, "MidShootPoint", MID_SHOOT_POINT, Layers::UNIT_PARTS).transform());
    b.colours.meshes.emplace_back(
        mesh(child(*b.upper, "Shell", Vector3::zero(), Layers::UNIT_PARTS), MeshShape::box(SHELL_SIZE)));
    u.bodyAnimator = Handle<Animator>(openClose(*b.upper, "Shell", "localPosition.y", BerserkerAnim::CLOSED,
                                                0.0f, SHELL_RAISED_Y, BODY_CLIP, BODY_CLIP));
    b.colours.meshes2.emplace_back(mesh(*b.lower, MeshShape::box({1.0f, 0.25f, 0.5f})));
    for (size_t i = 0; i < Berserker::GUNS; ++i)
        gun(b, i < 3 ? *b.upper : *b.lower, i);
    for (const bool left : {true, false}) {
        GameObject& hinge =
            child(*b.body, left ? "CoverL" : "CoverR", COVERS[left ? 0 : 1], Layers::UNIT_PARTS);
        b.colours.meshes.emplace_back(
            mesh(child(hinge, "Plate", {0.0f, -COVER_SIZE.y / 2.0f, 0.0f}, Layers::UNIT_PARTS),
                 MeshShape::box(COVER_SIZE)));
        (left ? u.coverLAnimator : u.coverRAnimator) =
            Handle<Animator>(openClose(hinge, "Plate", "localEulerAngles.x", BerserkerAnim::CLOSED, 0.0f,
                                       COVER_OPEN_ANGLE, COVER_CLIP, COVER_CLIP));
    }
}

void buildSenses(Build& b) {
    enemyDetector(*b.body, b.unit, DETECTOR);
    targetPoints(b.root, b.unit, {b.body, "HighestPoint", HIGHEST_POINT},
                 {{b.body, "AimPoint", TORSO_CENTER}, {b.body, "HipPoint", Vector3::zero()}});
}

// The shield's trigger sphere hands enemy missiles to the handler, which launches interceptors
// from the two points as children of the unit.
void buildMissileDefence(Build& b) {
    GameObject& field = child(*b.body, "AntiMissileShield", SHIELD_CENTER, Layers::IGNORE_RAYCAST);
    SphereCollider& sphere = field.addComponent<SphereCollider>();
    sphere.setTrigger(true);
    sphere.setRadius(SHIELD_RADIUS);
    AntiMissileShield& shield = field.addComponent<AntiMissileShield>();
    BerserkerAntiMissileHandler& handler = field.addComponent<BerserkerAntiMissileHandler>();
    handler.berserker = Handle<Transform>(b.root.transform());
    handler.missilePrefab = Handle<GameObject>(Resources::load(EffectPaths::INTERCEPTION_MISSILE));
    for (size_t i = 0; i < LAUNCH_POINTS.size(); ++i) {
        Transform& point =
            child(*b.body, i == 0 ? "CreationPoint1" : "CreationPoint2", LAUNCH_POINTS[i], Layers::UNIT_PARTS)
                .transform();
        point.setLocalEulerAngles({LAUNCH_PITCH, 0.0f, 0.0f});
        (i == 0 ? handler.creationPoint1 : handler.creationPoint2) = Handle<Transform>(point);
    }
    shield.antiMissileHandler = Handle<AntiMissileHandler>(handler);
    b.unit.antiMissileShield = Handle<AntiMissileShield>(shield);
}

void buildWalking(Build& b) {
    motionAgent(b.root, b.unit,
                {.speed = AGENT_SPEED, .acceleration = AGENT_ACCELERATION, .pfMaxDist = PF_MAX_DIST});
    walkingStandIn(b.root, b.unit, b.unit.legsAnimator,
                   {.gaits = {{.state = BerserkerAnim::LEGS_WALK, .speed = WALK_SPEED},
                              {.state = BerserkerAnim::LEGS_WALK_SLOWLY, .speed = SLOW_WALK_SPEED}},
                    .slowDistance = PUSH_SLOW_DISTANCE,
                    .forwardForce = PUSH_FORWARD_FORCE,
                    .sidewaysForce = PUSH_SIDEWAYS_FORCE,
                    .brakeRate = BRAKE_RATE});
}

} // namespace

void buildBerserker(GameObject& root) {
    Berserker& unit = root.addComponent<Berserker>();
    Build b{root, unit, teamColours(root, unit)};
    buildBody(b);
    buildLegs(b);
    buildArms(b);
    buildGuns(b);
    buildSenses(b);
    buildMissileDefence(b);
    overlays(*b.body, unit, HEALTH_BAR, 1.6f, Berserker::STATIONARY_HEIGHT, SELECTION_RADIUS);
    buildWalking(b);
    unitSources(*b.body, unit);
    unit.transformSound = sound("BerserkerTransform", 2.0f);
    unit.deTransformSound = sound("BerserkerDeTransform", 1.8f);
}

// What the placement tool shows at the pointer: the outline in a free and an obstructed look, and
// the trigger volume it would take up.
void buildBerserkerGhost(GameObject& root) {
    const Vector3 body{0.0f, Berserker::STATIONARY_HEIGHT, 0.0f};
    const float top = Berserker::STATIONARY_HEIGHT + UPPER_BODY.y + SHELL_SIZE.y / 2.0f;
    const float width = 2.0f * SHOULDER_X + UPPER_ARM_SIZE.x;
    const MeshShape leg = MeshShape::capsule(0.15f, Berserker::STATIONARY_HEIGHT,
                                             {0.0f, Berserker::STATIONARY_HEIGHT / 2.0f, 0.0f});
    ghost(root, {.unitName = "Berserker",
                 .shapes = {{.shape = MeshShape::box(TORSO_SIZE, body + TORSO_CENTER)},
                            {.shape = MeshShape::box(SHELL_SIZE), .child = "Shell", .at = body + UPPER_BODY},
                            {.shape = leg, .child = "Leg", .at = {-FOOT_X, 0.0f, 0.0f}},
                            {.shape = leg, .child = "Leg", .at = {FOOT_X, 0.0f, 0.0f}}},
                 .volumeSize = {width, top, TORSO_SIZE.z + 0.4f},
                 .volumeCenter = {0.0f, top / 2.0f, 0.0f}});
}

} // namespace kx
