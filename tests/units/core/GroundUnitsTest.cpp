/*
 * Covers walking units and the small components around them: the idle behaviour of guards and
 * patrols, team colours, the copying of poses from a reference rig to transforms, joints and
 * bodies, delayed gravity and footstep sounds. The guard and patrol tests drive TestGroundBot,
 * whose AI runs idleMotion, through the engine's frames at a fixed step. Such a unit is
 * initialised, run for one frame and then woken before its AI is expected to act, which groundUnit
 * and wake do in that order. The component tests wire handles by hand and compare the outcome with
 * the source or reference they set up.
 */
#include "tests/support/UnitTestKit.h"

#include "platform/base/Random.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "tests/platform/navigation/NavTestScene.h"
#include "units/core/GroundBot.h"
#include "units/core/TeamColourSetter2.h"
#include "units/core/TeamColours.h"
#include "units/motion/Footstep.h"
#include "units/motion/GravityActivator.h"
#include "units/motion/JointAngleCopy.h"
#include "units/motion/JointAngleCopyKinematic.h"
#include "units/motion/JointMove.h"
#include "units/motion/JointMoveKinematic.h"
#include "units/motion/TransformCopier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace kx::test {
namespace {

constexpr float STEP = 0.02f;

// The smallest walking unit: its AI is the idle behaviour alone, and it counts its leg switches.
class TestGroundBot : public GroundBot {
public:
    int walks = 0, notWalks = 0;
    float activatedAt = -1.0f;

    int price() override { return 100; }
    float getAmmoMeter() override { return 1.0f; }
    float initHealth() override { return 100.0f; }
    void controlProcessing(Camera&, Transform&) override {}
    void moveCommand(const Vector3&) override {}
    void attackCommand(Bot*) override {}
    bool showStandardAimer() override { return true; }
    void killExtra() override {}
    void AIProcessing() override { idleMotion(); }
    void startExtra() override {}
    void updateExtra() override {}
    void fixedUpdateExtra() override {}
    void activateForBattleExtraExtra() override { activatedAt = Time::timeSinceLevelLoad(); }
    void takeControlExtra() override {}
    void releaseControlExtra() override {}
    float stationaryHeightToGround() override { return 1.0f; }
    bool loseBalancingDueToHeight() override { return false; }
    // The legs are not moved here; counting the calls shows how often the idle routine asks for
    // walking or standing.
    void walk() override { ++walks; }
    void notWalk() override { ++notWalks; }
};

class GroundUnitsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Bot::clearRepo();
        // A fixed seed makes the patrol's random rests and distances the same in each run.
        Random::global().seed(2024);
    }

    TestGroundBot& groundUnit(AIMode mode) {
        GameObject& root = GameObject::create("walker");
        root.transform().setPosition({0.0f, 0.5f, 0.0f});
        Rigidbody& body = root.addComponent<Rigidbody>();
        body.setUseGravity(false);
        TestGroundBot& unit = root.addComponent<TestGroundBot>();
        unit.mainRgBody = Handle<Rigidbody>(body);
        unit.init(1, 1.0f, 1.0f, 20.0f, 30.0f, 0.0f, 1.0f, 1.0f, mode);
        return unit;
    }

    // Starts the unit and wakes it for battle.
    void wake(Bot& unit) {
        engine.runFrame(STEP);
        unit.activateForBattleImmediate();
        engine.runFrame(STEP);
        ASSERT_TRUE(unit.active);
    }

    Engine engine;
};

TEST_F(GroundUnitsTest, GuardStandsAndKeepsItsAgentStoppedEveryFrame) {
    // Without a navigation mesh under it the agent could accept no destination, and the loop below
    // needs setDestination to succeed.
    navtest::NavTestScene{}.ground(20).install(navtest::infantry());
    TestGroundBot& unit = groundUnit(AIMode::GUARD);
    GameObject& target = GameObject::create("motion target");
    NavMeshAgent& agent = target.addComponent<NavMeshAgent>();
    unit.motionTarget = Handle<Transform>(target.transform());
    unit.agent = Handle<NavMeshAgent>(agent);
    wake(unit);
    ASSERT_TRUE(agent.isOnNavMesh());

    for (int frame = 0; frame < 5; ++frame) {
        // Someone sets the agent going; the guard's next frame stands it still again.
        agent.setStopped(false);
        ASSERT_TRUE(agent.setDestination({0.0f, 0.0f, 10.0f}));
        // Set to true by hand, so that finding it false after the frame shows that the guard
        // cleared it.
        unit.pathFinding = true;
        const int notWalksBefore = unit.notWalks;
        engine.runFrame(STEP);
        EXPECT_TRUE(agent.isStopped());
        EXPECT_FALSE(unit.pathFinding);
        // notWalk is called once per frame, not just on a change to standing, since the guard
        // stands all along.
        EXPECT_EQ(unit.notWalks, notWalksBefore + 1);
    }
    EXPECT_EQ(unit.walks, 0);
    EXPECT_LT(Vector3::distance(target.transform().position(), Vector3::zero()), 0.01f);
}

