/*
 * Assembles the HotHead: a body on four feet, an aim pivot carrying the head, two guns, a jet, and
 * the animators, senses and sounds around them. A Build struct passes through the steps. The body
 * step comes first, because later steps hang objects on the body and read handles it stored on the
 * unit, such as the aim pivot and the legs animator. Animation curves find their targets by object
 * name, so a renamed child needs its curve path changed too. The placement ghost is made from the
 * same size constants, without the unit's scripts.
 */
#include "content/templates/HotHeadTemplate.h"

#include "content/templates/TemplateParts.h"
#include "content/templates/TurtleTemplate.h"
#include "foundation/core/Layers.h"
#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"
#include "units/core/BotComponentDamageTaker.h"
#include "units/core/BotDamageTaker.h"
#include "units/core/TeamColourSetter2.h"
#include "units/motion/FootSetter.h"
#include "units/presets/HotHead.h"
#include "units/presets/HotHeadBotComponent.h"
#include "units/presets/HotHeadHitMaster.h"
#include "units/presets/HotHeadHitTrigger.h"

#include <array>
#include <memory>

namespace kx {
namespace {

using namespace template_parts;

// The main body. Balancing (10,000) and steering (50,000) settle only with I >= 2 x F x 0.02 s
// about each axis.
constexpr float BODY_MASS = 900.0f;
constexpr Vector3 BODY_INERTIA{1500.0f, 2500.0f, 1500.0f};

// Running: the agent leads, the stand-in pushes the body after it. The jet's 15,000 impulse throws
// the body at about 17 m/s; the jump gait then holds it near 9 until the legs land.
constexpr float WALK_SPEED = 3.0f;
constexpr float RUN_SPEED = 6.0f;
constexpr float JUMP_SPEED = 9.0f;
constexpr float BACK_SPEED = -2.5f; // backing away, facing the enemy
// Above RUN_SPEED, 7 against 6, so the agent can keep its lead over a running body; a jump at 9
// gains on it.
constexpr float AGENT_SPEED = 7.0f;
constexpr float AGENT_ACCELERATION = 25.0f;
constexpr float PF_MAX_DIST = 3.0f;
// On a mass of 900 a full push gives 9000 / 900 = 10 m/s² forwards, and 6000 / 900, about 6.7,
// sideways. A heavier body needs both raised in proportion to respond as quickly.
constexpr float PUSH_FORWARD_FORCE = 9000.0f;
constexpr float PUSH_SIDEWAYS_FORCE = 6000.0f;
constexpr float PUSH_SLOW_DISTANCE = 1.5f;
constexpr float BRAKE_RATE = 6.0f;
// Slick feet while alive, so the push moves it; gripping ones once dead, so the wreck stays put.
constexpr float FOOT_FRICTION = 0.05f;
constexpr float DEAD_FOOT_FRICTION = 0.9f;

// The head: a part of its own, and the weapon. A jump's hit takes under a fifth of a Turtle.
constexpr float HEAD_HEALTH = 300.0f;
constexpr float HEAD_FALLEN_MASS = 60.0f;
constexpr float HEAD_DAMAGE = 70.0f;

// Geometry in the main body's frame, whose origin stands HotHead::STATIONARY_HEIGHT above the
// ground. The head sits on the front of the body around the aim pivot, so turning the pivot keeps
// it in place; its two hit triggers reach a quarter beyond it.
constexpr Vector3 BODY_SIZE{1.1f, 0.9f, 0.9f};
constexpr float FOOT_RADIUS = 0.25f;
// Puts the bottom of a foot sphere exactly at -STATIONARY_HEIGHT, which is ground level in the
// body's frame.
constexpr float FOOT_Y = FOOT_RADIUS - HotHead::STATIONARY_HEIGHT;
// The order is front left, front right, back left, back right. buildLegs matches it by index with
// the leg names and with the feet each FootSetter takes, so the three must change together.
constexpr std::array<Vector3, 4> FEET{Vector3{-0.4f, FOOT_Y, 0.35f}, Vector3{0.4f, FOOT_Y, 0.35f},
                                      Vector3{-0.4f, FOOT_Y, -0.35f}, Vector3{0.4f, FOOT_Y, -0.35f}};
constexpr Vector3 BODY_REF{0.0f, 0.45f, 0.3f};
constexpr Vector3 HEAD_CENTER{0.0f, 0.0f, 0.15f}; // from the pivot
constexpr Vector3 HEAD_SIZE{0.9f, 0.8f, 0.9f};
constexpr float HEAD_RAISED_Y = 0.1f; // the neck stretches out for the fight
constexpr float TRIGGER_RADIUS = 0.6f;
// The spheres stand 0.4 apart with a radius of 0.6, so they overlap and one target can be inside
// both at once.
constexpr std::array<Vector3, 2> TRIGGERS{Vector3{-0.2f, 0.0f, 0.25f}, Vector3{0.2f, 0.0f, 0.25f}};
constexpr std::array<Vector3, 2> GUNS{Vector3{-0.7f, 0.1f, 0.1f}, Vector3{0.7f, 0.1f, 0.1f}};
constexpr float BARREL_LENGTH = 0.8f;
constexpr float GUN_FOLDED_SCALE = 0.2f;
constexpr Vector3 JET{0.0f, 0.0f, -0.5f};
constexpr Vector3 DETECTOR{0.0f, 1.4f, 0.0f}; // above the head, so its rays leave the unit
constexpr Vector3 CAM_ANCHOR{0.0f, 1.6f, 0.0f};
constexpr Vector3 HEALTH_BAR{0.0f, 1.9f, 0.0f};
constexpr float SELECTION_RADIUS = 1.2f;

// Animation lengths: the head is out and the guns folded within the 2 s transformation; back within
// the 2 s of returning, the guns from their 1 s delay on. The jump's legs land on their own.
constexpr float TRANSFORM_CLIP = 1.5f;
constexpr float DETRANSFORM_CLIP = 1.5f;
constexpr float GUN_CLIP = 0.8f;
constexpr float JUMP_CLIP = 0.6f;
constexpr float WALK_CYCLE = 0.8f;
constexpr float RUN_CYCLE = 0.5f;
constexpr float BACK_CYCLE = 0.9f;

constexpr float JET_VOLUME_TIME = 0.8f;

// Moves the head up and down on its pivot and leaves its forward offset alone. TRANSFORM ends at
// 0.1, where DETRANSFORM begins, and that ends at the 0 which NORMAL holds, so the head doesn't
// jump between states played in turn. The path names an object that buildHead adds later.
Animator& bodyAnimator(GameObject& body) {
    const char* head = "BodyRef/Head";
    const float y = HEAD_CENTER.y;
    return animator(
        body, {state(HotHeadAnim::NORMAL, 0.1f, {curve(head, "localPosition.y", {{0.0f, y}})}),
               state(HotHeadAnim::TRANSFORM, TRANSFORM_CLIP,
                     {curve(head, "localPosition.y", {{0.0f, y}, {TRANSFORM_CLIP, HEAD_RAISED_Y}})}),
               state(HotHeadAnim::DETRANSFORM, DETRANSFORM_CLIP,
                     {curve(head, "localPosition.y", {{0.0f, HEAD_RAISED_Y}, {DETRANSFORM_CLIP, y}})})});
}

// On a gun: its barrel folds in and out.
Animator& gunAnimator(GameObject& gun) {
    return animator(gun,
                    {state(HotHeadAnim::SHOWN, 0.1f, {curve("Barrel", "localScale.z", {{0.0f, 1.0f}})}),
                     state(HotHeadAnim::HIDE, GUN_CLIP,
                           {curve("Barrel", "localScale.z", {{0.0f, 1.0f}, {GUN_CLIP, GUN_FOLDED_SCALE}})}),
                     state(HotHeadAnim::SHOW, GUN_CLIP,
                           {curve("Barrel", "localScale.z", {{0.0f, GUN_FOLDED_SCALE}, {GUN_CLIP, 1.0f}})})});
}

// Swings the legs in diagonal pairs, front left with back right against front right with back
// left, as in a trot. The backwards gait passes a negative swing, which turns the same cycle
// round.
AnimatorState stride(const char* name, float cycle, float swing) {
    return walkCycle(name, cycle, swing, {"Legs/LegFL", "Legs/LegBR"}, {"Legs/LegFR", "Legs/LegBL"});
}

// Holds the four legs at one angle: a curve with a single key keeps its value for the whole length
// of the state.
AnimatorState pose(const char* name, float length, float angle, bool loop) {
    std::vector<AnimationClip::Curve> curves;
    for (const char* leg : {"Legs/LegFL", "Legs/LegFR", "Legs/LegBL", "Legs/LegBR"})
        curves.push_back(curve(leg, "localEulerAngles.x", {{0.0f, angle}}));
    return state(name, length, std::move(curves), loop);
}

Animator& legsAnimator(GameObject& body) {
    // The jump must not loop: it has to reach its end after 0.6 s for nextState to bring the legs
    // back to idle without a call from the unit. This animator shares the body with bodyAnimator;
    // they don't clash, as one turns legs and the other shifts the head.
    AnimatorState jump = pose(HotHeadAnim::LEGS_JUMP, JUMP_CLIP, -40.0f, false);
    jump.nextState = HotHeadAnim::LEGS_IDLE;
    return animator(body, {pose(HotHeadAnim::LEGS_IDLE, 1.0f, 0.0f, true),
                           stride(HotHeadAnim::LEGS_WALK, WALK_CYCLE, 20.0f),
                           stride(HotHeadAnim::LEGS_RUN, RUN_CYCLE, 35.0f),
                           stride(HotHeadAnim::LEGS_WALK_BACKWARDS, BACK_CYCLE, -20.0f), std::move(jump)});
}

// What the build steps share. The body and head pointers stay null until buildBody and buildHead
// set them, so a step that uses one must run after it.
struct Build {
    GameObject& root;
    HotHead& unit;
    TeamColourSetter2& colours;
    GameObject* body = nullptr;
    GameObject* head = nullptr;
};

void buildBody(Build& b) {
    b.body = &child(b.root, "Body", {0.0f, HotHead::STATIONARY_HEIGHT, 0.0f}, Layers::UNIT_PARTS);
    Rigidbody& rb = b.body->addComponent<Rigidbody>();
    rb.setMass(BODY_MASS);
    rb.setInertiaTensor(BODY_INERTIA);
    rb.setCenterOfMass(Vector3::zero());
    b.body->addComponent<BoxCollider>().setSize(BODY_SIZE);
    // Hits on the body's box count against the unit itself; the head gets a damage taker of its
    // own in buildHead.
    b.body->addComponent<BotDamageTaker>().bot = Handle<Bot>(b.unit);
    b.colours.meshes.emplace_back(mesh(*b.body, MeshShape::box(BODY_SIZE)));
    HotHead& h = b.unit;
    h.mainRgBody = Handle<Rigidbody>(rb);
    h.rgBodies.emplace_back(rb);
    h.camAnchor = Handle<Transform>(child(*b.body, "CamAnchor", CAM_ANCHOR, Layers::UNIT_PARTS).transform());
    h.bodyRef = Handle<Transform>(child(*b.body, "BodyRef", BODY_REF, Layers::UNIT_PARTS).transform());
    h.bodyAnimator = Handle<Animator>(bodyAnimator(*b.body));
    h.legsAnimator = Handle<Animator>(legsAnimator(*b.body));
    GameObject& jet = child(*b.body, "Jet", JET, Layers::UNIT_PARTS);
    // Turned half round to face backwards, 0.05 behind the body's rear face at z = -0.45. At speed
    // 6 for 0.2 s the plume is about 1.2 long.
    jet.transform().setLocalEulerAngles({0.0f, 180.0f, 0.0f});
    ParticleSystem::Settings& s = jet.addComponent<ParticleSystem>().settings();
    s.emissionRate = 80.0f;
    s.playOnAwake = false;
    s.startSpeed = 6.0f;
    s.startLifetime = 0.2f;
    s.startSize = 0.3f;
    h.jetStream = Handle<ParticleSystem>(*jet.getComponent<ParticleSystem>());
}

// Strength colliders: removed after death, so the body settles on the ground.
void buildLegs(Build& b) {
    const PhysicMaterialRef slick = physicMaterial("HotHeadFoot", FOOT_FRICTION);
    const PhysicMaterialRef grip = physicMaterial("HotHeadFootDead", DEAD_FOOT_FRICTION);
    // The visible legs hang on a node apart from the foot colliders, which are direct children of
    // the body. The gait can swing the meshes while the spheres that carry the unit stay still.
    GameObject& legs = child(*b.body, "Legs", Vector3::zero(), Layers::UNIT_PARTS);
    static constexpr std::array<const char*, 4> names{"LegFL", "LegFR", "LegBL", "LegBR"};
    std::array<Handle<Collider>, 4> feet;
    for (size_t i = 0; i < FEET.size(); ++i) {
        GameObject& foot = child(*b.body, "Foot", FEET[i], Layers::UNIT_STRENGTH);
        SphereCollider& sphere = foot.addComponent<SphereCollider>();
        sphere.setRadius(FOOT_RADIUS);
        sphere.setMaterial(slick);
        feet[i] = Handle<Collider>(sphere);
        // The leg's pivot is at the height of the body's origin, straight above its foot, so the
        // swing turns about the hip; the capsule is shifted down by half of FOOT_Y to hang from
        // there.
        GameObject& leg = child(legs, names[i], {FEET[i].x, 0.0f, FEET[i].z}, Layers::UNIT_PARTS);
        b.colours.meshes2.emplace_back(
            mesh(leg, MeshShape::capsule(0.12f, HotHead::STATIONARY_HEIGHT, {0.0f, FOOT_Y / 2.0f, 0.0f})));
    }
    for (const bool left : {true, false}) {
        GameObject& setterObject =
            child(*b.body, left ? "FootSetterL" : "FootSetterR", Vector3::zero(), Layers::UNIT_PARTS);
        FootSetter& setter = setterObject.addComponent<FootSetter>();
        // One setter per side, with the front and back foot of that side: indices 0 and 2 on the
        // left, 1 and 3 on the right. Both hold the same pair of materials.
        setter.colliders = {feet[left ? 0 : 1], feet[left ? 2 : 3]};
        setter.collR = grip;
        setter.collS = slick;
        // Left off, so the feet keep the slick material given in the loop above until a setter is
        // switched on through its handle on the unit.
        setterObject.setActive(false);
        (left ? b.unit.footSetterL : b.unit.footSetterR) = Handle<GameObject>(setterObject);
    }
}

void buildGuns(Build& b) {
    for (const bool left : {true, false}) {
        GameObject& gun = child(*b.body, left ? "GunL" : "GunR", GUNS[left ? 0 : 1], Layers::UNIT_PARTS);
        // The barrel is an object of its own with its mesh starting at its origin, so scaling z
        // shortens it towards the gun: folded, 0.8 x 0.2 = 0.16 remains.
        GameObject& barrel = child(gun, "Barrel", Vector3::zero(), Layers::UNIT_PARTS);
        b.colours.meshes2.emplace_back(
            mesh(barrel, MeshShape::box({0.15f, 0.15f, BARREL_LENGTH}, {0.0f, 0.0f, BARREL_LENGTH / 2.0f})));
        (left ? b.unit.gunLAnimator : b.unit.gunRAnimator) = Handle<Animator>(gunAnimator(gun));
    }
}

void buildHead(Build& b) {
    HotHead& h = b.unit;
    // Hung on the aim pivot from buildBody, so the head with its box and hit triggers follows the
    // aim, while the guns, children of the body, don't.
    b.head = &child(h.bodyRef->gameObject(), "Head", HEAD_CENTER, Layers::UNIT_PARTS);
    GameObject& head = *b.head;
    head.addComponent<BoxCollider>().setSize(HEAD_SIZE);
    b.colours.meshes.emplace_back(mesh(head, MeshShape::box(HEAD_SIZE)));
    HotHeadBotComponent& part = head.addComponent<HotHeadBotComponent>();
    part.bot = Handle<Bot>(h);
    part.botComponent = Handle<GameObject>(head);
    part.newRgBodyMass = HEAD_FALLEN_MASS;
    part.initialHealth = HEAD_HEALTH;
    // Sends hits on the head's box to the part with its own 300 health instead of to the body's
    // damage taker.
    head.addComponent<BotComponentDamageTaker>().botComponent = Handle<BotComponent>(part);
    h.botComponents.emplace_back(part);

    ParticleSystem& sparks = head.addComponent<ParticleSystem>();
    ParticleSystem::Settings& s = sparks.settings();
    s.burstCount = 20;
    s.emissionRate = 0.0f;
    s.looping = false;
    s.playOnAwake = false;
    s.duration = 0.1f;
    s.startSpeed = 4.0f;
    s.startLifetime = 0.3f;
    s.shape = ParticleShape::Sphere;
    HotHeadHitMaster& master = head.addComponent<HotHeadHitMaster>();
    master.bot = Handle<Bot>(h);
    master.hitSound = sound("HotHeadHit", 0.5f);
    master.hitEffect = Handle<ParticleSystem>(sparks);
    master.damage = HEAD_DAMAGE;
    // Disabled from the start; the unit keeps the handle in hitMaster so that it can switch the
    // hits on for an attack.
    master.setEnabled(false);
    h.hitMaster = Handle<HotHeadHitMaster>(master);

    for (const Vector3& at : TRIGGERS) {
        // Both zones report to the one master, which holds damage, sound and sparks, so these are
        // set once for the pair. As triggers they notice an overlap without pushing what they
        // touch.
        GameObject& zone = child(head, "HitTrigger", at, Layers::UNIT_PARTS);
        SphereCollider& sphere = zone.addComponent<SphereCollider>();
        sphere.setTrigger(true);
        sphere.setRadius(TRIGGER_RADIUS);
        HotHeadHitTrigger& trigger = zone.addComponent<HotHeadHitTrigger>();
        trigger.hitMaster = Handle<HotHeadHitMaster>(master);
        part.hitTriggers.emplace_back(trigger);
    }
}

void buildSenses(Build& b) {
    enemyDetector(*b.body, b.unit, DETECTOR);
    targetPoints(b.root, b.unit, {b.head, "HighestPoint", Vector3::zero()},
                 {{b.body, "AimPoint", Vector3::zero()}, {b.head, "HeadPoint", Vector3::zero()}});
}

void buildWalking(Build& b) {
    motionAgent(b.root, b.unit,
                {.speed = AGENT_SPEED, .acceleration = AGENT_ACCELERATION, .pfMaxDist = PF_MAX_DIST});
    // Ties each gait's animation state to a speed, so the legs and the push agree; LEGS_IDLE has
    // no entry. The legs animator must exist by now, and buildBody makes it.
    walkingStandIn(b.root, b.unit, b.unit.legsAnimator,
                   {.gaits = {{.state = HotHeadAnim::LEGS_WALK, .speed = WALK_SPEED},
                              {.state = HotHeadAnim::LEGS_RUN, .speed = RUN_SPEED},
                              {.state = HotHeadAnim::LEGS_JUMP, .speed = JUMP_SPEED},
                              {.state = HotHeadAnim::LEGS_WALK_BACKWARDS, .speed = BACK_SPEED}},
                    .slowDistance = PUSH_SLOW_DISTANCE,
                    .forwardForce = PUSH_FORWARD_FORCE,
                    .sidewaysForce = PUSH_SIDEWAYS_FORCE,
                    .brakeRate = BRAKE_RATE});
}

void buildSounds(Build& b) {
    unitSources(*b.body, b.unit);
    b.unit.transformSound = sound("HotHeadTransform", 1.0f);
    b.unit.deTransformSound = sound("HotHeadDeTransform", 1.0f);
    b.unit.jetAudio = sound("HotHeadJet", JET_VOLUME_TIME);
}

} // namespace

void buildHotHead(GameObject& root) {
    // The unit comes first since the colour setter and Build refer to it. Head before senses
    // matters as well: the target points are placed on b.head, which is null until buildHead has
    // run.
    HotHead& unit = root.addComponent<HotHead>();
    Build b{root, unit, teamColours(root, unit)};
    buildBody(b);
    buildLegs(b);
    buildGuns(b);
    buildHead(b);
    buildSenses(b);
    overlays(*b.body, unit, HEALTH_BAR, 1.2f, HotHead::STATIONARY_HEIGHT, SELECTION_RADIUS);
    buildWalking(b);
    buildSounds(b);
}

// What the placement tool shows at the pointer: the outline in a free and an obstructed look, and
// the trigger volume it would take up.
void buildHotHeadGhost(GameObject& root) {
    const Vector3 body{0.0f, HotHead::STATIONARY_HEIGHT, 0.0f};
    const Vector3 head = body + BODY_REF + HEAD_CENTER;
    const float top = head.y + HEAD_SIZE.y / 2.0f;
    // The volume stands on the ground and ends at the lowered head's top. It is 2 x (0.7 + 0.1) =
    // 1.6 wide, enough for the guns, and 1.5 long about z = 0.15, so it runs from -0.6, behind the
    // jet, to 0.9, the front of the head.
    ghost(root, {.unitName = "HotHead",
                 .shapes = {{.shape = MeshShape::box(BODY_SIZE, body)},
                            {.shape = MeshShape::box(HEAD_SIZE), .child = "Head", .at = head}},
                 .volumeSize = {2.0f * (GUNS[1].x + 0.1f), top, BODY_SIZE.z + 0.6f},
                 .volumeCenter = {0.0f, top / 2.0f, 0.15f}});
}

} // namespace kx
