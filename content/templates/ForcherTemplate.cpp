/*
 * Builds the playable Forcher and its placement ghost from the measurements at the top, which both
 * share so that the preview matches the unit. The unit's build runs in stages that pass one Build
 * struct along: each hangs objects, colliders and meshes on the hierarchy and stores handles to
 * them in the Forcher component. Later stages use what earlier ones made, so the body comes first
 * and the turret before its launchers and detector. Animation curves find the moving parts by
 * child name, so a child's name and its curve's name have to change together.
 */
#include "content/templates/ForcherTemplate.h"

#include "content/templates/EffectTemplates.h"
#include "content/templates/TemplateParts.h"
#include "content/templates/TurtleTemplate.h"
#include "foundation/catalogue/PrefabsManager.h"
#include "foundation/core/Layers.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Resources.h"
#include "platform/core/Transform.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"
#include "units/core/BotComponentDamageTaker.h"
#include "units/core/BotDamageTaker.h"
#include "units/core/TeamColourSetter2.h"
#include "units/presets/ForceShieldBotComponent.h"
#include "units/presets/Forcher.h"

#include <array>
#include <memory>

namespace kx {
namespace {

using namespace template_parts;

// The main body. Balancing (10,000) and steering (50,000) settle only with I >= 2 x F x 0.02 s
// about each axis.
constexpr float BODY_MASS = 800.0f;
// Steering, the larger force, needs 2 x 50,000 x 0.02 = 2000 about the vertical axis, which 2500
// clears; balancing needs 2 x 10,000 x 0.02 = 400 about the others, which 1000 clears. Raising
// either force means checking these again.
constexpr Vector3 BODY_INERTIA{1000.0f, 2500.0f, 1000.0f};

// Wheels of the body's own height, so the hull rides Forcher::STATIONARY_HEIGHT above the ground.
// The template's motor drives at about 3.4 m/s; direct control's forwardMotor at about 5.
constexpr float WHEEL_RADIUS = Forcher::STATIONARY_HEIGHT;
constexpr float WHEEL_MASS = 25.0f;
constexpr float WHEEL_FRICTION = 0.8f;
constexpr JointMotor TEMPLATE_MOTOR{.targetVelocity = 600.0f, .force = 2000.0f, .freeSpin = false};
// Relative to the body's origin, front pair first and left before right. The ghost takes its half
// width from entry 1, so that entry has to stay on the positive x side.
constexpr std::array<Vector3, 4> WHEELS{Vector3{-1.0f, 0.0f, 0.9f}, Vector3{1.0f, 0.0f, 0.9f},
                                        Vector3{-1.0f, 0.0f, -0.9f}, Vector3{1.0f, 0.0f, -0.9f}};
constexpr float AGENT_SPEED = 4.0f;
constexpr float AGENT_ACCELERATION = 16.0f;
constexpr float PF_MAX_DIST = 3.0f;

// Geometry in the main body's frame. The hull sits between the wheels; the turret's base is fixed
// on it and the turret turns above. The launchers stand 1.2 ahead of the turret's axis and 0.55
// above the hull, out of every collider of the unit at any turret angle (the base reaches 0.6).
constexpr Vector3 HULL_SIZE{1.6f, 0.5f, 2.6f};
// Half the hull's height, which puts its underside at the body's origin and its top at 0.5.
constexpr Vector3 HULL_CENTER{0.0f, 0.25f, 0.0f};
constexpr Vector3 TURRET_BASE_SIZE{1.2f, 0.3f, 1.2f};
// Spans 0.5 to 0.8, so the base stands exactly on top of the hull; a change to the hull's height
// has to move this too.
constexpr Vector3 TURRET_BASE_CENTER{0.0f, 0.65f, 0.0f};
constexpr Vector3 TURRET_POSITION{0.0f, 0.9f, 0.0f};
constexpr std::array<float, 4> LAUNCHER_X{-0.45f, -0.15f, 0.15f, 0.45f};
constexpr float LAUNCHER_Y = 0.15f;
constexpr float LAUNCHER_Z = 1.2f;
constexpr float LOADED_Y = 0.0f; // a projectile slides up onto its launcher as it is loaded
constexpr float UNLOADED_Y = -0.3f;
constexpr Vector3 FORCE_FIELD_CENTER{0.0f, 0.5f, 0.0f};
// Wide enough to enclose the launchers: the outer ones, with the turret raised, lie about 1.4 from
// the field's centre.
constexpr float FORCE_FIELD_RADIUS = 2.4f;
constexpr float FORCE_FIELD_HEALTH = 250.0f;
constexpr Vector3 DETECTOR{0.0f, 0.5f, 0.0f}; // above the turret
constexpr Vector3 CAM_ANCHOR{0.0f, 2.0f, 0.0f};
constexpr Vector3 HEALTH_BAR{0.0f, 2.6f, 0.0f};
constexpr float SELECTION_RADIUS = 2.0f;

// Animation lengths, within the timings they serve: the body opens within the 3 s transformation
// (its connectors from 1 s on), closes within the 2.5 s left after its 0.5 s delay, and the
// re-arm's motions end within its 3.5 s.
constexpr float TRANSFORM_CLIP = 2.0f;
// Started 1 s into the transformation, it ends at 2.5 s, inside the 3 s allowed.
constexpr float CONNS_CLIP = 1.5f;
constexpr float DETRANSFORM_CLIP = 2.0f;
constexpr float RELOAD_CLIP = 3.0f;
constexpr float SEPARATOR_CLIP = Forcher::LOAD_SHOWN_AT;
constexpr float TURRET_DOWN_Y = 0.6f;

// On the body: the turret rises out of the hull and sinks back; a re-arm rocks it.
Animator& bodyAnimator(GameObject& body) {
    // Opening ends, and closing and the re-arm start, at the height buildTurret places the turret,
    // so moving between these states causes no jump. The curves name HozDirector, which does not
    // exist yet when buildBody calls this; buildTurret adds it later under the same name.
    const float up = TURRET_POSITION.y;
    return animator(
        body,
        {state(ForcherAnim::CLOSED, 0.1f, {curve("HozDirector", "localPosition.y", {{0.0f, TURRET_DOWN_Y}})}),
         state(ForcherAnim::TRANSFORM, TRANSFORM_CLIP,
               {curve("HozDirector", "localPosition.y", {{0.0f, TURRET_DOWN_Y}, {TRANSFORM_CLIP, up}})}),
         state(ForcherAnim::DETRANSFORM, DETRANSFORM_CLIP,
               {curve("HozDirector", "localPosition.y", {{0.0f, up}, {DETRANSFORM_CLIP, TURRET_DOWN_Y}})}),
         state(ForcherAnim::RELOAD, RELOAD_CLIP,
               {curve("HozDirector", "localPosition.y",
                      {{0.0f, up}, {RELOAD_CLIP / 2.0f, up - 0.05f}, {RELOAD_CLIP, up}})})});
}

// A second animator on the same body, so the connectors can run on their own timing while
// bodyAnimator plays. The two drive different children and never write the same property. Conns
// has its origin at its box's centre, so it shrinks towards its middle: at 0.2 its height goes
// from 0.3 to 0.06. The base's collider belongs to the body and keeps its full size.
Animator& connsAnimator(GameObject& body) {
    return animator(body, {state(ForcherAnim::CONNS_DOWN, CONNS_CLIP,
                                 {curve("Conns", "localScale.y", {{0.0f, 1.0f}, {CONNS_CLIP, 0.2f}})}),
                           state(ForcherAnim::CONNS_UP, CONNS_CLIP,
                                 {curve("Conns", "localScale.y", {{0.0f, 0.2f}, {CONNS_CLIP, 1.0f}})})});
}

// On a launcher: the holder opens and its projectile slides up as it is loaded.
Animator& separatorAnimator(GameObject& launcher) {
    // Each launcher has its own animator and its own child called Projectile, so one slot can
    // reload without moving the others. The idle state has no curve of its own.
    return animator(
        launcher,
        {state(ForcherAnim::IDLE, 0.1f),
         state(ForcherAnim::RELOAD, SEPARATOR_CLIP,
               {curve("Projectile", "localPosition.y", {{0.0f, UNLOADED_Y}, {SEPARATOR_CLIP, LOADED_Y}})})});
}

// What the build steps share. The body is null until buildBody has run and the turret until
// buildTurret has; the steps after them dereference both without checking.
struct Build {
    GameObject& root;
    Forcher& forcher;
    TeamColourSetter2& colours;
    GameObject* body = nullptr;
    GameObject* turret = nullptr;
};

void buildBody(Build& b) {
    b.body = &child(b.root, "Body", {0.0f, Forcher::STATIONARY_HEIGHT, 0.0f}, Layers::UNIT_PARTS);
    Rigidbody& rb = b.body->addComponent<Rigidbody>();
    rb.setMass(BODY_MASS);
    rb.setInertiaTensor(BODY_INERTIA);
    // Set to the hull's centre, so the turret base's collider above does not raise the balance
    // point.
    rb.setCenterOfMass(HULL_CENTER);
    BoxCollider& hull = b.body->addComponent<BoxCollider>();
    hull.setSize(HULL_SIZE);
    hull.setCenter(HULL_CENTER);
    BoxCollider& base = b.body->addComponent<BoxCollider>();
    base.setSize(TURRET_BASE_SIZE);
    base.setCenter(TURRET_BASE_CENTER);
    // One damage taker serves both boxes, since they sit on the same object; hits on the hull and
    // on the turret's base reach the same bot.
    b.body->addComponent<BotDamageTaker>().bot = Handle<Bot>(b.forcher);
    b.colours.meshes.emplace_back(mesh(*b.body, MeshShape::box(HULL_SIZE, HULL_CENTER)));
    b.colours.meshes2.emplace_back(mesh(child(*b.body, "Conns", TURRET_BASE_CENTER, Layers::UNIT_PARTS),
                                        MeshShape::box(TURRET_BASE_SIZE)));
    Forcher& f = b.forcher;
    // buildWheels connects its hinges to this handle, so it has to be set before that step.
    f.mainRgBody = Handle<Rigidbody>(rb);
    f.rgBodies.emplace_back(rb);
    f.camAnchor = Handle<Transform>(child(*b.body, "CamAnchor", CAM_ANCHOR, Layers::UNIT_PARTS).transform());
    // The name's first letter picks both the side and the field that gets the handle, so renaming
    // a part can move it across the hull.
    for (const auto& [name, z] : {std::pair{"LeftAss", -1.1f}, std::pair{"RightAss", -1.1f}}) {
        const float x = name[0] == 'L' ? -0.5f : 0.5f;
        GameObject& part = child(*b.body, name, {x, 0.35f, z}, Layers::UNIT_PARTS);
        b.colours.meshes2.emplace_back(mesh(part, MeshShape::box({0.6f, 0.3f, 0.4f})));
        (name[0] == 'L' ? f.leftAss : f.rightAss) = Handle<Transform>(part.transform());
    }
    f.bodyAnimator = Handle<Animator>(bodyAnimator(*b.body));
    f.connsAnimator = Handle<Animator>(connsAnimator(*b.body));
}

// Strength colliders: removed after death, so the hull settles on the ground. Each wheel is a body
// of its own on a hinge about the body's sideways axis; a row of eight lights rings its hub.
void buildWheels(Build& b) {
    // One material shared by all four tyres, so changing its friction later changes every wheel's
    // grip.
    auto grip = std::make_shared<PhysicMaterial>();
    grip->name = "ForcherTyre";
    grip->dynamicFriction = WHEEL_FRICTION;
    grip->staticFriction = WHEEL_FRICTION;
    Forcher& f = b.forcher;
    f.wheelNormalMat = Material::create("ForcherWheel", {0.15f, 0.15f, 0.15f});
    f.wheelLightMat = Material::create("ForcherWheelLight", {0.3f, 0.9f, 1.0f});
    for (size_t i = 0; i < WHEELS.size(); ++i) {
        // Wheels hang from the root, not from the body, so the body's height is added here. With
        // the centre one radius up, the tyre just touches the ground at the root's level.
        GameObject& wheel =
            child(b.root, "Wheel", WHEELS[i] + Vector3(0.0f, Forcher::STATIONARY_HEIGHT, 0.0f),
                  Layers::UNIT_STRENGTH);
        Rigidbody& rb = wheel.addComponent<Rigidbody>();
        rb.setMass(WHEEL_MASS);
        SphereCollider& tyre = wheel.addComponent<SphereCollider>();
        tyre.setRadius(WHEEL_RADIUS);
        tyre.setMaterial(grip);
        mesh(wheel, MeshShape::cylinder(WHEEL_RADIUS, 0.3f));
        HingeJoint& hinge = wheel.addComponent<HingeJoint>();
        // The hinge is what ties the wheel to the hull, as the wheel is not the body's child.
        hinge.setConnectedBody(f.mainRgBody.get());
        hinge.setAxis(Vector3::right());
        hinge.setMotor(TEMPLATE_MOTOR);
        // The same hinge goes into two places: the slot of its wheel's index and the general list
        // of joints.
        f.wheelHinge[i] = Handle<HingeJoint>(hinge);
        f.joints.emplace_back(hinge);
        f.rgBodies.emplace_back(rb);
    }
    // Three of the wheels carry a row of lights each.
    for (size_t row = 0; row < f.lights.size(); ++row)
        for (size_t i = 0; i < f.lights[row].size(); ++i) {
            // Lights are the body's children, so they need no added height and do not spin with
            // the wheel. The offset takes the sign of the wheel's x and so points outwards on
            // either side: -1.0 becomes -1.17 and 1.0 becomes 1.17. The row number also indexes
            // WHEELS, so there can be no more rows than wheels.
            GameObject& light =
                child(*b.body, "Light", WHEELS[row] + Vector3(WHEELS[row].x * 0.17f, 0.0f, 0.0f),
                      Layers::UNIT_PARTS);
            // All lights of a row share one position and differ in their turn about the axle:
            // light 1 is at 45 degrees, light 2 at 90.
            light.transform().setLocalEulerAngles({45.0f * static_cast<float>(i), 0.0f, 0.0f});
            f.lights[row][i] =
                Handle<MeshRenderer>(mesh(light, MeshShape::box({0.05f, 0.05f, 0.2f}), f.wheelNormalMat));
        }
}

void buildForceField(Build& b) {
    GameObject& field = child(*b.body, "ForceField", FORCE_FIELD_CENTER, Layers::FORCE_FIELD);
    SphereCollider& sphere = field.addComponent<SphereCollider>();
    sphere.setRadius(FORCE_FIELD_RADIUS);
    // The field starts with its collider disabled and its object inactive; both have to be
    // switched on before it can stop anything.
    sphere.setEnabled(false);
    mesh(field, MeshShape::sphere(FORCE_FIELD_RADIUS),
         Material::create("ForceField", {0.4f, 0.8f, 1.0f, 0.25f}));
    ForceShieldBotComponent& shield = field.addComponent<ForceShieldBotComponent>();
    shield.bot = Handle<Bot>(b.forcher);
    shield.initialHealth = FORCE_FIELD_HEALTH;
    // Hits on the field go to the shield component, which has its own health, and not to the bot
    // as hits on the hull do.
    field.addComponent<BotComponentDamageTaker>().botComponent = Handle<BotComponent>(shield);
    field.setActive(false);
    Forcher& f = b.forcher;
    f.forceField = Handle<GameObject>(field);
    f.forceFieldCollider = Handle<Collider>(sphere);
    f.forceShieldBotComponent = Handle<ForceShieldBotComponent>(shield);
    f.botComponents.emplace_back(shield);
}

// The turret turns on the body after hozDirectorRef; the bonnets over the launchers after theirs.
void buildTurret(Build& b) {
    Forcher& f = b.forcher;
    // Each moving part comes as a pair: an unseen reference that holds the wanted pose and a
    // visible part that follows it. The animation moves HozDirector alone, so the reference keeps
    // its height while the turret sinks.
    f.hozDirectorRef =
        Handle<Transform>(child(*b.body, "HozDirectorRef", TURRET_POSITION, Layers::UNIT_PARTS).transform());
    b.turret = &child(*b.body, "HozDirector", TURRET_POSITION, Layers::UNIT_PARTS);
    f.hozDirector = Handle<Transform>(b.turret->transform());
    b.colours.meshes.emplace_back(mesh(*b.turret, MeshShape::box({1.3f, 0.3f, 1.0f})));
    const std::array<std::pair<const char*, float>, 2> bonnets{std::pair{"LeftBonnet", -0.55f},
                                                               std::pair{"RightBonnet", 0.55f}};
    for (const auto& [name, x] : bonnets) {
        // Parented to the turret's reference, so the wanted bonnet pose turns with the wanted
        // bearing. It starts with the same offset and angles as the visible bonnet, leaving
        // nothing to catch up at first.
        Transform& ref =
            child(f.hozDirectorRef->gameObject(), name, {x, 0.3f, 0.0f}, Layers::UNIT_PARTS).transform();
        ref.setLocalEulerAngles({0.0f, 90.0f, 90.0f});
        GameObject& bonnet = child(*b.turret, name, {x, 0.3f, 0.0f}, Layers::UNIT_PARTS);
        bonnet.transform().setLocalEulerAngles({0.0f, 90.0f, 90.0f});
        b.colours.meshes2.emplace_back(mesh(bonnet, MeshShape::box({0.4f, 0.1f, 0.8f})));
        (x < 0.0f ? f.leftBonnetRef : f.rightBonnetRef) = Handle<Transform>(ref);
        (x < 0.0f ? f.leftBonnet : f.rightBonnet) = Handle<Transform>(bonnet.transform());
    }
}

// A single burst of ten with no steady emission, silent until something plays it. At speed 3 for
// 0.15 s, a spark flies about 0.45 before it goes out.
ParticleSystem& sparks(GameObject& object) {
    ParticleSystem& s = object.addComponent<ParticleSystem>();
    ParticleSystem::Settings& settings = s.settings();
    settings.burstCount = 10;
    settings.emissionRate = 0.0f;
    settings.looping = false;
    settings.playOnAwake = false;
    settings.duration = 0.05f;
    settings.startSpeed = 3.0f;
    settings.startLifetime = 0.15f;
    return s;
}

void buildLaunchers(Build& b) {
    Forcher& f = b.forcher;
    f.projectilePrefab = Handle<GameObject>(Resources::load(EffectPaths::FORCHER_PROJECTILE));
    // The slot count indexes LAUNCHER_X, which has four entries; more slots need more positions
    // there.
    for (size_t i = 0; i < Forcher::SLOTS; ++i) {
        GameObject& launcher =
            child(*b.turret, "Launcher", {LAUNCHER_X[i], LAUNCHER_Y, LAUNCHER_Z}, Layers::UNIT_PARTS);
        // Placed at the loaded height, so the unit is built with its projectiles showing on their
        // launchers.
        GameObject& projectile = child(launcher, "Projectile", {0.0f, LOADED_Y, 0.0f}, Layers::UNIT_PARTS);
        mesh(projectile, MeshShape::box({0.12f, 0.12f, 0.5f}));
        f.projPos[i] = Handle<GameObject>(projectile);
        f.sparks[i] = Handle<ParticleSystem>(sparks(launcher));
        f.projSepAnimator[i] = Handle<Animator>(separatorAnimator(launcher));
    }
}

void buildSenses(Build& b) {
    // Mounted on the turret, so the detector rises and sinks with it; raised, it is at 0.9 + 0.5 =
    // 1.4 above the body's origin. The target points below are on the body and stay put.
    enemyDetector(*b.turret, b.forcher, DETECTOR);
    targetPoints(b.root, b.forcher, {b.body, "HighestPoint", TURRET_BASE_CENTER},
                 {{b.body, "AimPoint", HULL_CENTER}});
}

void buildSounds(Build& b) {
    Forcher& f = b.forcher;
    unitSources(*b.body, f);
    // The exhaust's plume shows the engine's level.
    const EngineSound engine =
        engineSound(*b.body, "ForcherEngine", ForcherAnim::VROOM_ON, {0.0f, 0.5f, -1.3f}, {0.1f, 0.4f, 0.1f});
    f.vroomAudioSource = Handle<AudioSource>(engine.source);
    f.vroomAnimator = Handle<Animator>(engine.level);
    f.transformSound = sound("ForcherTransform", 1.5f);
    f.deTransformSound = sound("ForcherDeTransform", 1.5f);
    f.reloadSound = sound("ForcherReload", 1.0f);
    f.shieldOnOffSound = sound("ForcherShield", 0.6f);
    f.shootSound = sound("ForcherShot", 0.4f);
}

} // namespace

// The component and the team colours come first, because every step writes into one or both of
// them.
void buildForcher(GameObject& root) {
    Forcher& forcher = root.addComponent<Forcher>();
    Build b{root, forcher, teamColours(root, forcher)};
    buildBody(b);
    buildWheels(b);
    buildForceField(b);
    buildTurret(b);
    buildLaunchers(b);
    buildSenses(b);
    overlays(*b.body, forcher, HEALTH_BAR, 1.6f, Forcher::STATIONARY_HEIGHT, SELECTION_RADIUS);
    motionAgent(root, forcher,
                {.speed = AGENT_SPEED, .acceleration = AGENT_ACCELERATION, .pfMaxDist = PF_MAX_DIST});
    buildSounds(b);
}

void buildForcherGhost(GameObject& root) {
    const Vector3 lift{0.0f, Forcher::STATIONARY_HEIGHT, 0.0f};
    // The height of the raised turret's pivot plus 0.3, measured from the ground, so the volume
    // allows for the unit when open although no turret is drawn.
    const float top = Forcher::STATIONARY_HEIGHT + TURRET_POSITION.y + 0.3f;
    std::vector<GhostShape> shapes{{.shape = MeshShape::box(HULL_SIZE, lift + HULL_CENTER)}};
    for (const Vector3& w : WHEELS)
        shapes.push_back(
            {.shape = MeshShape::cylinder(WHEEL_RADIUS, 0.3f), .child = "Wheel", .at = w + lift});
    // The volume is as wide as the wheels' centres plus a radius on each side, and centring it at
    // half its height makes it start at the ground.
    ghost(root, {.unitName = "Forcher",
                 .shapes = std::move(shapes),
                 .volumeSize = {2.0f * (WHEELS[1].x + WHEEL_RADIUS), top, HULL_SIZE.z},
                 .volumeCenter = {0.0f, top / 2.0f, 0.0f}});
}

} // namespace kx
