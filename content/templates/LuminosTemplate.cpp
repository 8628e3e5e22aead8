#include "content/templates/LuminosTemplate.h"

#include "content/templates/TemplateParts.h"
#include "foundation/core/Layers.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"
#include "robots/weapons/PlasmaBeam.h"
#include "units/core/BotDamageTaker.h"
#include "units/core/TeamColourSetter2.h"
#include "units/presets/Luminos.h"

#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>

namespace kx {
namespace {

using namespace template_parts;

// The main body. Balancing (10,000) and steering (30,000) settle only with I >= 2 x F x 0.02 s
// about each axis.
constexpr float BODY_MASS = 1000.0f;
// Steering sets the limit: 2 x 30,000 x 0.02 = 1,200, which all three axes exceed, while balancing
// needs only 400. Raising either force means checking these values again.
constexpr Vector3 BODY_INERTIA{1500.0f, 2500.0f, 1500.0f};

// Walking: the agent leads, the stand-in pushes the body after it on slick feet.
constexpr float WALK_SPEED = 2.5f;
constexpr float WALK_CYCLE = 0.9f;
// Faster than the 2.5 walking gait, so the agent can stay ahead of the body it leads.
constexpr float AGENT_SPEED = 3.0f;
constexpr float AGENT_ACCELERATION = 12.0f;
constexpr float PF_MAX_DIST = 3.0f;
// Against a body mass of 1,000 this is an acceleration of 10 forward, and the sideways force below
// gives 7. Changing BODY_MASS changes both.
constexpr float PUSH_FORWARD_FORCE = 10000.0f;
constexpr float PUSH_SIDEWAYS_FORCE = 7000.0f;
constexpr float PUSH_SLOW_DISTANCE = 1.5f;
constexpr float BRAKE_RATE = 6.0f;
constexpr float FOOT_FRICTION = 0.05f;

// The beam: the strongest shot there is. Two seconds of burning deal up to 900 to a unit (the
// touch lists are rebuilt every 0.1 s, so about three quarters of that lands): one shot that
// stays on takes a Turtle, against 250 for a charge of dynamite; the push only nudges a unit
// standing in it.
constexpr float BEAM_DAMAGE = 450.0f; // per second
constexpr float BEAM_FORCE = 1500.0f;
constexpr float BEAM_RADIUS = 0.5f;
constexpr float BEAM_TIP_RADIUS = 0.8f;

// Geometry in the main body's frame, whose origin stands Luminos::STATIONARY_HEIGHT above the
// ground. The barrel turns about a pivot inside the body; its muzzle, 1.1 out, clears the body and
// the front shields at every pitch the aim allows (55 up to 40 down).
constexpr Vector3 BODY_SIZE{1.4f, 0.9f, 1.2f};
// With the 0.9 height this puts the hull from -0.2 to 0.7 in the body's frame; FRAME_IN_Y relies
// on that top edge.
constexpr Vector3 BODY_CENTER{0.0f, 0.25f, 0.0f};
constexpr float FOOT_RADIUS = 0.25f;
// Puts the bottom of each foot sphere exactly at ground level while the body stands at
// STATIONARY_HEIGHT.
constexpr float FOOT_Y = FOOT_RADIUS - Luminos::STATIONARY_HEIGHT;
constexpr std::array<Vector3, 4> FEET{Vector3{-0.55f, FOOT_Y, 0.45f}, Vector3{0.55f, FOOT_Y, 0.45f},
                                      Vector3{-0.55f, FOOT_Y, -0.45f}, Vector3{0.55f, FOOT_Y, -0.45f}};
// When level, the muzzle lies at z = 0.3 + 1.1 = 1.4, well ahead of the hull's front at 0.6 and
// the resting plates at 0.72.
constexpr Vector3 ROTATOR{0.0f, 0.45f, 0.3f};
constexpr float BARREL_LENGTH = 1.1f;
constexpr Vector3 SIDE_SHIELD_SIZE{0.1f, 0.8f, 1.0f};
constexpr float SIDE_SHIELD_X = 0.8f;
constexpr float SIDE_SHIELD_OPEN_Z = -0.1f;
// Closing slides a shield 0.4 forward. Its front edge goes from 0.4 to 0.8, just past the front
// faces of the resting plates at 0.75.
constexpr float SIDE_SHIELD_CLOSED_Z = 0.3f;
// The eight front plates ring the barrel; opening pushes them out, then back and further out.
constexpr Vector3 FRONT_RING{0.0f, 0.3f, 0.72f};
constexpr Vector3 PLATE_SIZE{0.3f, 0.3f, 0.06f};
constexpr float PLATE_REST_RADIUS = 0.42f;
constexpr float PLATE_OUT1_RADIUS = 0.6f;
constexpr float PLATE_OUT2_RADIUS = 0.7f;
constexpr float PLATE_OUT2_Z = 0.55f;
// Equal to the hull's top, 0.25 + 0.45, so the lowered frame rests flush on it. Change it together
// with the body's size or centre.
constexpr float FRAME_IN_Y = 0.7f;
constexpr float FRAME_OUT_Y = 0.85f;
constexpr float GLOW_DOWN_SCALE = 0.2f;
constexpr Vector3 DETECTOR{0.0f, 1.5f, 0.0f};
constexpr Vector3 CAM_ANCHOR{0.0f, 1.8f, 0.0f};
constexpr Vector3 HEALTH_BAR{0.0f, 2.1f, 0.0f};
constexpr float SELECTION_RADIUS = 1.4f;

// Animation lengths, within the timings they serve: each opening step before the next one and
// all by the end of the 2 s opening; the side shields open in the 0.4 s left of the closing after
// their 1.8 s delay; the rotator's shot pose lasts the 3 s of a shot and returns by itself.
constexpr float SIDE_CLOSE_CLIP = 0.5f;
constexpr float SIDE_OPEN_CLIP = 0.4f;
constexpr float PLATE_OUT1_CLIP = 0.35f;
constexpr float PLATE_OUT2_CLIP = 0.8f;
constexpr float PLATE_IN_CLIP = 1.0f;
constexpr float FRAME_CLIP = 0.8f;
constexpr float GLOW_CLIP = 0.8f;
constexpr float ROTATOR_SHOOT_CLIP = Luminos::BEAM_OFF_DELAY;
constexpr float BEAM_CLIP = 0.1f;

// What the builders share. The body is null until buildBody runs and the barrel is null until
// buildRotator runs; the later builders dereference them without a check, so the call order in
// buildLuminos matters.
struct Build {
    GameObject& root;
    Luminos& unit;
    TeamColourSetter2& colours;
    GameObject* body = nullptr;
    GameObject* barrel = nullptr;
};

// A pose or a move on the animator's own object.
AnimationClip::Curve self(const char* property, float from, float to, float length) {
    // The empty path addresses the object that carries the animator; any other path in these clips
    // is relative to that object.
    return curve("", property, {{0.0f, from}, {length, to}});
}

// Writes all three axes from fixed end points, not from where the part happens to be. Equal end
// points give a clip that holds a pose, as the rest states do.
std::vector<AnimationClip::Curve> moveSelf(const Vector3& from, const Vector3& to, float length) {
    return {self("localPosition.x", from.x, to.x, length), self("localPosition.y", from.y, to.y, length),
            self("localPosition.z", from.z, to.z, length)};
}

// Uniform scale, with the same two keys on each axis.
std::vector<AnimationClip::Curve> scaleSelf(float from, float to, float length) {
    return {self("localScale.x", from, to, length), self("localScale.y", from, to, length),
            self("localScale.z", from, to, length)};
}

// Adds a box that counts as part of the unit when hit. The damage taker is added once per object,
// so a second box on the same object would share the first one's.
BoxCollider& damageBox(GameObject& object, Luminos& unit, const Vector3& size, const Vector3& center) {
    BoxCollider& box = object.addComponent<BoxCollider>();
    box.setSize(size);
    box.setCenter(center);
    if (!object.getComponent<BotDamageTaker>())
        object.addComponent<BotDamageTaker>().bot = Handle<Bot>(unit);
    return box;
}

// Must run before the other builders, which parent their parts to the body it creates. The
// rigidbody sits on this child and not on the root.
void buildBody(Build& b) {
    Luminos& l = b.unit;
    b.body = &child(b.root, "Body", {0.0f, Luminos::STATIONARY_HEIGHT, 0.0f}, Layers::UNIT_PARTS);
    Rigidbody& rb = b.body->addComponent<Rigidbody>();
    rb.setMass(BODY_MASS);
    rb.setInertiaTensor(BODY_INERTIA);
    // Keeps the centre of mass at the body's origin, 0.25 below the centre of the hull box, so a
    // change to the hull's shape does not move the balance point.
    rb.setCenterOfMass(Vector3::zero());
    damageBox(*b.body, l, BODY_SIZE, BODY_CENTER);
    // The hull goes in the first colour list; the legs, shields, frame and barrel go in the
    // second. The coil, the glow and the beam's core are put in neither.
    b.colours.meshes.emplace_back(mesh(*b.body, MeshShape::box(BODY_SIZE, BODY_CENTER)));
    l.mainRgBody = Handle<Rigidbody>(rb);
    l.rgBodies.emplace_back(rb);
    l.camAnchor = Handle<Transform>(child(*b.body, "CamAnchor", CAM_ANCHOR, Layers::UNIT_PARTS).transform());
}

// The legs are grouped in diagonal pairs, front left with back right. The paths start at the body,
// which carries the animator, so they must match the names buildLegs gives.
AnimatorState stride(const char* name, float cycle, float swing) {
    return walkCycle(name, cycle, swing, {"Legs/LegFL", "Legs/LegBR"}, {"Legs/LegFR", "Legs/LegBL"});
}

// One key at zero for each leg, which clears the angle the walk left it at.
AnimatorState stand(const char* name) {
    std::vector<AnimationClip::Curve> curves;
    for (const char* leg : {"Legs/LegFL", "Legs/LegFR", "Legs/LegBL", "Legs/LegBR"})
        curves.push_back(curve(leg, "localEulerAngles.x", {{0.0f, 0.0f}}));
    return state(name, 1.0f, std::move(curves), true);
}

// Strength colliders: removed after death, so the body settles on the ground.
void buildLegs(Build& b) {
    const PhysicMaterialRef slick = physicMaterial("LuminosFoot", FOOT_FRICTION);
    GameObject& legs = child(*b.body, "Legs", Vector3::zero(), Layers::UNIT_PARTS);
    // Same order as FEET: left is negative x and front is positive z. A different order would put
    // a leg under the wrong name and break the diagonal pairs.
    static constexpr std::array<const char*, 4> names{"LegFL", "LegFR", "LegBL", "LegBR"};
    for (size_t i = 0; i < FEET.size(); ++i) {
        // The sphere that carries the weight hangs on the body itself, apart from the visible leg,
        // so swinging a leg never moves the contact with the ground.
        GameObject& foot = child(*b.body, "Foot", FEET[i], Layers::UNIT_STRENGTH);
        SphereCollider& sphere = foot.addComponent<SphereCollider>();
        sphere.setRadius(FOOT_RADIUS);
        sphere.setMaterial(slick);
        // The leg's pivot is at the height of the body's origin, straight above its foot. The
        // capsule is centred halfway down to the foot, so turning about x swings it from the hip.
        GameObject& leg = child(legs, names[i], {FEET[i].x, 0.0f, FEET[i].z}, Layers::UNIT_PARTS);
        b.colours.meshes2.emplace_back(
            mesh(leg, MeshShape::capsule(0.12f, Luminos::STATIONARY_HEIGHT, {0.0f, FOOT_Y / 2.0f, 0.0f})));
    }
    b.unit.legsAnimator = Handle<Animator>(animator(
        *b.body, {stand(LuminosAnim::LEGS_IDLE), stride(LuminosAnim::LEGS_WALK, WALK_CYCLE, 20.0f)}));
}

// Shields are built in the open pose, with the left one as shield1. Closing starts from the open
// position and opening from the closed one, so playing the same move twice would make the shield
// jump back to its start.
void buildSideShields(Build& b) {
    for (const bool left : {true, false}) {
        const float x = left ? -SIDE_SHIELD_X : SIDE_SHIELD_X;
        const Vector3 open{x, BODY_CENTER.y, SIDE_SHIELD_OPEN_Z};
        const Vector3 closed{x, BODY_CENTER.y, SIDE_SHIELD_CLOSED_Z};
        GameObject& shield = child(*b.body, left ? "Shield1" : "Shield2", open, Layers::UNIT_PARTS);
        damageBox(shield, b.unit, SIDE_SHIELD_SIZE, Vector3::zero());
        b.colours.meshes2.emplace_back(mesh(shield, MeshShape::box(SIDE_SHIELD_SIZE)));
        Animator& a = animator(
            shield,
            {state(LuminosAnim::SHIELD_REST, 0.1f, moveSelf(open, open, 0.1f)),
             state(LuminosAnim::SHIELD_CLOSE, SIDE_CLOSE_CLIP, moveSelf(open, closed, SIDE_CLOSE_CLIP)),
             state(LuminosAnim::SHIELD_OPEN, SIDE_OPEN_CLIP, moveSelf(closed, open, SIDE_OPEN_CLIP))});
        (left ? b.unit.shield1 : b.unit.shield2) = Handle<Animator>(a);
    }
}

// Plate i sits at i x 45 degrees, counted from positive x towards the top. For example, plate 2 at
// radius 0.42 is straight above the ring's centre, at y = 0.3 + 0.42 = 0.72. The step is fixed for
// eight plates, so another FRONT_SHIELDS count would leave a gap or stack plates.
Vector3 platePosition(size_t i, float radius, float z) {
    const float angle = static_cast<float>(i) * std::numbers::pi_v<float> / 4.0f;
    return {FRONT_RING.x + radius * std::cos(angle), FRONT_RING.y + radius * std::sin(angle), z};
}

// The moves form a loop: rest to out1, out1 to out2, then straight back to rest. Each clip begins
// where the one before it ends, so the order must be kept to avoid jumps.
void buildFrontShields(Build& b) {
    for (size_t i = 0; i < Luminos::FRONT_SHIELDS; ++i) {
        const Vector3 rest = platePosition(i, PLATE_REST_RADIUS, FRONT_RING.z);
        const Vector3 out1 = platePosition(i, PLATE_OUT1_RADIUS, FRONT_RING.z);
        const Vector3 out2 = platePosition(i, PLATE_OUT2_RADIUS, PLATE_OUT2_Z);
        // Object names count from 1 while the handles count from 0: FrontShield1 is
        // frontShield[0].
        const std::string name = "FrontShield" + std::to_string(i + 1);
        GameObject& plate = child(*b.body, name.c_str(), rest, Layers::UNIT_PARTS);
        damageBox(plate, b.unit, PLATE_SIZE, Vector3::zero());
        b.colours.meshes2.emplace_back(mesh(plate, MeshShape::box(PLATE_SIZE)));
        b.unit.frontShield[i] = Handle<Animator>(animator(
            plate,
            {state(LuminosAnim::FRONT_SHIELD_REST, 0.1f, moveSelf(rest, rest, 0.1f)),
             state(LuminosAnim::FRONT_SHIELD_OUT1, PLATE_OUT1_CLIP, moveSelf(rest, out1, PLATE_OUT1_CLIP)),
             state(LuminosAnim::FRONT_SHIELD_OUT2, PLATE_OUT2_CLIP, moveSelf(out1, out2, PLATE_OUT2_CLIP)),
             state(LuminosAnim::FRONT_SHIELD_IN, PLATE_IN_CLIP, moveSelf(out2, rest, PLATE_IN_CLIP))}));
    }
}

void buildFrame(Build& b) {
    GameObject& frame = child(*b.body, "Frame", {0.0f, FRAME_IN_Y, 0.0f}, Layers::UNIT_PARTS);
    // The bars are 0.3 high and centred at 0.15, so their undersides lie at the frame's origin.
    // They have no damage box.
    for (const float x : {-0.5f, 0.5f})
        b.colours.meshes2.emplace_back(mesh(frame, MeshShape::box({0.1f, 0.3f, 0.8f}, {x, 0.15f, 0.0f})));
    b.unit.frame = Handle<Animator>(animator(
        frame, {state(LuminosAnim::FRAME_REST, 0.1f, {self("localPosition.y", FRAME_IN_Y, FRAME_IN_Y, 0.1f)}),
                state(LuminosAnim::FRAME_OUT, FRAME_CLIP,
                      {self("localPosition.y", FRAME_IN_Y, FRAME_OUT_Y, FRAME_CLIP)}),
                state(LuminosAnim::FRAME_IN, FRAME_CLIP,
                      {self("localPosition.y", FRAME_OUT_Y, FRAME_IN_Y, FRAME_CLIP)})}));
}

// The wanted pitch and the rotator sit on the pivot; the barrel, its coil and the glow turn with
// the rotator, the beam leaves from the muzzle.
void buildRotator(Build& b) {
    Luminos& l = b.unit;
    // The reference and the turning part are siblings at the same point, so their local rotations
    // can be compared directly and turning one leaves the other alone.
    l.rotatorRef = Handle<Transform>(child(*b.body, "RotatorRef", ROTATOR, Layers::UNIT_PARTS).transform());
    GameObject& rotator = child(*b.body, "BodyRotator", ROTATOR, Layers::UNIT_PARTS);
    l.bodyRotator = Handle<Transform>(rotator.transform());
    // The animator sits on the barrel and its clips turn only the coil, so they never overwrite
    // the pitch held by the rotator above it.
    b.barrel = &child(rotator, "Barrel", Vector3::zero(), Layers::UNIT_PARTS);
    b.colours.meshes2.emplace_back(
        mesh(*b.barrel, MeshShape::box({0.2f, 0.2f, BARREL_LENGTH}, {0.0f, 0.0f, BARREL_LENGTH / 2.0f})));
    GameObject& coil = child(*b.barrel, "Coil", {0.0f, 0.0f, BARREL_LENGTH * 0.6f}, Layers::UNIT_PARTS);
    mesh(coil, MeshShape::box({0.35f, 0.35f, 0.15f}));
    // 1,080 degrees is three whole turns, so the coil ends looking just as it does at the idle
    // angle of zero and the return shows no jump.
    AnimatorState shot =
        state(LuminosAnim::ROTATOR_SHOOT, ROTATOR_SHOOT_CLIP,
              {curve("Coil", "localEulerAngles.z", {{0.0f, 0.0f}, {ROTATOR_SHOOT_CLIP, 1080.0f}})});
    shot.nextState = LuminosAnim::ROTATOR_IDLE;
    l.rotator = Handle<Animator>(animator(
        *b.barrel,
        {state(LuminosAnim::ROTATOR_IDLE, 1.0f, {curve("Coil", "localEulerAngles.z", {{0.0f, 0.0f}})}, true),
         std::move(shot)}));

    GameObject& glow = child(*b.barrel, "Glow", {0.0f, 0.0f, BARREL_LENGTH * 0.8f}, Layers::UNIT_PARTS);
    // At this scale the sphere fits inside the barrel's 0.2 square section. Set here so the glow
    // is small before any clip has run.
    glow.transform().setLocalScale(Vector3::one() * GLOW_DOWN_SCALE);
    mesh(glow, MeshShape::sphere(0.2f), Material::create("LuminosGlow", {1.0f, 0.9f, 0.4f}));
    l.glow = Handle<Animator>(animator(
        glow, {state(LuminosAnim::GLOW_REST, 0.1f, scaleSelf(GLOW_DOWN_SCALE, GLOW_DOWN_SCALE, 0.1f)),
               state(LuminosAnim::GLOW_UP, GLOW_CLIP, scaleSelf(GLOW_DOWN_SCALE, 1.0f, GLOW_CLIP)),
               state(LuminosAnim::GLOW_DOWN, GLOW_CLIP, scaleSelf(1.0f, GLOW_DOWN_SCALE, GLOW_CLIP))}));
}

// Off until a shot: the component and both triggers disabled, the core shrunk to nothing.
void buildBeam(Build& b) {
    Luminos& l = b.unit;
    // Sits at the barrel's far end and therefore follows the aim. Needs the barrel from
    // buildRotator.
    GameObject& muzzle = child(*b.barrel, "PlasmaBeam", {0.0f, 0.0f, BARREL_LENGTH}, Layers::UNIT_PARTS);
    PlasmaBeam& beam = muzzle.addComponent<PlasmaBeam>();
    beam.ownerBot = Handle<Bot>(l);
    beam.damage = BEAM_DAMAGE;
    beam.force = BEAM_FORCE;

    CapsuleCollider& body = muzzle.addComponent<CapsuleCollider>();
    body.setTrigger(true);
    // Direction 2 is the z axis, the way the barrel points and the core extends.
    body.setDirection(2);
    body.setRadius(BEAM_RADIUS);
    body.setEnabled(false);
    SphereCollider& tip = muzzle.addComponent<SphereCollider>();
    tip.setTrigger(true);
    tip.setRadius(BEAM_TIP_RADIUS);
    tip.setEnabled(false);
    beam.beamColl = Handle<CapsuleCollider>(body);
    beam.sphereColl = Handle<SphereCollider>(tip);

    GameObject& core = child(muzzle, "BeamCore", Vector3::zero(), Layers::UNIT_PARTS);
    // The box starts at the muzzle and is one unit long, so the core's z scale equals its length.
    mesh(core, MeshShape::box({0.15f, 0.15f, 1.0f}, {0.0f, 0.0f, 0.5f}),
         Material::create("LuminosBeam", {1.0f, 0.95f, 0.6f}));
    core.transform().setLocalScale(Vector3::zero());
    // Switching off only needs to flatten the width and height. Switching on sets the z scale too,
    // because the core starts at zero on all three axes.
    beam.beamStatic =
        Handle<Animator>(animator(muzzle, {state(PlasmaBeamAnim::BEAM_OFF, BEAM_CLIP,
                                                 {curve("BeamCore", "localScale.x", {{0.0f, 0.0f}}),
                                                  curve("BeamCore", "localScale.y", {{0.0f, 0.0f}})}),
                                           state(PlasmaBeamAnim::BEAM, BEAM_CLIP,
                                                 {curve("BeamCore", "localScale.x", {{0.0f, 1.0f}}),
                                                  curve("BeamCore", "localScale.y", {{0.0f, 1.0f}}),
                                                  curve("BeamCore", "localScale.z", {{0.0f, 1.0f}})})}));
    GameObject& end = child(muzzle, "BoneEnd", Vector3::zero(), Layers::UNIT_PARTS);
    beam.boneEnd = Handle<Transform>(end.transform());

    GameObject& hitObject = child(muzzle, "BeamHit", Vector3::zero(), Layers::UNIT_PARTS);
    ParticleSystem& hit = hitObject.addComponent<ParticleSystem>();
    // 60 particles a second living 0.3 s keep about 18 alive, each flying up to 0.9. They stay off
    // at start, since no shot is burning yet.
    ParticleSystem::Settings& s = hit.settings();
    s.emissionRate = 60.0f;
    s.playOnAwake = false;
    s.startSpeed = 3.0f;
    s.startLifetime = 0.3f;
    s.startSize = 0.4f;
    beam.beamHit = Handle<ParticleSystem>(hit);

    AudioSource& start = unitSource(muzzle, 5.0f, 150.0f);
    start.setClip(sound("LuminosBeamStart", 0.6f));
    beam.beamStartSound = Handle<AudioSource>(start);
    // The end sound has its own source, so it can play without cutting off the start sound. Its
    // clip is kept on the beam and not set on the source.
    beam.beamEndSound = Handle<AudioSource>(unitSource(muzzle, 5.0f, 150.0f));
    beam.beamEndClip = sound("LuminosBeamEnd", 0.8f);
    // The hum needs its own object because its animator drives the volume of the object it sits
    // on, and the muzzle already carries the beam's animator and two other sources.
    GameObject& humObject = child(muzzle, "BeamHum", Vector3::zero(), Layers::UNIT_PARTS);
    AudioSource& hum = unitSource(humObject, 5.0f, 150.0f);
    hum.setClip(sound("LuminosBeamHum", 1.0f));
    hum.setLoop(true);
    // The loop runs silently from the start, and the clips below fade it in or out over 0.3 s
    // instead of starting and stopping it.
    hum.setPlayOnAwake(true);
    hum.setVolume(0.0f);
    beam.beamSoundAnimator = Handle<Animator>(
        animator(humObject, {state(PlasmaBeamAnim::HUM_STOP, 0.3f, {self("volume", 1.0f, 0.0f, 0.3f)}),
                             state(PlasmaBeamAnim::HUM_PLAY, 0.3f, {self("volume", 0.0f, 1.0f, 0.3f)})}));
    beam.setEnabled(false);
    l.plasmaBeam = Handle<PlasmaBeam>(beam);
}

void buildSenses(Build& b) {
    enemyDetector(*b.body, b.unit, DETECTOR);
    // The highest point is the hull's top at 0.7, without the frame; the single aim point is the
    // hull's centre.
    targetPoints(b.root, b.unit, {b.body, "HighestPoint", {0.0f, BODY_CENTER.y + BODY_SIZE.y / 2.0f, 0.0f}},
                 {{b.body, "AimPoint", BODY_CENTER}});
}

void buildSounds(Build& b) {
    Luminos& l = b.unit;
    unitSources(*b.body, l);
    AudioSource& charge = unitSource(*b.body, 5.0f, 150.0f);
    // Uses the same constant as the wait before the beam, so a change to that delay carries over
    // to the charging sound.
    charge.setClip(sound("LuminosPowerUp", Luminos::BEAM_ON_DELAY));
    l.powerUpSound = Handle<AudioSource>(charge);
    l.transformSound = sound("LuminosTransform", 1.5f);
    l.deTransformSound = sound("LuminosDeTransform", 1.5f);
}

} // namespace

void buildLuminos(GameObject& root) {
    Luminos& unit = root.addComponent<Luminos>();
    Build b{root, unit, teamColours(root, unit)};
    buildBody(b);
    buildLegs(b);
    buildSideShields(b);
    buildFrontShields(b);
    buildFrame(b);
    buildRotator(b);
    buildBeam(b);
    buildSenses(b);
    overlays(*b.body, unit, HEALTH_BAR, 1.6f, Luminos::STATIONARY_HEIGHT, SELECTION_RADIUS);
    motionAgent(root, unit,
                {.speed = AGENT_SPEED, .acceleration = AGENT_ACCELERATION, .pfMaxDist = PF_MAX_DIST});
    walkingStandIn(root, unit, unit.legsAnimator,
                   {.gaits = {{.state = LuminosAnim::LEGS_WALK, .speed = WALK_SPEED}},
                    .slowDistance = PUSH_SLOW_DISTANCE,
                    .forwardForce = PUSH_FORWARD_FORCE,
                    .sidewaysForce = PUSH_SIDEWAYS_FORCE,
                    .brakeRate = BRAKE_RATE});
    buildSounds(b);
}

void buildLuminosGhost(GameObject& root) {
    const Vector3 lift{0.0f, Luminos::STATIONARY_HEIGHT, 0.0f};
    // Height of the raised frame's upper edge, 0.85 + 0.3 above the body's origin. The front
    // plates at their widest reach the same height: 0.3 + 0.7 + 0.15 = 1.15.
    const float top = Luminos::STATIONARY_HEIGHT + FRAME_OUT_Y + 0.3f;
    const MeshShape barrel = MeshShape::box({0.2f, 0.2f, BARREL_LENGTH},
                                            lift + ROTATOR + Vector3(0.0f, 0.0f, BARREL_LENGTH / 2.0f));
    std::vector<GhostShape> shapes{{.shape = MeshShape::box(BODY_SIZE, lift + BODY_CENTER)},
                                   {.shape = barrel}};
    for (const float x : {-SIDE_SHIELD_X, SIDE_SHIELD_X})
        shapes.push_back({.shape = MeshShape::box(SIDE_SHIELD_SIZE,
                                                  lift + Vector3(x, BODY_CENTER.y, SIDE_SHIELD_OPEN_Z))});
    // The volume leaves room for moving parts. It is 1.8 wide against 1.7 across the side shields,
    // and 2.3 deep about z = 0.3, so it runs from -0.85 to 1.45 and takes in the level muzzle at
    // 1.4. Centring it at half its height stands it on the ground.
    ghost(root, {.unitName = "Luminos",
                 .shapes = std::move(shapes),
                 .volumeSize = {2.0f * SIDE_SHIELD_X + 0.2f, top, BODY_SIZE.z + BARREL_LENGTH},
                 .volumeCenter = {0.0f, top / 2.0f, 0.3f}});
}

} // namespace kx