// Rests of 1 to 3 s after waking and 1 to 4 s later, walks 5 to 10 units along each horizontal
// axis that end after 10 s or within 1 unit of their destination.
TEST_F(GroundUnitsTest, PatrolAlternatesWalksAndRests) {
    TestGroundBot& unit = groundUnit(AIMode::PATROL);
    wake(unit);
    // from and to are taken when the walk begins; end stays -1 while it is under way, as it may
    // for the last walk when the time is up.
    struct Walk {
        float start = 0.0f, end = -1.0f;
        Vector3 from, to;
    };
    std::vector<Walk> walks;
    int state = GroundBot::IdleMotionState::RESTING;
    // At worst the third walk starts after about 21 s: rest 3, walk 10, rest 4, a walk of one
    // frame, rest 4. So 34 s is enough for the three walks asked for below.
    while (Time::timeSinceLevelLoad() < 34.0f) {
        engine.runFrame(STEP);
        const float now = Time::timeSinceLevelLoad();
        if (unit.idleMotionState == state)
            continue;
        state = unit.idleMotionState;
        if (state == GroundBot::IdleMotionState::WALKING) {
            walks.push_back({now, -1.0f, unit.getPos(), unit.idleMoveDestination});
            EXPECT_TRUE(unit.pathFinding);
            // The second walk is cut short by placing the unit 0.5 units from its destination,
            // inside the 1 unit that counts as arrival, so both ways of ending a walk are covered.
            if (walks.size() == 2) // arrives at once
                unit.transform().setPosition(unit.idleMoveDestination + Vector3(0.5f, 0.0f, 0.0f));
        } else {
            // Relies on the first change being into a walk, so that there is one to close; state
            // starts as RESTING for that reason.
            walks.back().end = now;
            EXPECT_FALSE(unit.pathFinding);
        }
    }
    ASSERT_GE(walks.size(), 3u);
    EXPECT_EQ(unit.walks, static_cast<int>(walks.size()));

    EXPECT_GE(walks[0].start - unit.activatedAt, GroundBot::FIRST_REST_MIN);
    // Upper limits get one frame extra because a rest that runs out between frames is noticed at
    // the next one.
    EXPECT_LE(walks[0].start - unit.activatedAt, GroundBot::FIRST_REST_MAX + STEP);
    for (size_t i = 0; i < walks.size(); ++i) {
        SCOPED_TRACE(i);
        const Vector3 offset = walks[i].to - walks[i].from;
        EXPECT_EQ(offset.y, 0.0f);
        // The step is bounded per axis and not as a length: 5 on both axes is about 7.1 units
        // away, 10 on both about 14.1.
        for (const float axis : {offset.x, offset.z}) {
            EXPECT_GE(std::fabs(axis), GroundBot::PATROL_STEP_MIN - 1e-4f);
            EXPECT_LE(std::fabs(axis), GroundBot::PATROL_STEP_MAX + 1e-4f);
        }
        if (i > 0) {
            const float rest = walks[i].start - walks[i - 1].end;
            EXPECT_GE(rest, GroundBot::REST_MIN);
            EXPECT_LE(rest, GroundBot::REST_MAX + STEP);
        }
    }
    // Nothing in the test moves the unit towards its first destination, since walk just counts, so
    // this walk runs into the timeout.
    EXPECT_NEAR(walks[0].end - walks[0].start, GroundBot::PATROL_WALK_TIMEOUT, STEP * 1.5f);
    // One frame long: the unit was moved after the frame that began the walk, and the next frame
    // finds it there.
    EXPECT_NEAR(walks[1].end - walks[1].start, STEP, STEP * 0.5f);
}

