/*
 * Drives agents over meshes made from simple boxes and checks where they walk, how fast, and when
 * they plan again. A typical test installs a mesh, sets a destination, steps the engine by fixed
 * frames and then compares positions, path corners and remaining distance. The mesh is shared
 * state: obstacles cut holes in it and a new install replaces it, and a walking agent is expected
 * to pick that up on the next frame without being given its destination again. Corner counts tell
 * the routes apart, two meaning a straight line and more meaning a detour. The last test repeats a
 * whole walk and expects identical results.
 */
#include "NavTestScene.h"

#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshObstacle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace kx {
namespace {

using navtest::NavTestScene;

// The step is fixed so that expected values can be worked out per frame, such as the speed gained
// in one of them.
constexpr float frame = 1.0f / 30.0f;

// A 30 m square of ground; agents start south of the middle and head north.
class AgentTest : public ::testing::Test {
protected:
    Engine engine;
    const Vector3 start{0, 0, -8};
    const Vector3 goal{0, 0, 8};

    NavMeshAgent& makeAgent(const Vector3& at, const char* name = "walker") {
        GameObject& o = GameObject::create(name);
        o.transform().setPosition(at);
        NavMeshAgent& agent = o.addComponent<NavMeshAgent>();
        // With these values full speed takes 4 / 10 = 0.4 s, or 12 frames, and each frame adds a
        // third of a metre per second.
        agent.speed = 4.0f;
        agent.acceleration = 10.0f;
        return agent;
    }
    NavMeshObstacle& makeObstacle(const Vector3& at, const Vector3& size) {
        GameObject& o = GameObject::create("crate");
        o.transform().setPosition(at);
        NavMeshObstacle& obstacle = o.addComponent<NavMeshObstacle>();
        obstacle.size = size;
        return obstacle;
    }
    // Runs until the agent stops moving (or time runs out); calls check after each frame.
    template <typename Check>
    void walk(NavMeshAgent& agent, float seconds, Check check) {
        // Running out of time ends the loop without a failure, so callers check the final position
        // themselves.
        for (float t = 0; t < seconds; t += frame) {
            engine.runFrame(frame);
            check();
            // The first half second is exempt, so that an agent that has not got going yet is not
            // taken for one that has arrived.
            if (t > 0.5f && agent.velocity().sqrMagnitude() == 0.0f)
                return;
        }
    }
    void walk(NavMeshAgent& agent, float seconds = 20.0f) {
        walk(agent, seconds, [] {});
    }
    // Leaves height out, because the agent's y follows the mesh and may differ a little from the
    // ground's.
    static float flatDistance(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }
};

TEST_F(AgentTest, WalksAroundAWallAndStopsShortByTheStoppingDistance) {
    NavTestScene scene;
    scene.ground(15).box({0, 1, 0}, {6, 2, 1});
    ASSERT_TRUE(scene.install(navtest::infantry()));
    NavMeshAgent& agent = makeAgent(start);
    agent.stoppingDistance = 0.5f;
    ASSERT_TRUE(agent.setDestination(goal));
    EXPECT_TRUE(agent.hasPath());
    // The wall covers x = -3 to 3 across the straight line, so the path needs at least one turn
    // between its two ends.
    EXPECT_GT(agent.pathCorners().size(), 2u);

    Transform& t = agent.transform();
    // The last turn before the goal. It is copied before the walk, so the heading check does not
    // depend on which corners the agent still holds at the end.
    Vector3 lastCorner = agent.pathCorners().rbegin()[1];
    walk(agent, 20.0f, [&] {
        const Vector3 p = t.position();
        EXPECT_FALSE(std::fabs(p.x) < 3.0f && std::fabs(p.z) < 0.5f) << "inside the wall at " << p.toString();
    });
    const float left = flatDistance(t.position(), goal);
    EXPECT_GE(left, 0.5f - 0.05f);
    EXPECT_LE(left, 0.5f + 0.1f);
    EXPECT_NEAR(t.position().y, 0.0f, 0.2f);
    // Facing along the last leg, from the wall's corner to the goal.
    const Vector3 leg = goal - lastCorner;
    // Height is dropped from the leg so that the angle compares headings on the ground plane.
    EXPECT_LT(Vector3::angle(t.forward(), Vector3(leg.x, 0, leg.z)), 3.0f);
    EXPECT_LE(agent.remainingDistance(), 0.5f + 0.05f);
    // Arriving does not drop the path; that takes resetPath or a failed setDestination.
    EXPECT_TRUE(agent.hasPath());
}

TEST_F(AgentTest, SpeedRampsAndRemainingDistanceShrinks) {
    // The scene builder is a temporary, and the mesh it installs outlives it.
    NavTestScene{}.ground(15).install(navtest::infantry());
    NavMeshAgent& agent = makeAgent(start);
    ASSERT_TRUE(agent.setDestination(goal));
    EXPECT_NEAR(agent.remainingDistance(), 16.0f, 0.2f);
    engine.runFrame(frame);
    EXPECT_NEAR(agent.velocity().magnitude(), agent.acceleration * frame, 1e-3f); // one frame of acceleration
    float last = agent.remainingDistance();
    // With the frame before, this makes 31 frames and roughly 3.4 m of the 16, too early for the
    // agent to slow down for the goal. The distance must therefore shrink on every frame, and the
    // speed must sit at its limit afterwards.
    for (int i = 0; i < 30; ++i) {
        engine.runFrame(frame);
        const float now = agent.remainingDistance();
        EXPECT_LT(now, last);
        last = now;
    }
    EXPECT_NEAR(agent.velocity().magnitude(), agent.speed, 1e-3f);
    EXPECT_NEAR(Vector3::angle(agent.transform().forward(), Vector3::forward()), 0.0f, 1.0f);
    walk(agent);
    EXPECT_LT(flatDistance(agent.transform().position(), goal), 0.05f);
    agent.resetPath();
    EXPECT_FALSE(agent.hasPath());
    // Without a path the remaining distance reads as exactly zero, so zero alone does not prove
    // arrival.
    EXPECT_EQ(agent.remainingDistance(), 0.0f);
}

TEST_F(AgentTest, CarvingObstacleReroutesAndBlocksWhenItSpansTheWay) {
    NavTestScene{}.ground(15).install(navtest::infantry());
    NavMeshAgent& agent = makeAgent(start);
    ASSERT_TRUE(agent.setDestination(goal));
    engine.runFrame(frame);
    // The baseline before the obstacle exists: just the two ends.
    const std::vector<Vector3> straight = agent.pathCorners();
    ASSERT_EQ(straight.size(), 2u);

    NavMeshObstacle& crate = makeObstacle({0, 1, 0}, {6, 2, 1});
    // One frame is enough for the hole to be cut and the agent to plan again; setDestination is
    // not repeated.
    engine.runFrame(frame);
    const std::vector<Vector3> around = agent.pathCorners();
    EXPECT_GT(around.size(), 2u);
    walk(agent, 20.0f, [&] {
        const Vector3 p = agent.transform().position();
        EXPECT_FALSE(std::fabs(p.x) < 3.0f && std::fabs(p.z) < 0.5f)
            << "inside the crate at " << p.toString();
    });
    EXPECT_LT(flatDistance(agent.transform().position(), goal), 0.05f);

    // Stretched right across: no way through, so the destination becomes the nearest point on this side.
    crate.transform().setLocalScale({6, 1, 1});
    std::vector<Vector3> corners;
    EXPECT_FALSE(NavMesh::calculatePath(goal, start, corners));
    // An unreachable goal still returns true, with the destination moved to the closest point that
    // can be reached. The crate's north face is at z = 0.5, so that point has to lie beyond it.
    ASSERT_TRUE(agent.setDestination(start));
    EXPECT_GT(agent.destination().z, 0.5f);
    walk(agent);
    EXPECT_NEAR(agent.transform().position().z, agent.destination().z, 0.05f);
    // The hole is wider than the crate, to leave room for the agent's body, so its centre stays
    // clear of the face.
    EXPECT_GT(agent.transform().position().z, 0.5f + 0.4f);

    // Gone again: the same frame's end leaves the mesh whole.
    Object::destroy(crate.gameObject());
    engine.runFrame(frame);
    EXPECT_TRUE(NavMesh::calculatePath(goal, start, corners));
    EXPECT_EQ(corners.size(), 2u);
}

TEST_F(AgentTest, LongObstacleCarvesAllTheWayAcross) {
    // A barrier right across a 100 m field: more tiles than one carving box may touch.
    NavTestScene{}.ground(50).install(navtest::infantry());
    // 1 m longer than the field at each end, so no strip is left to slip past. No frame runs
    // before the queries, which therefore have to take the new obstacle into account themselves.
    makeObstacle({0, 1, 0}, {102, 2, 1});
    std::vector<Vector3> corners;
    // Spread along the whole barrier, so a hole cut along just part of its length shows up as a
    // path.
    for (float x : {-45.0f, -25.0f, 0.0f, 25.0f, 45.0f})
        EXPECT_FALSE(NavMesh::calculatePath({x, 0, -12}, {x, 0, 12}, corners)) << "through at x = " << x;
}

struct TurnCase {
    const char* name;
    Vector3 euler;
    // Blocking means that the straight line is cut and the path bends, not that there is no path.
    bool blocks; // a path 3 m east of the crate's middle
    // Where the path ends; it starts at z = -6. The 45 degree cases stop at -1 so that they meet
    // just the southern half of the crate.
    float endZ = 6.0f;
    friend void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.name; }
};

