#include "content/templates/ElectroSlingTemplate.h"

#include "content/templates/EffectTemplates.h"
#include "content/templates/TemplateParts.h"
#include "content/templates/TurtleTemplate.h"
#include "foundation/core/Layers.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Resources.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"
#include "units/core/BotDamageTaker.h"
#include "units/core/TeamColourSetter2.h"
#include "units/presets/ElectroSling.h"

#include <array>
#include <memory>
#include <string>

namespace kx {
namespace {

using namespace template_parts;

// The main body. Balancing (20,000) and steering (200,000) settle only with I >= 2 x F x 0.02 s
// about each axis; the low centre of mass keeps the tall sling from tipping it.
constexpr float BODY_MASS = 1400.0f;
constexpr Vector3 BODY_INERTIA{3000.0f, 9000.0f, 3000.0f};
constexpr Vector3 CENTER_OF_MASS{0.0f, 0.1f, 0.0f};

// Wheels of the body's own height, so the hull rides ElectroSling::STATIONARY_HEIGHT above the
// ground: one ahead, two behind. The template's motor drives at about 4 m/s; direct control's
// forwardMotor at about 5.
constexpr float WHEEL_RADIUS = ElectroSling::STATIONARY_HEIGHT;
constexpr float WHEEL_MASS = 40.0f;
constexpr float WHEEL_FRICTION = 0.8f;
constexpr JointMotor TEMPLATE_MOTOR{.targetVelocity = 500.0f, .force = 4000.0f, .freeSpin = false};
constexpr std::array<Vector3, 3> WHEELS{Vector3{0.0f, 0.0f, 1.3f}, Vector3{-1.0f, 0.0f, -1.0f},
                                        Vector3{1.0f, 0.0f, -1.0f}};
constexpr float AGENT_SPEED = 3.5f;
constexpr float AGENT_ACCELERATION = 12.0f;
constexpr float PF_MAX_DIST = 3.0f;

// Geometry in the main body's frame. The turret stands on a deck that tops out at 0.9; the
// shooter raises it from there to 1.2 as the unit opens. The muzzle is 1.8 from the turret's axis
// and above the deck, out of every collider of the unit at any turret angle.
constexpr Vector3 HULL_SIZE{1.6f, 0.6f, 3.0f};
constexpr Vector3 HULL_CENTER{0.0f, 0.3f, 0.0f};
constexpr Vector3 DECK_SIZE{1.2f, 0.3f, 1.2f};
constexpr Vector3 DECK_CENTER{0.0f, 0.75f, 0.0f};
constexpr float SHOOTER_DOWN_Y = 0.9f;
constexpr float SHOOTER_UP_Y = 1.2f;
constexpr Vector3 BAREL_POSITION{0.0f, 0.2f, 0.0f};
constexpr float BAREL_LENGTH = 1.6f;
constexpr Vector3 SHOOT_REF{0.0f, 0.0f, 1.8f};
constexpr Vector3 LOADED_AT{0.0f, 0.1f, 1.4f};
constexpr float SLING_BACK_Z = -0.3f;
constexpr Vector3 DETECTOR{0.0f, 1.9f, 0.0f};
constexpr Vector3 CAM_ANCHOR{0.0f, 2.2f, 0.0f};
constexpr Vector3 HEALTH_BAR{0.0f, 2.8f, 0.0f};
constexpr float SELECTION_RADIUS = 2.3f;

// Legs fold alongside the hull and swing out and down when open, never quite reaching the ground:
// the unit always stands on its wheels.
constexpr Vector3 LEG_SIZE{0.2f, 0.5f, 0.2f};
constexpr std::array<Vector3, 4> LEGS_CLOSED{Vector3{-0.9f, 0.4f, 0.6f}, Vector3{0.9f, 0.4f, 0.6f},
                                             Vector3{-0.9f, 0.4f, -0.3f}, Vector3{0.9f, 0.4f, -0.3f}};
constexpr float LEG_OUT = 0.4f;  // sideways when open
constexpr float LEG_DOWN = 0.3f; // bottom still 0.25 above the ground

// Animation lengths, within the timings they serve: legs open within the 2 s opening, the shooter
// within what is left after its 0.25 s delay; legs close within the 3 s closing, the shooter
// within the 2 s after its 1 s delay; the sling's draw ends as the load shows, 2 s into arming.
constexpr float LEGS_CLIP = 1.5f;
constexpr float SHOOTER_CLIP = 1.5f;
constexpr float ARM_CLIP = ElectroSling::LOAD_SHOWN_AT;

AnimationClip::Curve legCurve(size_t leg, bool open, const char* axis) {
    const Vector3 closed = LEGS_CLOSED[leg];
    const Vector3 out = closed + Vector3(closed.x < 0.0f ? -LEG_OUT : LEG_OUT, -LEG_DOWN, 0.0f);
    const float from = axis[0] == 'x' ? (open ? closed.x : out.x) : (open ? closed.y : out.y);
    const float to = axis[0] == 'x' ? (open ? out.x : closed.x) : (open ? out.y : closed.y);
    return curve("Leg" + std::to_string(leg + 1), std::string("localPosition.") + axis,
                 {{0.0f, from}, {LEGS_CLIP, to}});
}

Animator& legsAnimator(GameObject& body) {
    std::vector<AnimationClip::Curve> opening, closing;
    for (size_t leg = 0; leg < LEGS_CLOSED.size(); ++leg)
        for (const char* axis : {"x", "y"}) {
            opening.push_back(legCurve(leg, true, axis));
            closing.push_back(legCurve(leg, false, axis));
        }
    return animator(body,
                    {state(ElectroSlingAnim::CLOSED, 0.1f), state(ElectroSlingAnim::OPEN, LEGS_CLIP, opening),
                     state(ElectroSlingAnim::CLOSE, LEGS_CLIP, closing)});
}

Animator& shooterAnimator(GameObject& body) {
    return animator(
        body,
        {state(ElectroSlingAnim::CLOSED, 0.1f,
               {curve("Shooter", "localPosition.y", {{0.0f, SHOOTER_DOWN_Y}})}),
         state(ElectroSlingAnim::OPEN, SHOOTER_CLIP,
               {curve("Shooter", "localPosition.y", {{0.0f, SHOOTER_DOWN_Y}, {SHOOTER_CLIP, SHOOTER_UP_Y}})}),
         state(
             ElectroSlingAnim::CLOSE, SHOOTER_CLIP,
             {curve("Shooter", "localPosition.y", {{0.0f, SHOOTER_UP_Y}, {SHOOTER_CLIP, SHOOTER_DOWN_Y}})})});
}

// The sling draws back and returns loaded, then rests until the next arming.
Animator& barelAnimator(GameObject& barrel) {
    AnimatorState arm = state(ElectroSlingAnim::ARM, ARM_CLIP,
                              {curve("Sling", "localPosition.z",
                                     {{0.0f, 0.0f}, {ARM_CLIP / 2.0f, SLING_BACK_Z}, {ARM_CLIP, 0.0f}})});
    arm.nextState = ElectroSlingAnim::IDLE;
    return animator(barrel, {state(ElectroSlingAnim::IDLE, 0.1f), arm});
}

struct Build {
    GameObject& root;
    ElectroSling& sling;
    TeamColourSetter2& colours;
    GameObject* body = nullptr;
};

BoxCollider& damageBox(GameObject& object, ElectroSling& sling, const Vector3& size, const Vector3& center) {
    BoxCollider& box = object.addComponent<BoxCollider>();
    box.setSize(size);
    box.setCenter(center);
    if (!object.getComponent<BotDamageTaker>())
        object.addComponent<BotDamageTaker>().bot = Handle<Bot>(sling);
    return box;
}

void buildBody(Build& b) {
    ElectroSling& s = b.sling;
    b.body = &child(b.root, "Body", {0.0f, ElectroSling::STATIONARY_HEIGHT, 0.0f}, Layers::UNIT_PARTS);
    Rigidbody& rb = b.body->addComponent<Rigidbody>();
    rb.setMass(BODY_MASS);
    rb.setInertiaTensor(BODY_INERTIA);
    rb.setCenterOfMass(CENTER_OF_MASS);
    damageBox(*b.body, s, HULL_SIZE, HULL_CENTER);
    damageBox(*b.body, s, DECK_SIZE, DECK_CENTER);
    b.colours.meshes.emplace_back(mesh(*b.body, MeshShape::box(HULL_SIZE, HULL_CENTER)));
    b.colours.meshes2.emplace_back(mesh(*b.body, MeshShape::box(DECK_SIZE, DECK_CENTER)));
    s.mainRgBody = Handle<Rigidbody>(rb);
    s.rgBodies.emplace_back(rb);
    s.camAnchor = Handle<Transform>(child(*b.body, "CamAnchor", CAM_ANCHOR, Layers::UNIT_PARTS).transform());
    std::array<Handle<GameObject>*, 4> legs{&s.leg1, &s.leg2, &s.leg3, &s.leg4};
    for (size_t i = 0; i < legs.size(); ++i) {
        const std::string name = "Leg" + std::to_string(i + 1);
        GameObject& leg = child(*b.body, name.c_str(), LEGS_CLOSED[i], Layers::UNIT_PARTS);
        damageBox(leg, s, LEG_SIZE, Vector3::zero());
        b.colours.meshes2.emplace_back(mesh(leg, MeshShape::box(LEG_SIZE)));
        *legs[i] = Handle<GameObject>(leg);
    }
    s.legsAnimator = Handle<Animator>(legsAnimator(*b.body));
    s.shooterAnimator = Handle<Animator>(shooterAnimator(*b.body));
}

// Strength colliders: removed after death, so the hull settles on the ground. Each wheel is a body
// of its own on a hinge about the body's sideways axis.
void buildWheels(Build& b) {
    auto grip = std::make_shared<PhysicMaterial>();
    grip->name = "ElectroSlingTyre";
    grip->dynamicFriction = WHEEL_FRICTION;
    grip->staticFriction = WHEEL_FRICTION;
    ElectroSling& s = b.sling;
    const std::array<std::pair<Handle<HingeJoint>*, Handle<HingeJoint>*>, 3> slots{
        std::pair{&s.wheelHinge1, &s.wheel1Joint}, std::pair{&s.wheelHinge2, &s.wheel2Joint},
        std::pair{&s.wheelHinge3, &s.wheel3Joint}};
    for (size_t i = 0; i < WHEELS.size(); ++i) {
        GameObject& wheel =
            child(b.root, "Wheel", WHEELS[i] + Vector3(0.0f, ElectroSling::STATIONARY_HEIGHT, 0.0f),
                  Layers::UNIT_STRENGTH);
        Rigidbody& rb = wheel.addComponent<Rigidbody>();
        rb.setMass(WHEEL_MASS);
        SphereCollider& tyre = wheel.addComponent<SphereCollider>();
        tyre.setRadius(WHEEL_RADIUS);
        tyre.setMaterial(grip);
        mesh(wheel, MeshShape::cylinder(WHEEL_RADIUS, 0.3f));
        HingeJoint& hinge = wheel.addComponent<HingeJoint>();
        hinge.setConnectedBody(s.mainRgBody.get());
        hinge.setAxis(Vector3::right());
        hinge.setMotor(TEMPLATE_MOTOR);
        *slots[i].first = Handle<HingeJoint>(hinge);
        *slots[i].second = Handle<HingeJoint>(hinge);
        s.rgBodies.emplace_back(rb);
    }
}

// The shooter carries the turret and its wanted bearing; the barrel and its wanted pitch sit on
// them. The turret rests turned aside, as deTransformBot leaves it.
void buildSling(Build& b) {
    ElectroSling& s = b.sling;
    GameObject& shooter = child(*b.body, "Shooter", {0.0f, SHOOTER_DOWN_Y, 0.0f}, Layers::UNIT_PARTS);
    Transform& rotatorRef = child(shooter, "RotatorRef", Vector3::zero(), Layers::UNIT_PARTS).transform();
    rotatorRef.setLocalEulerAngles(ElectroSling::ROTATOR_REST);
    GameObject& rotator = child(shooter, "Rotator", Vector3::zero(), Layers::UNIT_PARTS);
    rotator.transform().setLocalEulerAngles({0.0f, ElectroSling::ROTATOR_REST.y, 0.0f});
    b.colours.meshes.emplace_back(mesh(rotator, MeshShape::box({1.0f, 0.4f, 1.0f}, {0.0f, 0.2f, 0.0f})));
    s.rotatorRef = Handle<Transform>(rotatorRef);
    s.rotatorCont = Handle<Transform>(rotator.transform());
    s.barelRef = Handle<Transform>(
        child(rotatorRef.gameObject(), "BarelRef", BAREL_POSITION, Layers::UNIT_PARTS).transform());
    GameObject& barrel = child(rotator, "Barel", BAREL_POSITION, Layers::UNIT_PARTS);
    const Vector3 barrelSize{0.25f, 0.2f, BAREL_LENGTH};
    const Vector3 barrelCenter{0.0f, 0.0f, BAREL_LENGTH / 2.0f};
    damageBox(barrel, s, barrelSize, barrelCenter);
    b.colours.meshes2.emplace_back(mesh(barrel, MeshShape::box(barrelSize, barrelCenter)));
    mesh(child(barrel, "Sling", {0.0f, 0.1f, 0.9f}, Layers::UNIT_PARTS), MeshShape::box({0.5f, 0.05f, 0.3f}));
    s.barelCont = Handle<Transform>(barrel.transform());
    s.barel = Handle<GameObject>(barrel);
    s.barelAnimator = Handle<Animator>(barelAnimator(barrel));
    s.shootRef = Handle<Transform>(child(barrel, "ShootRef", SHOOT_REF, Layers::UNIT_PARTS).transform());
    // Empty until the first arming.
    GameObject& loaded = child(barrel, "ProjectileFull", LOADED_AT, Layers::UNIT_PARTS);
    mesh(loaded, MeshShape::sphere(0.15f), Material::create("ElectroSlingCharge", {0.4f, 0.8f, 1.0f}));
    loaded.setActive(false);
    s.projectileFull = Handle<GameObject>(loaded);
    s.projectilePrefab = Handle<GameObject>(Resources::load(EffectPaths::ELECTRO_SLING_PROJECTILE));
}

void buildSenses(Build& b) {
    enemyDetector(*b.body, b.sling, DETECTOR);
    targetPoints(b.root, b.sling, {b.body, "HighestPoint", DECK_CENTER + Vector3(0.0f, 0.15f, 0.0f)},
                 {{b.body, "AimPoint", HULL_CENTER}});
}

void buildSounds(Build& b) {
    ElectroSling& s = b.sling;
    unitSources(*b.body, s);
    // The exhaust's plume shows the engine's level.
    const EngineSound engine = engineSound(*b.body, "ElectroSlingEngine", ElectroSlingAnim::VROOM_ON,
                                           {0.0f, 0.6f, -1.5f}, {0.12f, 0.4f, 0.12f});
    s.vroomAudioSource = Handle<AudioSource>(engine.source);
    s.vroomAnimator = Handle<Animator>(engine.level);
    s.transformSound = sound("ElectroSlingTransform", 1.5f);
    s.deTransformSound = sound("ElectroSlingDeTransform", 2.0f);
    s.armSound = sound("ElectroSlingArm", 1.5f);
    s.shootSound = sound("ElectroSlingShot", 0.6f);
}

} // namespace

void buildElectroSling(GameObject& root) {
    ElectroSling& sling = root.addComponent<ElectroSling>();
    Build b{root, sling, teamColours(root, sling)};
    buildBody(b);
    buildWheels(b);
    buildSling(b);
    buildSenses(b);
    overlays(*b.body, sling, HEALTH_BAR, 2.0f, ElectroSling::STATIONARY_HEIGHT, SELECTION_RADIUS);
    motionAgent(root, sling,
                {.speed = AGENT_SPEED, .acceleration = AGENT_ACCELERATION, .pfMaxDist = PF_MAX_DIST});
    buildSounds(b);
}

void buildElectroSlingGhost(GameObject& root) {
    const Vector3 lift{0.0f, ElectroSling::STATIONARY_HEIGHT, 0.0f};
    const float top = ElectroSling::STATIONARY_HEIGHT + SHOOTER_DOWN_Y + 0.6f;
    std::vector<GhostShape> shapes{{.shape = MeshShape::box(HULL_SIZE, lift + HULL_CENTER)},
                                   {.shape = MeshShape::box(DECK_SIZE, lift + DECK_CENTER)}};
    for (const Vector3& w : WHEELS)
        shapes.push_back(
            {.shape = MeshShape::cylinder(WHEEL_RADIUS, 0.3f), .child = "Wheel", .at = w + lift});
    ghost(root, {.unitName = "ElectroSling",
                 .shapes = std::move(shapes),
                 .volumeSize = {2.0f * (WHEELS[2].x + WHEEL_RADIUS), top, HULL_SIZE.z + 0.2f},
                 .volumeCenter = {0.0f, top / 2.0f, 0.0f}});
}

} // namespace kx
