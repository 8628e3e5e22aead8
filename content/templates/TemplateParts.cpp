/*
 * Supplies the building blocks from which unit templates are put together: child objects, meshes,
 * animation states, audio sources, walking, guns and placement ghosts. The animation helpers build
 * on each other, from curves to states to a one-layer controller on an object. Many of the unit
 * helpers create an object or component and also store its handle on the Bot, so calling them is
 * what wires the unit up. Positions are local to the parent passed in, and parents must exist
 * before the call.
 */
#include "content/templates/TemplateParts.h"

#include "content/templates/TurtleTemplate.h"
#include "foundation/core/Layers.h"
#include "platform/core/Resources.h"
#include "platform/core/Transform.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"
#include "units/core/Bot.h"
#include "units/core/PresetAnim.h"
#include "units/core/TeamColourSetter2.h"
#include "units/core/TeamColours.h"
#include "units/overlays/HealthBar.h"
#include "units/overlays/SelectionCircle.h"
#include "units/perception/EnemyDetector.h"
#include "units/perception/TargetPoints.h"
#include "units/weapons/BulletShooter.h"

#include <array>

#include <memory>

namespace kx::template_parts {

AudioClipRef sound(const char* name, float seconds) {
    return AudioClip::create(name, seconds);
}

// The layer is set on this object alone, so each child made under it must be given its own.
GameObject& child(GameObject& parent, const char* name, const Vector3& localPosition, int layer) {
    GameObject& object = GameObject::create(name, parent);
    object.setLayer(layer);
    object.transform().setLocalPosition(localPosition);
    return object;
}

// With no material given, the renderer keeps what it starts with. Templates do this for the meshes
// they then hand to the team colour setter.
MeshRenderer& mesh(GameObject& object, const MeshShape& shape, const MaterialRef& material) {
    MeshRenderer& renderer = object.addComponent<MeshRenderer>();
    renderer.setShape(shape);
    if (material)
        renderer.setSharedMaterial(material);
    return renderer;
}

// The path names a child relative to the object holding the animator; an empty path means that
// object itself.
AnimationClip::Curve curve(std::string path, std::string property,
                           std::vector<AnimationClip::Keyframe> keys) {
    AnimationClip::Curve c;
    c.path = std::move(path);
    c.property = std::move(property);
    c.keys = std::move(keys);
    return c;
}

// Leaves nextState untouched, so a caller that wants one state to lead into another sets it on the
// result.
AnimatorState state(std::string name, float length, std::vector<AnimationClip::Curve> curves, bool loop) {
    auto clip = std::make_shared<AnimationClip>(length);
    clip->curves = std::move(curves);
    AnimatorState s;
    s.name = std::move(name);
    s.clip = std::move(clip);
    s.loop = loop;
    return s;
}

// Two keys, at 0 and at the clip's length. Equal values simply hold the property still for that
// time.
AnimatorState slide(const char* name, const std::string& path, const std::string& property, float from,
                    float to, float length) {
    return state(name, length, {curve(path, property, {{0.0f, from}, {length, to}})});
}

// Puts a 0.1 s rest state with a single key ahead of the moves. Each move carries its own start
// value, so moves that follow one another must agree on where the property stands.
Animator& mover(GameObject& object, const std::string& path, const std::string& property,
                const char* restState, float rest, std::initializer_list<Move> moves) {
    std::vector<AnimatorState> states{state(restState, 0.1f, {curve(path, property, {{0.0f, rest}})})};
    for (const Move& m : moves)
        states.push_back(slide(m.state, path, property, m.from, m.to, m.length));
    return animator(object, std::move(states));
}

// The closing move starts where the opening one ends. With closed 0, open 30 and clips of 1 and
// 0.5 s, the property rests at 0, rises to 30 in 1 s and returns in 0.5 s.
Animator& openClose(GameObject& object, const std::string& path, const std::string& property,
                    const char* restState, float closed, float open, float openClip, float closeClip) {
    return mover(object, path, property, restState, closed,
                 {{.state = PresetAnim::OPEN, .from = closed, .to = open, .length = openClip},
                  {.state = PresetAnim::CLOSE, .from = open, .to = closed, .length = closeClip}});
}

// The lead legs start at +swing and the trailing legs at -swing, so the groups are half a cycle
// apart. With cycle 1 and swing 20, lead keys are 20, -20, 20 at 0, 0.5 and 1 s. Equal end keys
// let the loop run on without a jerk; extra curves should close the same way.
AnimatorState walkCycle(const char* name, float cycle, float swing, std::initializer_list<const char*> lead,
                        std::initializer_list<const char*> trail, std::vector<AnimationClip::Curve> more) {
    const float half = cycle / 2.0f;
    std::vector<AnimationClip::Curve> curves;
    for (const char* leg : lead)
        curves.push_back(curve(leg, "localEulerAngles.x", {{0.0f, swing}, {half, -swing}, {cycle, swing}}));
    for (const char* leg : trail)
        curves.push_back(curve(leg, "localEulerAngles.x", {{0.0f, -swing}, {half, swing}, {cycle, -swing}}));
    for (AnimationClip::Curve& c : more)
        curves.push_back(std::move(c));
    return state(name, cycle, std::move(curves), true);
}

// Each call makes a new controller, so animators built here share no states with one another.
Animator& animator(GameObject& object, std::vector<AnimatorState> states) {
    auto controller = std::make_shared<AnimatorController>();
    AnimatorLayer layer;
    layer.name = "Base Layer";
    layer.states = std::move(states);
    controller->layers.push_back(std::move(layer));
    Animator& a = object.addComponent<Animator>();
    a.controller = std::move(controller);
    return a;
}

// Fully spatial and silent until told to play; the two distances set where the sound starts to
// fade and how far that fading goes.
AudioSource& unitSource(GameObject& object, float minDistance, float maxDistance) {
    AudioSource& source = object.addComponent<AudioSource>();
    source.setPlayOnAwake(false);
    source.setSpatialBlend(1.0f);
    source.setMinDistance(minDistance);
    source.setMaxDistance(maxDistance);
    return source;
}

// Returns the setter with no meshes registered here. The caller adds them to its lists as it
// builds the parts.
TeamColourSetter2& teamColours(GameObject& root, Bot& unit) {
    TeamColourSetter2& colours = root.addComponent<TeamColourSetter2>();
    TeamColours::assign(colours);
    unit.teamColourSetters.emplace_back(colours);
    return colours;
}

// Links both ways: the detector knows its unit and the unit knows its detector.
EnemyDetector& enemyDetector(GameObject& parent, Bot& unit, const Vector3& at) {
    EnemyDetector& detector =
        child(parent, "EnemyDetector", at, Layers::UNIT_PARTS).addComponent<EnemyDetector>();
    detector.myUnit = Handle<Bot>(unit);
    unit.enemyDetector = Handle<EnemyDetector>(detector);
    return detector;
}

// Each point names its own parent, so it follows that part as it moves. The parents are
// dereferenced unchecked and must be built already.
TargetPoints& targetPoints(GameObject& root, Bot& unit, const PointSpec& highest,
                           std::initializer_list<PointSpec> aimPoints) {
    TargetPoints& points = root.addComponent<TargetPoints>();
    points.highestPoint =
        Handle<Transform>(child(*highest.parent, highest.name, highest.at, Layers::UNIT_PARTS).transform());
    for (const PointSpec& p : aimPoints)
        points.points.emplace_back(child(*p.parent, p.name, p.at, Layers::UNIT_PARTS).transform());
    unit.targetPoints = Handle<TargetPoints>(points);
    return points;
}

void overlays(GameObject& body, Bot& unit, const Vector3& healthBarAt, float barWidth, float stationaryHeight,
              float selectionRadius) {
    // A bar 2.0 wide is 0.2 high.
    const float barHeight = barWidth / 10.0f;
    GameObject& bar = child(body, "HealthBar", healthBarAt, Layers::UNIT_PARTS);
    HealthBar& health = bar.addComponent<HealthBar>();
    health.bot = Handle<Bot>(unit);
    GameObject& green = child(bar, "Green", Vector3::zero(), Layers::UNIT_PARTS);
    // Twice as thick as the black bar at the same centre, so its faces stand 0.005 in front on
    // both sides. At full size it covers the black without the two surfaces flickering.
    mesh(green, MeshShape::box({barWidth, barHeight, 0.02f}),
         Material::create("HealthGreen", {0.1f, 0.8f, 0.1f}));
    GameObject& black = child(bar, "Black", Vector3::zero(), Layers::UNIT_PARTS);
    mesh(black, MeshShape::box({barWidth, barHeight, 0.01f}),
         Material::create("HealthBlack", Color::black()));
    health.green = Handle<Transform>(green.transform());
    health.black = Handle<Transform>(black.transform());
    unit.healthBar = Handle<GameObject>(bar);

    // Assumes the body's origin stands stationaryHeight above the ground, which leaves the circle
    // 0.02 over it, clear of the surface.
    GameObject& marker =
        child(body, "SelectionCircle", {0.0f, 0.02f - stationaryHeight, 0.0f}, Layers::SELECTION_CIRCLE);
    GameObject& circle = child(marker, "Circle", Vector3::zero(), Layers::SELECTION_CIRCLE);
    mesh(circle, MeshShape::cylinder(selectionRadius, 0.02f),
         Material::create("Selected", {0.2f, 1.0f, 0.2f}));
    marker.addComponent<SelectionCircle>().circle = Handle<Transform>(circle.transform());
    // Hidden at first. The unit's handle points at this parent, so switching it shows or hides the
    // circle beneath.
    marker.setActive(false);
    unit.selectionCircle = Handle<GameObject>(marker);
}

// Two sources on the same object, so a mid-range and a close-range sound can play together, each
// with its own reach.
void unitSources(GameObject& body, Bot& unit, float midMax, float closeMax) {
    unit.midRangeAudioSource = Handle<AudioSource>(unitSource(body, 5.0f, midMax));
    unit.closeRangeAudioSource = Handle<AudioSource>(unitSource(body, 2.0f, closeMax));
}

// One child object serves as both the motion target and the agent. It hangs on the root rather
// than the body, so it can run ahead without being carried along by the body's movement.
NavMeshAgent& motionAgent(GameObject& root, Bot& unit, const AgentSettings& settings) {
    GameObject& target = child(root, "MotionTarget", Vector3::zero(), Layers::IGNORE_RAYCAST);
    NavMeshAgent& agent = target.addComponent<NavMeshAgent>();
    // The agent type decides which navigation mesh is used, so units built through here path on
    // the Turtle's.
    agent.agentTypeId = turtleAgentType().id;
    agent.speed = settings.speed;
    agent.acceleration = settings.acceleration;
    unit.motionTarget = Handle<Transform>(target.transform());
    unit.agent = Handle<NavMeshAgent>(agent);
    unit.pfMaxDist = settings.pfMaxDist;
    return agent;
}

// The legs' handle is copied at the call, so the animator must be built and stored before this.
WalkingStandIn& walkingStandIn(GameObject& root, Bot& unit, const Handle<Animator>& legs,
                               const WalkSettings& settings) {
    WalkingStandIn& walker = root.addComponent<WalkingStandIn>();
    walker.unit = Handle<Bot>(unit);
    walker.legs = legs;
    // Also under the root, so its rotation is independent of how the body tilts or turns.
    walker.heading =
        Handle<Transform>(child(root, "Heading", Vector3::zero(), Layers::IGNORE_RAYCAST).transform());
    walker.gaits = settings.gaits;
    walker.slowDistance = settings.slowDistance;
    walker.forwardForce = settings.forwardForce;
    walker.sidewaysForce = settings.sidewaysForce;
    walker.brakeRate = settings.brakeRate;
    return walker;
}

PhysicMaterialRef physicMaterial(const char* name, float friction) {
    auto material = std::make_shared<PhysicMaterial>();
    material->name = name;
    material->dynamicFriction = friction;
    material->staticFriction = friction;
    // Takes the lower of the two touching materials' values, so a slippery foot stays slippery on
    // rough ground unless the other material's combine mode takes precedence.
    material->frictionCombine = PhysicMaterialCombine::Minimum;
    return material;
}

BulletShooter& bulletGun(GameObject& muzzle, const Handle<Rigidbody>& recoilBody,
                         const GunSettings& settings) {
    // The flash is one burst for each time it is played: no steady emission, no loop and no start
    // by itself. Particles leave at 2 units per second and live 0.06 s, so they travel about 0.12
    // from the muzzle.
    ParticleSystem& flash = muzzle.addComponent<ParticleSystem>();
    ParticleSystem::Settings& s = flash.settings();
    s.burstCount = settings.flashParticles;
    s.emissionRate = 0.0f;
    s.looping = false;
    s.playOnAwake = false;
    s.duration = 0.05f;
    s.startSpeed = 2.0f;
    s.startLifetime = 0.06f;
    BulletShooter& shooter = muzzle.addComponent<BulletShooter>();
    shooter.shootSound = sound(settings.shotSound, settings.shotSoundLength);
    shooter.muzzleFlash = Handle<ParticleSystem>(flash);
    shooter.shootingRecoilRgBody = recoilBody;
    // Loaded while the gun is being built, so the bullet's path must be valid by then.
    shooter.bulletPrefab = Handle<GameObject>(Resources::load(settings.bulletPath));
    shooter.maxAngle = settings.maxAngle;
    shooter.shootingRecoil = settings.recoil;
    shooter.shootingVolume = settings.volume;
    return shooter;
}

// Builds a looping engine source and an animator whose states show the engine's level as the
// exhaust's height: 0 when muted, 0.3 when off and 1 when running. The caller names the running
// state. The clips here move only the exhaust and do not touch the source's volume.
EngineSound engineSound(GameObject& body, const char* clipName, const char* runningState,
                        const Vector3& exhaustAt, const Vector3& exhaustSize) {
    GameObject& engine = child(body, "Vroom", Vector3::zero(), Layers::UNIT_PARTS);
    AudioSource& source = unitSource(engine, 3.0f, 60.0f);
    source.setClip(sound(clipName, 2.0f));
    source.setLoop(true);
    // The name must stay Exhaust, since the curves below find the object by it.
    mesh(child(engine, "Exhaust", exhaustAt, Layers::UNIT_PARTS), MeshShape::box(exhaustSize));
    Animator& level = animator(
        engine,
        {state(PresetAnim::VROOM_MUTE, 0.1f, {curve("Exhaust", "localScale.y", {{0.0f, 0.0f}})}, true),
         state(PresetAnim::VROOM_OFF, 0.5f, {curve("Exhaust", "localScale.y", {{0.0f, 0.3f}})}, true),
         state(runningState, 0.5f, {curve("Exhaust", "localScale.y", {{0.0f, 1.0f}})}, true)});
    return {source, level};
}

// Builds the same shapes twice, in translucent blue and red, so that changing colour means
// switching one look off and the other on. Only blue starts active.
void ghost(GameObject& root, const GhostValues& values) {
    const std::array<std::pair<const char*, Color>, 2> looks{std::pair{"Blue", Color(0.2f, 0.4f, 1.0f, 0.4f)},
                                                             std::pair{"Red", Color(1.0f, 0.2f, 0.2f, 0.4f)}};
    for (const auto& [name, colour] : looks) {
        GameObject& look = child(root, name, Vector3::zero(), Layers::IGNORE_RAYCAST);
        const MaterialRef material = Material::create(std::string(values.unitName) + "Ghost" + name, colour);
        // A shape without a child name puts its renderer on the look itself, so a list should hold
        // no more than one of these. The named ones each get an object of their own, and names may
        // repeat, as the Saudan's two legs do.
        for (const GhostShape& s : values.shapes)
            mesh(s.child ? child(look, s.child, s.at, Layers::IGNORE_RAYCAST) : look, s.shape, material);
        look.setActive(look.name() == "Blue");
    }
    // Kept beside the two looks rather than inside them, so it stays active whichever colour is
    // shown. Being a trigger, it reports overlaps without pushing anything.
    GameObject& volume = child(root, "Colliders", Vector3::zero(), Layers::IGNORE_RAYCAST);
    BoxCollider& box = volume.addComponent<BoxCollider>();
    box.setTrigger(true);
    box.setSize(values.volumeSize);
    box.setCenter(values.volumeCenter);
}

} // namespace kx::template_parts