TEST_F(GroundUnitsTest, InitColoursEveryRendererByTeam) {
    TestBot& unit = makeUnit("unit", 0);
    MeshRenderer& hull = GameObject::create("hull", unit.gameObject()).addComponent<MeshRenderer>();
    SkinnedMeshRenderer& skin =
        GameObject::create("skin", unit.gameObject()).addComponent<SkinnedMeshRenderer>();
    MeshRenderer& trim = GameObject::create("trim", unit.gameObject()).addComponent<MeshRenderer>();
    TeamColourSetter2& setter = unit.gameObject().addComponent<TeamColourSetter2>();
    TeamColours::assign(setter);
    setter.meshes = {Handle<MeshRenderer>(hull)};
    setter.skinnedMeshes = {Handle<SkinnedMeshRenderer>(skin)};
    setter.meshes2 = {Handle<MeshRenderer>(trim)};
    unit.teamColourSetters = {Handle<TeamColourSetter>(setter)};

    // Going from team 2 to team 1 shows that a second init recolours renderers that already have a
    // colour.
    for (const int team : {2, 1}) {
        SCOPED_TRACE(team);
        unit.init(team, 1.0f, 1.0f, 20.0f, 30.0f, 0.0f, 1.0f, 1.0f, AIMode::GUARD);
        EXPECT_EQ(hull.sharedMaterial(), TeamColours::material(team));
        EXPECT_EQ(skin.sharedMaterial(), TeamColours::material(team));
        EXPECT_EQ(trim.sharedMaterial(), TeamColours::trimMaterial(team));
    }
    EXPECT_NE(TeamColours::material(1), TeamColours::material(2));

    // Team 4 leaves the renderers with the team 1 materials, the same ones the loop's last pass
    // had put on.
    setter.setTeamColour(4);
    EXPECT_EQ(hull.sharedMaterial(), TeamColours::material(1));
    EXPECT_EQ(trim.sharedMaterial(), TeamColours::trimMaterial(1));
}

TEST_F(GroundUnitsTest, TransformCopierDrivesOnlyTargetsStillUnderTheBody) {
    GameObject& body = GameObject::create("body");
    GameObject& limb = GameObject::create("limb", body);
    // The bone hangs from another root, so the copy has to be made between local poses across two
    // hierarchies.
    GameObject& bone = GameObject::create("bone", GameObject::create("rig"));
    bone.transform().setLocalPosition({1.0f, 2.0f, 3.0f});
    bone.transform().setLocalRotation(Quaternion::euler(10.0f, 20.0f, 30.0f));
    TransformCopier& copier = body.addComponent<TransformCopier>();
    copier.body = Handle<Transform>(body.transform());
    copier.sources = {Handle<Transform>(bone.transform())};
    copier.targets = {Handle<Transform>(limb.transform())};

    engine.runFrame(STEP);
    EXPECT_LT(Vector3::distance(limb.transform().localPosition(), {1.0f, 2.0f, 3.0f}), 1e-5f);
    EXPECT_LT(Quaternion::angle(limb.transform().localRotation(), bone.transform().localRotation()), 0.01f);

    limb.transform().setParent(nullptr); // knocked off
    // Read after the detachment, because the local position is now measured without a parent; the
    // bone then moves on and the loose limb must not follow.
    const Vector3 left = limb.transform().localPosition();
    bone.transform().setLocalPosition({5.0f, 5.0f, 5.0f});
    engine.runFrame(STEP);
    EXPECT_EQ(limb.transform().localPosition(), left);
}

TEST_F(GroundUnitsTest, JointCopiersFollowTheirReferences) {
    GameObject& thigh = GameObject::create("thigh");
    thigh.addComponent<Rigidbody>().setUseGravity(false);
    ConfigurableJoint& hip = thigh.addComponent<ConfigurableJoint>();
    GameObject& ref = GameObject::create("ref", GameObject::create("rig"));
    ref.transform().setLocalPosition({0.0f, 1.0f, 0.5f});
    ref.transform().setLocalRotation(Quaternion::euler(30.0f, 0.0f, 10.0f));
    const Quaternion q = ref.transform().localRotation();
    JointAngleCopy& angles = thigh.addComponent<JointAngleCopy>();
    // Joints and references are paired by index, so the empty first slot has a reference of its
    // own to keep hip in step with its partner.
    angles.joints = {Handle<ConfigurableJoint>(),
                     Handle<ConfigurableJoint>(hip)}; // an absent joint is skipped
    angles.jointRefs = {Handle<Transform>(ref.transform()), Handle<Transform>(ref.transform())};
    JointMove& anchors = thigh.addComponent<JointMove>();
    anchors.joints = {Handle<ConfigurableJoint>(hip)};
    anchors.jointRefs = {Handle<Transform>(ref.transform())};

    engine.runFrame(STEP);
    const Quaternion target = hip.targetRotation();
    EXPECT_FLOAT_EQ(target.x, q.x);
    EXPECT_FLOAT_EQ(target.y, q.y);
    EXPECT_FLOAT_EQ(target.z, q.z);
    // Equal x, y and z with w negated describe the inverse of q, as a quaternion and its negative
    // are the same rotation. So the joint is handed the reference's local rotation inverted.
    EXPECT_FLOAT_EQ(target.w, -q.w);
    EXPECT_EQ(hip.connectedAnchor(), Vector3(0.0f, 1.0f, 0.5f));
}