class ObstacleTurnTest : public AgentTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(ObstacleTurnTest, CarvesTheBoxAsTurned) {
    NavTestScene{}.ground(15).install(navtest::infantry());
    NavMeshObstacle& crate = makeObstacle({0, 1, 0}, {10, 2, 0.5f});
    crate.transform().setEulerAngles(GetParam().euler);
    engine.runFrame(frame);
    std::vector<Vector3> corners;
    // A path exists in every case, since the ground reaches well past the crate's ends.
    ASSERT_TRUE(NavMesh::calculatePath({3, 0, -6}, {3, 0, GetParam().endZ}, corners));
    EXPECT_EQ(corners.size() > 2, GetParam().blocks) << corners.size() << " corners";
}

// The path runs along x = 3. At yaw 60 the crate's end reaches 5 * cos 60 + 0.25 * sin 60 = 2.72,
// so it blocks just because of the agent's clearance. At yaw 45 the crate crosses x = 3 at z = -3,
// on the path, and at -45 it crosses at z = 3, past its end. Tipped over, it lies 2 m deep at y =
// 0.75 to 1.25 and still blocks the ground beneath; turned as well, it reaches x = 1.
INSTANTIATE_TEST_SUITE_P(Turns, ObstacleTurnTest,
                         ::testing::Values(TurnCase{"Flat", {0, 0, 0}, true},
                                           TurnCase{"Yaw90", {0, 90, 0}, false},
                                           TurnCase{"Yaw60", {0, 60, 0}, true},
                                           TurnCase{"Yaw120", {0, 120, 0}, true},
                                           // +45 takes the crate's east end south (x right, z forward).
                                           TurnCase{"Yaw45", {0, 45, 0}, true, -1.0f},
                                           TurnCase{"YawMinus45", {0, -45, 0}, false, -1.0f},
                                           TurnCase{"TippedOver", {90, 0, 0}, true},
                                           TurnCase{"TippedAndTurned", {90, 90, 0}, false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(AgentTest, MovingOrSwitchingOffAnObstacleFreesItsOldPlace) {
    NavTestScene{}.ground(15).install(navtest::infantry());
    NavMeshObstacle& crate = makeObstacle({0, 1, 0}, {6, 2, 1});
    std::vector<Vector3> corners;
    engine.runFrame(frame);
    NavMesh::calculatePath(start, goal, corners);
    EXPECT_GT(corners.size(), 2u);

    // The crate now starts at z = 10, which leaves the goal at 8 clear even with the agent's
    // clearance added.
    crate.transform().setPosition({0, 1, 10.5f}); // off to the north edge, past the goal
    engine.runFrame(frame);
    NavMesh::calculatePath(start, goal, corners);
    EXPECT_EQ(corners.size(), 2u);

    crate.transform().setPosition({0, 1, 0});
    // Back in the blocking place but switched off, so a straight path shows that a disabled
    // obstacle cuts nothing.
    crate.setEnabled(false);
    engine.runFrame(frame);
    NavMesh::calculatePath(start, goal, corners);
    EXPECT_EQ(corners.size(), 2u);
    crate.setEnabled(true);
    NavMesh::calculatePath(start, goal, corners); // queries see it at once
    EXPECT_GT(corners.size(), 2u);

    LogCapture log;
    // A size that is not a number makes the obstacle cut nothing. The run lasts several frames to
    // show that the warning is given once and not on each of them.
    crate.size = {std::numeric_limits<float>::quiet_NaN(), 2, 1};
    engine.run(0.2f, frame);
    NavMesh::calculatePath(start, goal, corners);
    EXPECT_EQ(corners.size(), 2u);
    EXPECT_EQ(log.count(LogLevel::Warning), 1);
}

// Another script moving the transform (a push, a cutscene).
class Mover : public Component {
public:
    // Added once per update and not scaled by time, so 20 frames of 0.1 m make the 2 m expected
    // below.
    Vector3 step;
    void update() override { transform().setPosition(transform().position() + step); }
};

TEST_F(AgentTest, StoppedAgentLeavesTheTransformAloneAndResumesFromThere) {
    NavTestScene{}.ground(15).install(navtest::infantry());
    NavMeshAgent& agent = makeAgent(start);
    ASSERT_TRUE(agent.setDestination(goal));
    // Gets the agent up to speed first, so that stopping has a velocity to clear.
    engine.run(0.5f, frame);
    agent.setStopped(true);
    Mover& mover = agent.gameObject().addComponent<Mover>();
    mover.step = {0.1f, 0, 0};
    const Vector3 before = agent.transform().position();
    for (int i = 0; i < 20; ++i)
        engine.runFrame(frame);
    EXPECT_TRUE((agent.transform().position() - (before + Vector3(2, 0, 0))).magnitude() < 1e-4f)
        << agent.transform().position().toString();
    // Being pushed by the other script does not count as the agent's own velocity.
    EXPECT_EQ(agent.velocity(), Vector3::zero());

    // The mover goes off first; otherwise its step would mix with the agent's own movement.
    mover.setEnabled(false);
    agent.setStopped(false);
    engine.runFrame(frame);
    // On from where it was put, toward the same goal.
    EXPECT_NEAR(agent.transform().position().x, before.x + 2.0f, 0.2f);
    walk(agent);
    EXPECT_LT(flatDistance(agent.transform().position(), goal), 0.05f);
}

TEST_F(AgentTest, PushedFarOffThePathPlansAgainFromWhereItLanded) {
    NavTestScene scene;
    scene.ground(15).box({0, 1, 0}, {6, 2, 1});
    scene.install(navtest::infantry());
    NavMeshAgent& agent = makeAgent({-5, 0, -8});
    ASSERT_TRUE(agent.setDestination({-5, 0, 8})); // clear of the wall on the west
    engine.run(0.5f, frame);
    // 7 m east of its route and already north of the wall, so the old path no longer fits.
    agent.transform().setPosition({2, 0, 4}); // thrown over the wall
    engine.runFrame(frame);
    EXPECT_GT(agent.transform().position().z, 3.9f); // not dragged back through it
    // The line from here to the goal is clear, so a fresh plan has just two ends.
    EXPECT_EQ(agent.pathCorners().size(), 2u);
    walk(agent);
    EXPECT_LT(flatDistance(agent.transform().position(), {-5, 0, 8}), 0.05f);
}

TEST_F(AgentTest, WarpAndOnMeshCheck) {
    NavTestScene{}.ground(15).install(navtest::infantry());
    NavMeshAgent& agent = makeAgent({0, 0, 0});
    agent.baseOffset = 1.0f;
    ASSERT_TRUE(agent.warp({5, 1.5f, 5}));
    EXPECT_NEAR(agent.transform().position().x, 5.0f, 1e-4f);
    // The transform rides baseOffset above the mesh: a request at 1.5 snaps to the ground at 0 and
    // comes to rest at 1.
    EXPECT_NEAR(agent.transform().position().y, 1.0f, 0.2f);
    EXPECT_TRUE(agent.isOnNavMesh());
    // 10 m above its resting height, so being over the mesh horizontally is not enough.
    agent.transform().setPosition({5, 11, 5});
    EXPECT_FALSE(agent.isOnNavMesh());
    EXPECT_FALSE(agent.warp({60, 0, 60})); // far from any mesh
    // A failed warp leaves the transform where it was.
    EXPECT_EQ(agent.transform().position(), Vector3(5, 11, 5));

    LogCapture log;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(agent.warp({nan, 0, 0}));
    EXPECT_FALSE(agent.setDestination({0, nan, 0}));
    // One warning for each rejected call. The failed warp above came before the capture and is not
    // counted.
    EXPECT_EQ(log.count(LogLevel::Warning), 2);
    EXPECT_EQ(agent.transform().position(), Vector3(5, 11, 5));
}

TEST_F(AgentTest, DestinationOffTheMeshGoesToTheNearestReachablePoint) {
    NavTestScene{}.ground(15).install(navtest::infantry());
    NavMeshAgent& agent = makeAgent(start);
    ASSERT_TRUE(agent.setDestination({0, 0, 22}));
    // The ground ends at 15, and the mesh stops about 0.5 m short of that to keep the agent's body
    // on it.
    EXPECT_NEAR(agent.destination().z, 15.0f - 0.5f, 0.25f);
    walk(agent);
    EXPECT_NEAR(agent.transform().position().z, agent.destination().z, 0.05f);
    EXPECT_FALSE(agent.setDestination({0, 0, 200})); // nothing near it at all
    // The failed request also drops the path kept from the walk before.
    EXPECT_FALSE(agent.hasPath());
}

TEST_F(AgentTest, WithoutAMeshNothingMovesAndOneWarningIsLogged) {
    NavMeshAgent& agent = makeAgent(start);
    LogCapture log;
    EXPECT_FALSE(agent.setDestination(goal));
    engine.run(0.5f, frame);
    // One warning covers both the failed request and the frames that follow it.
    EXPECT_EQ(log.count(LogLevel::Warning), 1);
    EXPECT_EQ(agent.transform().position(), start);
    EXPECT_FALSE(agent.isOnNavMesh());
}

TEST_F(AgentTest, NothingMovesWhileTimeStandsStill) {
    NavTestScene{}.ground(15).install(navtest::infantry());
    NavMeshAgent& agent = makeAgent(start);
    ASSERT_TRUE(agent.setDestination(goal));
    Time::setTimeScale(0.0f);
    engine.run(0.5f, frame);
    EXPECT_EQ(agent.transform().position(), start);
    // The path survives the pause, so the agent sets off without a new destination.
    Time::setTimeScale(1.0f);
    engine.run(0.5f, frame);
    EXPECT_GT(agent.transform().position().z, start.z + 0.5f);
}

TEST_F(AgentTest, RebuiltMeshCarriesTheAgentOn) {
    NavTestScene scene;
    scene.ground(15);
    scene.install(navtest::infantry());
    NavMeshAgent& agent = makeAgent(start);
    ASSERT_TRUE(agent.setDestination(goal));
    engine.run(0.5f, frame);
    // The builder still holds the ground, so adding the wall and installing again replaces the
    // mesh with one that has both. The agent is still south of the wall at this point.
    scene.box({0, 1, 0}, {6, 2, 1}).install(navtest::infantry()); // the wall is now part of the ground
    engine.runFrame(frame);
    EXPECT_GT(agent.pathCorners().size(), 2u);
    walk(agent);
    EXPECT_LT(flatDistance(agent.transform().position(), goal), 0.05f);
}

// Runs a complete walk in its own engine and boils the final positions down to one vector.
Vector3 walkOnce() {
    Engine engine;
    NavTestScene scene;
    scene.ground(15).box({0, 1, 0}, {6, 2, 1});
    scene.install(navtest::infantry());
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 3; ++i) {
        GameObject& o = GameObject::create("walker");
        o.transform().setPosition({static_cast<float>(i) - 1.0f, 0, -8});
        agents.push_back(&o.addComponent<NavMeshAgent>());
        // Starts at x = -1, 0, 1 lead to goals at x = 1, 0, -1, so the three routes cross.
        agents.back()->setDestination({1.0f - static_cast<float>(i), 0, 8});
    }
    GameObject::create("crate").addComponent<NavMeshObstacle>().transform().setPosition({2, 0.5f, 4});
    engine.run(3.0f, frame);
    Vector3 sum;
    // Weights of 1, 2 and 3 keep opposite errors from cancelling out and make two swapped agents
    // change the sum.
    for (size_t i = 0; i < agents.size(); ++i)
        sum += agents[i]->transform().position() * static_cast<float>(i + 1);
    return sum;
}

TEST(AgentDeterminism, SameWalkSameResult) {
    const Vector3 a = walkOnce();
    const Vector3 b = walkOnce();
    // Compared without a tolerance, so even a rounding difference between the two runs fails.
    EXPECT_TRUE(a.exactlyEquals(b)) << a.toString() << " vs " << b.toString();
}

} // namespace
} // namespace kx
