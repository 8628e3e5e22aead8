/*
 * Assembles the Ironfist, a unit with a walking and a turret form, together with its fire
 * explosion and placement ghost. Build carries the unit and the body through the steps; the body
 * comes first, since limbs, wheels and turret attach to it or to its Rigidbody. Colliders that
 * carry or shield the unit are separate from the meshes that fold, so a change of form can animate
 * the looks without altering the contact with the ground. The punch is driven by animation: a
 * curve switches on the explosion creator, which holds the explosion's prefab. Curves find their
 * targets by object name.
 */
#include "content/templates/IronfistTemplate.h"

#include "content/templates/EffectTemplates.h"
#include "content/templates/TemplateParts.h"
#include "foundation/core/Layers.h"
#include "foundation/core/TimedDestroyer.h"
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
#include "units/core/BotDamageTaker.h"
#include "units/core/TeamColourSetter2.h"
#include "units/motion/FootSetter.h"
#include "units/motion/TransformCopier.h"
#include "units/motion/WalkingStandIn.h"
#include "units/presets/Ironfist.h"
#include "units/presets/IronfistExplosionCont.h"
#include "units/presets/IronfistExplosionCreator.h"
#include "units/weapons/Explosion2.h"

#include <array>
#include <utility>

namespace kx {
namespace {

using namespace template_parts;

// The main body. Balancing (40,000) and steering (200,000) settle only with I >= 2 x F x 0.02 s
// about each axis: 1600 and 8000.
constexpr float BODY_MASS = 1800.0f;
// A solid box of HULL_SIZE with this mass would have about 1014 about x and 1248 about y, below
// the 1600 and 8000 needed, so the tensor is set by hand and not taken from the shape.
constexpr Vector3 BODY_INERTIA{2500.0f, 10000.0f, 2500.0f};

// Geometry in the main body's frame, whose origin stands Ironfist::STATIONARY_HEIGHT above the
// ground. The hull rides above everything that touches the ground: feet behind, fists in front
// and the four wheels, all with their bottoms on the ground, so the body keeps its height in
// either form. The turret turns on a fixed base on the hull's top; its muzzle stands 1.6 from
// the turret's axis, out of every collider of the unit at any turret angle.
constexpr float H = Ironfist::STATIONARY_HEIGHT;
// With its centre 0.3 up, the hull spans -0.2 to 0.8 in the body's frame. The turret's base sits
// on that top face, from 0.8 to 1.2, so a change to the hull's height has to move the base, the
// turret and the points above them.
constexpr Vector3 HULL_SIZE{1.6f, 1.0f, 2.4f};
constexpr Vector3 HULL_CENTER{0.0f, 0.3f, 0.0f};
constexpr Vector3 LEAF_SIZE{1.4f, 0.7f, 0.3f};
// The leafs are 0.3 thick, so at 1.35 they lie flush against the hull's end at 1.2 and reach out
// to 1.5.
constexpr Vector3 FRONT_LEAFS{0.0f, 0.35f, 1.35f};
constexpr Vector3 BACK_LEAFS{0.0f, 0.35f, -1.35f};
constexpr Vector3 TURRET_BASE_SIZE{1.2f, 0.4f, 1.2f};
constexpr Vector3 TURRET_BASE_CENTER{0.0f, 1.0f, 0.0f};
constexpr Vector3 TURRET{0.0f, 1.3f, 0.0f};
// In the body's frame the muzzle is at a height of 1.3 + 0.1 = 1.4, which clears the base's top at
// 1.2.
constexpr Vector3 MUZZLE{0.0f, 0.1f, 1.6f}; // on the turret
constexpr float LIMB_RADIUS = 0.3f;
// Rests the bottom of the sphere on the ground, which lies H below the body's origin.
constexpr float LIMB_Y = LIMB_RADIUS - H;
constexpr std::array<Vector3, 2> FEET{Vector3{-0.45f, LIMB_Y, -1.05f}, Vector3{0.45f, LIMB_Y, -1.05f}};
constexpr std::array<Vector3, 2> FISTS{Vector3{-0.55f, LIMB_Y, 1.15f}, Vector3{0.55f, LIMB_Y, 1.15f}};
constexpr Vector3 HEAD{0.0f, 0.95f, 1.0f};
constexpr Vector3 DETECTOR{0.0f, 2.0f, 0.0f}; // above the turret, so its rays leave the unit
constexpr Vector3 CAM_ANCHOR{0.0f, 2.6f, 0.0f};
constexpr float CAM_ANCHOR_TURRET_Y = 2.0f;
constexpr Vector3 HEALTH_BAR{0.0f, 2.9f, 0.0f};
constexpr float SELECTION_RADIUS = 2.2f;

// Wheels: bodies of their own on hinges about the sideways axis. The template's motor drives at
// about 4.8 m/s; direct control's forwardMotor at about 13.
constexpr float WHEEL_RADIUS = 0.5f;
constexpr float WHEEL_MASS = 40.0f;
constexpr float WHEEL_FRICTION = 0.9f;
// The target is in degrees per second: 550 is about 9.6 radians per second, and times the wheel's
// radius of 0.5 that gives the 4.8 m/s. A new WHEEL_RADIUS changes the driving speed as well.
constexpr JointMotor TEMPLATE_MOTOR{.targetVelocity = 550.0f, .force = 8000.0f, .freeSpin = false};
constexpr std::array<Vector3, 4> WHEELS{
    Vector3{-1.05f, WHEEL_RADIUS - H, 0.75f}, Vector3{1.05f, WHEEL_RADIUS - H, 0.75f},
    Vector3{-1.05f, WHEEL_RADIUS - H, -0.75f}, Vector3{1.05f, WHEEL_RADIUS - H, -0.75f}};

// Walking: the agent leads, the stand-in pushes the body after it; slick feet while alive.
constexpr float WALK_SPEED = 2.5f;
constexpr float FAST_WALK_SPEED = 4.0f;
// Faster than the fast walk, 6 against 4, so the agent can stay ahead of the body it leads.
constexpr float AGENT_SPEED = 6.0f;
constexpr float AGENT_ACCELERATION = 20.0f;
constexpr float PF_MAX_DIST = 3.0f;
// The push also has to move the four wheels hinged to the body: 1800 + 4 x 40 = 1960, so a full
// push gives about 7.7 m/s² forwards and 4.6 sideways, before friction.
constexpr float PUSH_FORWARD_FORCE = 15000.0f;
constexpr float PUSH_SIDEWAYS_FORCE = 9000.0f;
constexpr float PUSH_SLOW_DISTANCE = 1.5f;
constexpr float BRAKE_RATE = 6.0f;
constexpr float FOOT_FRICTION = 0.05f;
constexpr float DEAD_FOOT_FRICTION = 0.9f;

// The fire explosion: no fall-off, so about half a Turtle to whatever it reaches; 2.5 ahead with
// a reach of 3.5 it meets an enemy within the punch's 8.
constexpr float FIRE_RADIUS = 3.5f;
constexpr float FIRE_DAMAGE = 300.0f;
constexpr float FIRE_FORCE = 2500.0f;
constexpr float FIRE_LIFE = 0.3f;
// Longer than the flames need: the burst lasts 0.2 s and its particles live 0.8 s, so the last are
// gone by 1.0 s and nothing visible is cut off.
constexpr float FIRE_EFFECT_TIME = 1.5f;

// Animation lengths. Each step of a change ends before the next step on its animator and within
// the 3.5 s, but for the head, which opens as the walker stands again. The fists meet the ground
// (and the fire starts) 0.9 s into the 2 s punch, in the middle of its forward tip.
constexpr float PUNCH_CLIP = 2.0f;
constexpr float PUNCH_HIT_AT = 0.9f;
// Has to lie between the hit and the end of the clip. Were the creator still on when the next
// punch began, there would be no change from off to on to start another fire.
constexpr float PUNCH_FIRE_OFF_AT = 1.5f;
constexpr float FOLD_CLIP = 0.5f;
constexpr float ARMS_IN_CLIP = 1.0f;
constexpr float ARMS_OUT_CLIP = 2.0f;
constexpr float LEGS_IN_CLIP = 1.5f;
constexpr float LEGS_OUT_CLIP = 2.0f;
constexpr float HANDS_CLIP = 0.5f;
constexpr float LEAFS_CLIP = 0.5f;
constexpr float TURRET_CLIP = 0.5f;
constexpr float SHOOT_CLIP = 0.5f;
constexpr float WALK_CYCLE = 1.0f;
constexpr float FAST_WALK_CYCLE = 0.6f;

// Feet, fists, head and back leafs fold flat for the turret.
Animator& folding(GameObject& part) {
    // The empty path makes the part itself the target. The scale runs from 1 to 0.2 and back, so
    // CLOSE and OPEN join without a jump and OPEN ends at the rest value.
    return mover(part, "", "localScale.y", IronfistAnim::REST, 1.0f,
                 {{.state = IronfistAnim::CLOSE, .from = 1.0f, .to = 0.2f, .length = FOLD_CLIP},
                  {.state = IronfistAnim::OPEN, .from = 0.2f, .to = 1.0f, .length = FOLD_CLIP}});
}

AnimatorState stride(const char* name, float cycle, float swing) {
    return walkCycle(name, cycle, swing, {"Legs/LegL"}, {"Legs/LegR"});
}

// The gaits turn the two legs one against the other, while LEGS_IN and LEGS_OUT scale their common
// parent, so both legs shrink together to 0.3 and grow back. The foot colliders aren't under that
// parent and keep their size.
Animator& legsAnimator(GameObject& body) {
    return animator(body, {state(IronfistAnim::LEGS_IDLE, 1.0f,
                                 {curve("Legs/LegL", "localEulerAngles.x", {{0.0f, 0.0f}}),
                                  curve("Legs/LegR", "localEulerAngles.x", {{0.0f, 0.0f}})},
                                 true),
                           stride(IronfistAnim::LEGS_WALK, WALK_CYCLE, 20.0f),
                           stride(IronfistAnim::LEGS_WALK_FAST, FAST_WALK_CYCLE, 30.0f),
                           state(IronfistAnim::LEGS_IN, LEGS_IN_CLIP,
                                 {curve("Legs", "localScale.y", {{0.0f, 1.0f}, {LEGS_IN_CLIP, 0.3f}})}),
                           state(IronfistAnim::LEGS_OUT, LEGS_OUT_CLIP,
                                 {curve("Legs", "localScale.y", {{0.0f, 0.3f}, {LEGS_OUT_CLIP, 1.0f}})})});
}

// The punch raises the arms and slams them down; the moment they land it switches on the object
// of the explosion creator, and off again before the next punch.
Animator& armsAnimator(GameObject& body) {
    // As a step curve this holds 0 up to 0.9 s, 1 up to 1.5 s and 0 from then on. Without the step
    // the value would slide from 0 to 1 during the whole upswing and the fire would have no sharp
    // start.
    AnimationClip::Curve fire =
        curve("FireCreator", "active", {{0.0f, 0.0f}, {PUNCH_HIT_AT, 1.0f}, {PUNCH_FIRE_OFF_AT, 0.0f}});
    fire.step = true;
    // The arms rise to -70 degrees in the first half second, then come down 95 degrees in 0.4 s
    // and return slowly. The low point uses the same PUNCH_HIT_AT as the fire curve, so moving
    // that constant keeps blow and blast together.
    AnimationClip::Curve swing =
        curve("Arms", "localEulerAngles.x",
              {{0.0f, 0.0f}, {0.5f, -70.0f}, {PUNCH_HIT_AT, 25.0f}, {PUNCH_CLIP, 0.0f}});
    // The idle state writes the flag too, so a punch broken off between 0.9 and 1.5 s doesn't
    // leave the creator switched on once the arms are idle.
    AnimationClip::Curve rest = curve("FireCreator", "active", {{0.0f, 0.0f}});
    rest.step = true;
    return animator(body,
                    {state(IronfistAnim::ARMS_IDLE, 0.1f, {std::move(rest)}),
                     state(IronfistAnim::ARMS_FIRE_PUNCH, PUNCH_CLIP, {std::move(swing), std::move(fire)}),
                     state(IronfistAnim::ARMS_IN, ARMS_IN_CLIP,
                           {curve("Arms", "localScale.y", {{0.0f, 1.0f}, {ARMS_IN_CLIP, 0.3f}})}),
                     state(IronfistAnim::ARMS_OUT, ARMS_OUT_CLIP,
                           {curve("Arms", "localScale.y", {{0.0f, 0.3f}, {ARMS_OUT_CLIP, 1.0f}})})});
}

// Works on the barrel's length: folded it has 0.3 of it, and closing takes two steps, 1 to 0.6 and
// 0.6 to 0.3, each starting where the last ended. SHOOT holds the full length and adds the recoil,
// 0.3 back within 0.1 s and slowly forward again.
Animator& turretAnimator(GameObject& turret) {
    const char* barrel = "Barrel";
    return animator(
        turret,
        {state(IronfistAnim::CLOSED, 0.1f, {curve(barrel, "localScale.z", {{0.0f, 0.3f}})}),
         state(IronfistAnim::OPEN, TURRET_CLIP,
               {curve(barrel, "localScale.z", {{0.0f, 0.3f}, {TURRET_CLIP, 1.0f}})}),
         state(IronfistAnim::CLOSE1, TURRET_CLIP,
               {curve(barrel, "localScale.z", {{0.0f, 1.0f}, {TURRET_CLIP, 0.6f}})}),
         state(IronfistAnim::CLOSE2, TURRET_CLIP,
               {curve(barrel, "localScale.z", {{0.0f, 0.6f}, {TURRET_CLIP, 0.3f}})}),
         state(IronfistAnim::SHOOT, SHOOT_CLIP,
               {curve(barrel, "localScale.z", {{0.0f, 1.0f}}),
                curve(barrel, "localPosition.z", {{0.0f, 0.0f}, {0.1f, -0.3f}, {SHOOT_CLIP, 0.0f}})})});
}

// Handed from step to step. body is null until buildBody and turret until buildTurret, so the
// order of the calls in buildIronfist matters.
struct Build {
    GameObject& root;
    Ironfist& unit;
    TeamColourSetter2& colours;
    GameObject* body = nullptr;
    GameObject* turret = nullptr;
};

// Adds a box that takes damage for the unit. An object may get several boxes but needs one damage
// taker, hence the check: the body calls this for hull and turret base, and the second call finds
// the taker of the first. The box is returned so that a caller can list it for switching off.
BoxCollider& shootableBox(GameObject& object, Ironfist& unit, const Vector3& size, const Vector3& center) {
    BoxCollider& box = object.addComponent<BoxCollider>();
    box.setSize(size);
    box.setCenter(center);
    if (!object.getComponent<BotDamageTaker>())
        object.addComponent<BotDamageTaker>().bot = Handle<Bot>(unit);
    return box;
}

void buildBody(Build& b) {
    Ironfist& u = b.unit;
    b.body = &child(b.root, "Body", {0.0f, H, 0.0f}, Layers::UNIT_PARTS);
    Rigidbody& rb = b.body->addComponent<Rigidbody>();
    rb.setMass(BODY_MASS);
    rb.setInertiaTensor(BODY_INERTIA);
    // The centre of mass is the hull's middle, 0.3 above the body's origin, and not the origin
    // itself.
    rb.setCenterOfMass(HULL_CENTER);
    shootableBox(*b.body, u, HULL_SIZE, HULL_CENTER);
    shootableBox(*b.body, u, TURRET_BASE_SIZE, TURRET_BASE_CENTER);
    b.colours.meshes.emplace_back(mesh(*b.body, MeshShape::box(HULL_SIZE, HULL_CENTER)));
    b.colours.meshes2.emplace_back(mesh(*b.body, MeshShape::box(TURRET_BASE_SIZE, TURRET_BASE_CENTER)));
    u.mainRgBody = Handle<Rigidbody>(rb);
    u.rgBodies.emplace_back(rb);

    // The leafs close over the hull while the form changes; their colliders are off meanwhile.
    for (const auto& [name, at] :
         {std::pair{"FrontLeafs", FRONT_LEAFS}, std::pair{"BackLeafs", BACK_LEAFS}}) {
        // These objects hold the leafs' colliders and have no mesh; the visible leafs are made
        // separately below. Folding a leaf therefore doesn't bend or scale its collider, which is
        // simply switched off by way of toDisableForTrans.
        GameObject& leafs = child(*b.body, name, at, Layers::UNIT_PARTS);
        u.toDisableForTrans.emplace_back(shootableBox(leafs, u, LEAF_SIZE, Vector3::zero()));
    }
    // The front leafs swing by 80 degrees instead of shrinking. Both openings make the same move,
    // as do both closings; the separate states let the unit tell the stages of a change apart by
    // name.
    GameObject& front = child(*b.body, "FrontLeafsLook", FRONT_LEAFS, Layers::UNIT_PARTS);
    b.colours.meshes2.emplace_back(mesh(front, MeshShape::box(LEAF_SIZE)));
    u.frontLeafsAnimator = Handle<Animator>(
        mover(front, "", "localEulerAngles.x", IronfistAnim::REST, 0.0f,
              {{.state = IronfistAnim::OPEN1, .from = 0.0f, .to = 80.0f, .length = LEAFS_CLIP},
               {.state = IronfistAnim::CLOSE2, .from = 80.0f, .to = 0.0f, .length = LEAFS_CLIP},
               {.state = IronfistAnim::OPEN2, .from = 0.0f, .to = 80.0f, .length = LEAFS_CLIP},
               {.state = IronfistAnim::CLOSE1, .from = 80.0f, .to = 0.0f, .length = LEAFS_CLIP}}));
    // Two halves, each 0.7 wide and 0.35 off the middle, together cover the 1.4 of the single back
    // collider. The sign of x decides which of the unit's two animators a half becomes.
    for (const auto& [name, x] : {std::pair{"BackLeaf1", -0.35f}, std::pair{"BackLeaf2", 0.35f}}) {
        GameObject& leaf = child(*b.body, name, BACK_LEAFS + Vector3(x, 0.0f, 0.0f), Layers::UNIT_PARTS);
        b.colours.meshes2.emplace_back(mesh(leaf, MeshShape::box({0.7f, 0.7f, 0.3f})));
        (x < 0.0f ? u.backLeafs1Animator : u.backLeafs2Animator) = Handle<Animator>(folding(leaf));
    }
    GameObject& head = child(*b.body, "Head", HEAD, Layers::UNIT_PARTS);
    b.colours.meshes2.emplace_back(mesh(head, MeshShape::box({0.7f, 0.5f, 0.5f})));
    u.headAnimator = Handle<Animator>(folding(head));

    GameObject& anchor = child(*b.body, "CamAnchor", CAM_ANCHOR, Layers::UNIT_PARTS);
    u.camAnchor = Handle<Transform>(anchor.transform());
    // The animator sits on the body and reaches the anchor by path. Its clips last exactly as long
    // as the change of form, so the camera's drop from 2.6 to 2.0, or its rise, ends together with
    // it.
    u.camAnchorAnimator =
        Handle<Animator>(mover(*b.body, "CamAnchor", "localPosition.y", IronfistAnim::REST, CAM_ANCHOR.y,
                               {{.state = IronfistAnim::CAM_ANCHOR_TRANSFORM,
                                 .from = CAM_ANCHOR.y,
                                 .to = CAM_ANCHOR_TURRET_Y,
                                 .length = Ironfist::TRANSFORM_TIME},
                                {.state = IronfistAnim::CAM_ANCHOR_DETRANSFORM,
                                 .from = CAM_ANCHOR_TURRET_Y,
                                 .to = CAM_ANCHOR.y,
                                 .length = Ironfist::DETRANSFORM_TIME}}));
}

// Feet and fists are strength colliders: removed after death, so the hull settles on the ground.
void buildLimbs(Build& b) {
    Ironfist& u = b.unit;
    const PhysicMaterialRef slick = physicMaterial("IronfistFoot", FOOT_FRICTION);
    const PhysicMaterialRef grip = physicMaterial("IronfistFootDead", DEAD_FOOT_FRICTION);
    std::array<Handle<Collider>, 4> limbs;
    // The order is left foot, right foot, left fist, right fist. The animator list, the four
    // collider fields and the setters below rely on these indices, so a change here must be
    // carried through to them.
    const std::array<std::pair<const char*, Vector3>, 4> places{
        std::pair{"FootL", FEET[0]}, std::pair{"FootR", FEET[1]}, std::pair{"FistL", FISTS[0]},
        std::pair{"FistR", FISTS[1]}};
    // Pointers to the unit's own fields, so that the loop can store each folding animator straight
    // into its place.
    std::array<Handle<Animator>*, 4> animators{&u.footLAnimator, &u.footRAnimator, &u.fistLAnimator,
                                               &u.fistRAnimator};
    for (size_t i = 0; i < places.size(); ++i) {
        const auto& [name, at] = places[i];
        // The sphere that carries weight and the mesh that folds are two objects at the same spot.
        // If the fold scaled the sphere as well, the limb would no longer reach the ground and the
        // body would lose its support there.
        GameObject& limb = child(*b.body, name, at, Layers::UNIT_STRENGTH);
        SphereCollider& sphere = limb.addComponent<SphereCollider>();
        sphere.setRadius(LIMB_RADIUS);
        sphere.setMaterial(slick);
        limbs[i] = Handle<Collider>(sphere);
        GameObject& look = child(*b.body, "Look", at, Layers::UNIT_PARTS);
        b.colours.meshes2.emplace_back(mesh(look, MeshShape::sphere(LIMB_RADIUS)));
        *animators[i] = Handle<Animator>(folding(look));
    }
    u.footCoolider1 = limbs[0];
    u.footCoolider2 = limbs[1];
    u.fistCoolider1 = limbs[2];
    u.fistCoolider2 = limbs[3];
    for (const bool left : {true, false}) {
        GameObject& setterObject =
            child(*b.body, left ? "FootSetterL" : "FootSetterR", Vector3::zero(), Layers::UNIT_PARTS);
        FootSetter& setter = setterObject.addComponent<FootSetter>();
        // Each setter has the foot and the fist of its side, indices 0 and 2 or 1 and 3, so one
        // switch changes the grip at both ends of that side.
        setter.colliders = {limbs[left ? 0 : 1], limbs[left ? 2 : 3]};
        setter.collR = grip;
        setter.collS = slick;
        // Off at the start, which leaves the limbs with the slick material from the loop until the
        // unit switches a setter on.
        setterObject.setActive(false);
        (left ? u.footSetterL : u.footSetterR) = Handle<GameObject>(setterObject);
    }

    // The pivot is at the hull's underside, directly above the feet, so the legs swing from there.
    // The names given by the sign of x must match the paths in stride and legsAnimator.
    GameObject& legs = child(*b.body, "Legs", {0.0f, -0.2f, -1.05f}, Layers::UNIT_PARTS);
    for (const Vector3& at : FEET)
        b.colours.meshes2.emplace_back(
            mesh(child(legs, at.x < 0.0f ? "LegL" : "LegR", {at.x, 0.0f, 0.0f}, Layers::UNIT_PARTS),
                 MeshShape::capsule(0.2f, 0.9f, {0.0f, -0.4f, 0.0f})));
    u.legsAnimator = Handle<Animator>(legsAnimator(*b.body));
    // Both arms hang on one node because the punch turns and the change of form scales them as a
    // pair. No curve addresses a single arm, so the two can share a name.
    GameObject& arms = child(*b.body, "Arms", {0.0f, 0.5f, 0.9f}, Layers::UNIT_PARTS);
    for (const Vector3& at : FISTS)
        b.colours.meshes2.emplace_back(mesh(child(arms, "Arm", {at.x, 0.0f, 0.0f}, Layers::UNIT_PARTS),
                                            MeshShape::capsule(0.2f, 1.3f, {0.0f, -0.6f, 0.2f})));
    u.armsAnimator = Handle<Animator>(armsAnimator(*b.body));
}

// The fire explosion's creator, switched on by the punch's animation only.
void buildFirePunch(Build& b) {
    // The name and the place directly under the body are what the punch's curve looks for; with
    // either changed, the punch would play without fire.
    GameObject& creatorObject = child(*b.body, "FireCreator", Vector3::zero(), Layers::UNIT_PARTS);
    IronfistExplosionCreator& creator = creatorObject.addComponent<IronfistExplosionCreator>();
    creator.botScript = Handle<Bot>(b.unit);
    creator.owner = Handle<Transform>(b.root.transform());
    creator.mainBody = Handle<Transform>(b.body->transform());
    // Loaded while the unit is built, so the first punch in a fight doesn't have to wait for it.
    creator.fireExplosionPrefab = Handle<GameObject>(Resources::load(IronfistTemplates::FIRE_EXPLOSION));
    // Switched off once its fields are filled, so that the punch's curve finds it off and complete
    // when it first turns it on.
    creatorObject.setActive(false);
}

void buildWheels(Build& b) {
    Ironfist& u = b.unit;
    const PhysicMaterialRef grip = physicMaterial("IronfistTyre", WHEEL_FRICTION);
    const std::array<Handle<HingeJoint>*, 4> wheels{&u.wheel1, &u.wheel2, &u.wheel3, &u.wheel4};
    for (size_t i = 0; i < WHEELS.size(); ++i) {
        // Wheels are children of the root, not of the body, because each has a Rigidbody that
        // moves by itself. WHEELS is given in the body's frame, so H is added back: the centre
        // ends up 0.5 above the ground, exactly the wheel's radius.
        GameObject& wheel = child(b.root, "Wheel", WHEELS[i] + Vector3(0.0f, H, 0.0f), Layers::UNIT_STRENGTH);
        Rigidbody& rb = wheel.addComponent<Rigidbody>();
        rb.setMass(WHEEL_MASS);
        SphereCollider& tyre = wheel.addComponent<SphereCollider>();
        tyre.setRadius(WHEEL_RADIUS);
        tyre.setMaterial(grip);
        mesh(wheel, MeshShape::cylinder(WHEEL_RADIUS, 0.3f));
        HingeJoint& hinge = wheel.addComponent<HingeJoint>();
        // Joins the wheel to the main body, so buildBody must have stored mainRgBody before this
        // runs.
        hinge.setConnectedBody(u.mainRgBody.get());
        hinge.setAxis(Vector3::right());
        hinge.setMotor(TEMPLATE_MOTOR);
        *wheels[i] = Handle<HingeJoint>(hinge);
        // The wheels join the body in the unit's lists, so code that walks rgBodies reaches five
        // bodies, the hull first. Their meshes aren't given to the colour setter.
        u.joints.emplace_back(hinge);
        u.rgBodies.emplace_back(rb);
    }
}

// One burst of 15 sparks for each time it is played: with no steady rate, no loop and no start on
// awake, it stays dark until a shot plays it.
ParticleSystem& muzzleFlash(GameObject& object) {
    ParticleSystem& s = object.addComponent<ParticleSystem>();
    ParticleSystem::Settings& settings = s.settings();
    settings.burstCount = 15;
    settings.emissionRate = 0.0f;
    settings.looping = false;
    settings.playOnAwake = false;
    settings.duration = 0.05f;
    settings.startSpeed = 5.0f;
    settings.startLifetime = 0.2f;
    return s;
}

// The turret copies turretRef's turn (the code aims only turretRef); the folding hands beside it.
void buildTurret(Build& b) {
    Ironfist& u = b.unit;
    // The aimed reference and the visible turret are siblings at the same spot, not parent and
    // child; the copier below carries the turn from one to the other.
    u.turretRef = Handle<Transform>(child(*b.body, "TurretRef", TURRET, Layers::UNIT_PARTS).transform());
    b.turret = &child(*b.body, "Turret", TURRET, Layers::UNIT_PARTS);
    b.colours.meshes.emplace_back(mesh(*b.turret, MeshShape::box({1.0f, 0.4f, 1.2f})));
    GameObject& barrel = child(*b.turret, "Barrel", {0.0f, MUZZLE.y, 0.0f}, Layers::UNIT_PARTS);
    b.colours.meshes2.emplace_back(
        mesh(barrel, MeshShape::box({0.25f, 0.25f, MUZZLE.z}, {0.0f, 0.0f, MUZZLE.z / 2.0f})));
    u.turretAnimator = Handle<Animator>(turretAnimator(*b.turret));
    // Hung on the turret and not on the barrel, so neither the recoil nor the folding scale shifts
    // the point a shell leaves from.
    GameObject& muzzle = child(*b.turret, "MissilePos", MUZZLE, Layers::UNIT_PARTS);
    u.missilePos = Handle<Transform>(muzzle.transform());
    u.missileShootEffect = Handle<ParticleSystem>(muzzleFlash(muzzle));
    u.missilePrefab = Handle<GameObject>(Resources::load(EffectPaths::IRONFIST_SHELL));

    TransformCopier& copier = b.root.addComponent<TransformCopier>();
    copier.body = Handle<Transform>(b.root.transform());
    // Sources and targets belong together by position, so a further pair has to be added to both
    // lists at once.
    copier.sources.emplace_back(*u.turretRef);
    copier.targets.emplace_back(b.turret->transform());
    u.transformCopier = Handle<TransformCopier>(copier);

    // Attached to the body, so the hands rise and sink by 0.4 beside the turret but don't turn
    // with it. They stand 0.7 to either side, outside the turret's half width of 0.5.
    GameObject& hands = child(*b.body, "TurretHands", {0.0f, 0.8f, 0.0f}, Layers::UNIT_PARTS);
    for (const float x : {-0.7f, 0.7f})
        b.colours.meshes2.emplace_back(mesh(child(hands, "Hand", {x, 0.0f, 0.0f}, Layers::UNIT_PARTS),
                                            MeshShape::box({0.15f, 0.3f, 0.6f})));
    u.turretHandsAnimator = Handle<Animator>(
        mover(hands, "", "localPosition.y", IronfistAnim::REST, 0.8f,
              {{.state = IronfistAnim::OUT1, .from = 0.8f, .to = 1.2f, .length = HANDS_CLIP},
               {.state = IronfistAnim::IN1, .from = 1.2f, .to = 0.8f, .length = HANDS_CLIP},
               {.state = IronfistAnim::OUT2, .from = 0.8f, .to = 1.2f, .length = HANDS_CLIP},
               {.state = IronfistAnim::IN2, .from = 1.2f, .to = 0.8f, .length = HANDS_CLIP}}));
}

void buildSounds(Build& b) {
    Ironfist& u = b.unit;
    unitSources(*b.body, u);
    // The exhaust's plume shows the engine's level.
    const EngineSound engine = engineSound(*b.body, "IronfistEngine", IronfistAnim::VROOM_ON,
                                           {0.0f, 0.9f, -1.2f}, {0.12f, 0.5f, 0.12f});
    // engineSound returns the source together with the animator for its level; the unit needs
    // both, one to play the engine and one to turn it up or down.
    u.vroomAudioSource = Handle<AudioSource>(engine.source);
    u.vroomAnimator = Handle<Animator>(engine.level);
    u.transformSound = sound("IronfistTransform", 3.0f);
    u.deTransformSound = sound("IronfistDeTransform", 3.0f);
    u.shootSound = sound("IronfistShot", 0.6f);
}

} // namespace

void buildIronfist(GameObject& root) {
    Ironfist& unit = root.addComponent<Ironfist>();
    Build b{root, unit, teamColours(root, unit)};
    buildBody(b);
    buildLimbs(b);
    buildFirePunch(b);
    buildWheels(b);
    buildTurret(b);
    enemyDetector(*b.body, unit, DETECTOR);
    targetPoints(root, unit, {b.body, "HighestPoint", TURRET_BASE_CENTER},
                 {{b.body, "AimPoint", HULL_CENTER}});
    overlays(*b.body, unit, HEALTH_BAR, 2.0f, H, SELECTION_RADIUS);
    motionAgent(root, unit,
                {.speed = AGENT_SPEED, .acceleration = AGENT_ACCELERATION, .pfMaxDist = PF_MAX_DIST});
    unit.walkingStandIn = Handle<WalkingStandIn>(
        walkingStandIn(root, unit, unit.legsAnimator,
                       {.gaits = {{.state = IronfistAnim::LEGS_WALK, .speed = WALK_SPEED},
                                  {.state = IronfistAnim::LEGS_WALK_FAST, .speed = FAST_WALK_SPEED}},
                        .slowDistance = PUSH_SLOW_DISTANCE,
                        .forwardForce = PUSH_FORWARD_FORCE,
                        .sidewaysForce = PUSH_SIDEWAYS_FORCE,
                        .brakeRate = BRAKE_RATE}));
    buildSounds(b);
}

// Off until its creator has aimed and owned it; the blast on the first child, the empty root
// cleared away after it.
void buildIronfistFireExplosion(GameObject& root) {
    // Comes before the components are added, so that they don't start up while the template is
    // still being put together.
    root.setActive(false);
    root.setLayer(Layers::IGNORE_RAYCAST);
    GameObject& fire = child(root, "Fire", Vector3::zero(), Layers::IGNORE_RAYCAST);
    SphereCollider& sphere = fire.addComponent<SphereCollider>();
    // A trigger, so the sphere finds what is within 3.5 without shoving it; the push comes from
    // the blast's own force value.
    sphere.setTrigger(true);
    sphere.setRadius(FIRE_RADIUS);
    Explosion2& blast = fire.addComponent<Explosion2>();
    blast.coll = Handle<SphereCollider>(sphere);
    blast.sound = sound("IronfistFire", 1.5f);
    blast.damage = FIRE_DAMAGE;
    blast.force = FIRE_FORCE;
    blast.volume = 1.0f;
    blast.lifeTime = FIRE_LIFE;
    GameObject& effect = child(fire, "FireEffect", Vector3::zero(), Layers::IGNORE_RAYCAST);
    ParticleSystem::Settings& s = effect.addComponent<ParticleSystem>().settings();
    s.burstCount = 60;
    s.emissionRate = 0.0f;
    s.looping = false;
    s.duration = 0.2f;
    s.startSpeed = 7.0f;
    s.startLifetime = 0.8f;
    s.shape = ParticleShape::Sphere;
    // In world space the flames stay where they burst, even if the object that made them is moved
    // or turned afterwards.
    s.simulationSpace = ParticleSimulationSpace::World;
    // The effect has a timer of its own besides the root's, so it is still cleared away if it gets
    // separated from the root.
    effect.addComponent<TimedDestroyer>().time = FIRE_EFFECT_TIME;
    blast.explosionEffect = Handle<Transform>(effect.transform());
    root.addComponent<IronfistExplosionCont>().explosionScript = Handle<Explosion2>(blast);
    root.addComponent<TimedDestroyer>().time = FIRE_EFFECT_TIME;
}

void buildIronfistGhost(GameObject& root) {
    const Vector3 body{0.0f, H, 0.0f};
    // The turret isn't among the ghost's shapes, but its top, half of its 0.4 height above TURRET,
    // sets the height of the volume, so the space it needs is kept free.
    const float top = H + TURRET.y + 0.2f;
    std::vector<GhostShape> shapes{{.shape = MeshShape::box(HULL_SIZE, body + HULL_CENTER)},
                                   {.shape = MeshShape::box(TURRET_BASE_SIZE, body + TURRET_BASE_CENTER)}};
    // The wheels' places are in the body's frame, so the body's height is added as for the hull.
    for (const Vector3& w : WHEELS)
        shapes.push_back(
            {.shape = MeshShape::cylinder(WHEEL_RADIUS, 0.3f), .child = "Wheel", .at = body + w});
    // The volume is 2 x (1.05 + 0.5) = 3.1 wide, which takes in the wheels, and 2.4 + 0.6 = 3.0
    // long, which reaches 1.5 to the front and back, the outer faces of the leafs. Centred at half
    // its height, it stands on the ground.
    ghost(root, {.unitName = "Ironfist",
                 .shapes = std::move(shapes),
                 .volumeSize = {2.0f * (WHEELS[1].x + WHEEL_RADIUS), top, HULL_SIZE.z + 0.6f},
                 .volumeCenter = {0.0f, top / 2.0f, 0.0f}});
}

} // namespace kx