// The kinematic copiers hold a body to its reference only while the body is kinematic.
TEST_F(GroundUnitsTest, KinematicCopiersLeaveLooseBodiesAlone) {
    GameObject& ref = GameObject::create("ref", GameObject::create("rig"));
    ref.transform().setLocalPosition({2.0f, 1.0f, 0.0f});
    ref.transform().setRotation(Quaternion::euler(0.0f, 45.0f, 0.0f));
    GameObject& copiers = GameObject::create("copiers");
    JointAngleCopyKinematic& angles = copiers.addComponent<JointAngleCopyKinematic>();
    JointMoveKinematic& moves = copiers.addComponent<JointMoveKinematic>();
    std::vector<Rigidbody*> bodies;
    // Both bodies share one reference and differ in the kinematic flag; index 0 is the held one
    // and index 1 the loose one.
    for (const bool kinematic : {true, false}) {
        GameObject& part = GameObject::create(kinematic ? "held" : "loose");
        Rigidbody& body = part.addComponent<Rigidbody>();
        body.setUseGravity(false);
        body.setKinematic(kinematic);
        angles.joints.emplace_back(body);
        angles.jointRefs.emplace_back(ref.transform());
        moves.joints.emplace_back(body);
        moves.jointRefs.emplace_back(ref.transform());
        bodies.push_back(&body);
    }

    engine.runFrame(STEP);
    const Transform& held = bodies[0]->transform();
    const Transform& loose = bodies[1]->transform();
    EXPECT_LT(Quaternion::angle(held.rotation(), ref.transform().rotation()), 0.01f);
    EXPECT_LT(Vector3::distance(held.localPosition(), {2.0f, 1.0f, 0.0f}), 1e-5f);
    EXPECT_LT(Quaternion::angle(loose.rotation(), Quaternion::identity()), 0.01f);
    EXPECT_LT(Vector3::distance(loose.localPosition(), Vector3::zero()), 1e-5f);
}

TEST_F(GroundUnitsTest, GravityComesOnAfterTheDelay) {
    GameObject& part = GameObject::create("part");
    Rigidbody& body = part.addComponent<Rigidbody>();
    body.setUseGravity(false);
    GravityActivator& activator = part.addComponent<GravityActivator>();
    activator.time = 1.0f;
    activator.rgBody = Handle<Rigidbody>(body);

    // 0.9 s stays below the delay of 1 s, and the further 0.2 s brings the total to 1.1 s.
    engine.run(0.9f, STEP);
    EXPECT_FALSE(body.useGravity());
    engine.run(0.2f, STEP);
    EXPECT_TRUE(body.useGravity());
}

// One step sound per enabling of the foot, only on the ground, blocks and map objects, never on
// the unit's own colliders or on triggers.
TEST_F(GroundUnitsTest, FootSoundsOncePerEnablingOnWalkableSurfaces) {
    TestBot& unit = makeUnit("unit", 0);
    GameObject& foot = GameObject::create("foot", unit.gameObject());
    Footstep& step = foot.addComponent<Footstep>();
    step.unit = Handle<Bot>(unit);
    float placed = 0.0f;
    auto surface = [&](int layer, bool trigger) -> Collider& {
        GameObject& o = GameObject::create("surface");
        o.transform().setPosition({50.0f + 5.0f * placed++, 0.0f, 0.0f}); // touching nothing
        o.setLayer(layer);
        BoxCollider& c = o.addComponent<BoxCollider>();
        c.setTrigger(trigger);
        return c;
    };
    engine.runFrame(STEP);
    // Reports whether a contact made a sound, judged by the unit's next allowed time having
    // changed; onTriggerEnter is called directly, so no real contact is needed.
    auto sounds = [&](Collider& other) {
        const float before = unit.nextTimeCanFootStepSound;
        step.onTriggerEnter(other);
        engine.run(0.2f, STEP); // past the unit's own footstep limit
        return unit.nextTimeCanFootStepSound != before;
    };

    // Refused in turn: the unit's own collider, a trigger although it is on the ground layer, and
    // a solid surface on the default layer.
    EXPECT_FALSE(sounds(*unit.getComponent<Collider>()));
    EXPECT_FALSE(sounds(surface(Layers::GROUND, true)));
    EXPECT_FALSE(sounds(surface(Layers::DEFAULT, false)));
    for (const int layer : {Layers::GROUND, Layers::BLOCKS, Layers::MAP_OBJECTS}) {
        SCOPED_TRACE(layer);
        Collider& walkable = surface(layer, false);
        // Switching the foot off and on gives it its one sound back.
        foot.setActive(false);
        foot.setActive(true);
        EXPECT_TRUE(sounds(walkable));
        // The time limit has passed, so this refusal comes from the foot not having been enabled
        // again.
        EXPECT_FALSE(sounds(walkable));
    }
}

} // namespace
} // namespace kx::test
