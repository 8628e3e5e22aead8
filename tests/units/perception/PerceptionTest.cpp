#include "tests/support/UnitTestKit.h"

#include "platform/base/Random.h"
#include "platform/core/Engine.h"
#include "units/perception/EnemyDetector.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace kx::test {
namespace {

constexpr float STEP = 0.02f;

using Entries = std::vector<std::pair<float, const Bot*>>;

class PerceptionTest : public ::testing::Test {
protected:
    void SetUp() override {
        Bot::clearRepo();
        Random::global().seed(7);
    }

    // A unit with its highest aim point and its eyes at its centre.
    TestBot& unit(const std::string& name, int team, const Vector3& position, bool withEyes = false) {
        TestBot& u = makeUnit(name, team, position);
        TargetPoints& points = u.gameObject().addComponent<TargetPoints>();
        points.highestPoint = Handle<Transform>(GameObject::create("top", u.gameObject()).transform());
        u.targetPoints = Handle<TargetPoints>(points);
        if (withEyes) {
            EnemyDetector& eyes = GameObject::create("eyes", u.gameObject()).addComponent<EnemyDetector>();
            eyes.myUnit = Handle<Bot>(u);
            u.enemyDetector = Handle<EnemyDetector>(eyes);
        }
        return u;
    }

    // A unit whose detector is woken with the given vision.
    EnemyDetector& watcher(int team, float vision) {
        TestBot& u = unit("watcher", team, {}, true);
        u.vision = vision;
        return *u.enemyDetector;
    }

    static Entries entries(const EnemyDetector& detector) {
        Entries out;
        for (const auto& [key, entry] : detector.getVisibleEnemiesBySqDist())
            out.emplace_back(key, entry.get());
        return out;
    }

    static void kill(Bot& u) { u.doDamage(1.0e6f, nullptr); }

    Engine engine;
};

// Living enemies within vision, nearest first; team mates, the dead, the far and the second of
// two at the same distance are left out. The vision is the one the unit had when it woke.
TEST_F(PerceptionTest, ScanListsLivingEnemiesInVisionNearestFirst) {
    makeSandbox();
    EnemyDetector& eyes = watcher(0, 20.0f);
    TestBot& mid = unit("mid", 1, {0.0f, 0.0f, 8.0f});
    unit("twin", 2, {8.0f, 0.0f, 0.0f}); // same distance as mid, later in the registry
    TestBot& near = unit("near", 1, {-3.0f, 0.0f, 0.0f});
    unit("mate", 0, {-2.0f, 0.0f, 2.0f});
    TestBot& dead = unit("dead", 1, {4.0f, 0.0f, 4.0f});
    TestBot& far = unit("far", 3, {0.0f, 0.0f, -15.0f});
    unit("outside", 1, {15.0f, 0.0f, 20.0f});
    engine.runFrame(STEP);
    kill(dead);

    eyes.activate();
    eyes.myUnit->vision = 1000.0f; // too late for this battle
    eyes.scanForEnemies();
    EXPECT_EQ(entries(eyes), (Entries{{9.0f, &near}, {64.0f, &mid}, {225.0f, &far}}));
    EXPECT_EQ(eyes.getClosestVisibleAliveEnemy(), &near);
}

TEST_F(PerceptionTest, WallHidesAnEnemyUnlessTheMapSeesThroughWalls) {
    Map& map = makeSandbox();
    EnemyDetector& eyes = watcher(0, 20.0f);
    TestBot& enemy = unit("enemy", 1, {0.0f, 0.0f, 10.0f});
    GameObject& wall = GameObject::create("wall");
    wall.transform().setPosition({0.0f, 0.0f, 5.0f});
    wall.addComponent<BoxCollider>().setSize({4.0f, 4.0f, 0.2f});
    engine.runFrame(STEP);
    eyes.activate();

    eyes.scanForEnemies();
    EXPECT_TRUE(entries(eyes).empty());
    EXPECT_EQ(eyes.getClosestVisibleAliveEnemy(), nullptr);

    map.enableSeeThroughWalls();
    eyes.scanForEnemies();
    EXPECT_EQ(entries(eyes), (Entries{{100.0f, &enemy}}));

    // Out of sight again, but still known.
    map.disableSeeThroughWalls();
    eyes.scanForEnemies();
    EXPECT_EQ(entries(eyes), (Entries{{100.0f + EnemyDetector::MEMORY_OFFSET, &enemy}}));
}

// An enemy once known stays listed, behind every enemy seen now, until it dies.
TEST_F(PerceptionTest, LostEnemiesAreRememberedBehindSeenOnesWhileAlive) {
    makeSandbox();
    EnemyDetector& eyes = watcher(0, 20.0f);
    TestBot& runner = unit("runner", 1, {0.0f, 0.0f, 5.0f});
    engine.runFrame(STEP);
    eyes.activate();
    eyes.scanForEnemies();

    runner.transform().setPosition({0.0f, 0.0f, 30.0f});
    TestBot& newcomer = unit("newcomer", 2, {0.0f, 0.0f, -10.0f});
    engine.runFrame(STEP);
    eyes.scanForEnemies();
    EXPECT_EQ(entries(eyes),
              (Entries{{100.0f, &newcomer}, {900.0f + EnemyDetector::MEMORY_OFFSET, &runner}}));
    EXPECT_EQ(eyes.getClosestVisibleAliveEnemy(), &newcomer);

    kill(newcomer); // the table still lists it until the next scan, but it is no target
    EXPECT_EQ(eyes.getClosestVisibleAliveEnemy(), &runner);
    eyes.scanForEnemies();
    EXPECT_EQ(entries(eyes), (Entries{{900.0f + EnemyDetector::MEMORY_OFFSET, &runner}}));

    kill(runner);
    eyes.scanForEnemies();
    EXPECT_TRUE(entries(eyes).empty());
}

// Attackers and reported enemies join the table at their plain squared distance, vision or not;
// an attack order wins over the table while its target lives.
TEST_F(PerceptionTest, HitsAlertsAndAttackOrders) {
    makeSandbox();
    EnemyDetector& eyes = watcher(0, 20.0f);
    TestBot& shooter = unit("shooter", 1, {0.0f, 0.0f, 40.0f});
    TestBot& mate = unit("mate", 0, {0.0f, 0.0f, 2.0f});
    TestBot& reported = unit("reported", 2, {30.0f, 0.0f, 0.0f});
    TestBot& ordered = unit("ordered", 3, {0.0f, 0.0f, -50.0f});
    engine.runFrame(STEP);

    eyes.hitByEnemy(nullptr);
    eyes.hitByEnemy(&mate);
    eyes.hitByEnemy(&shooter);
    eyes.hitByEnemy(&shooter);
    eyes.alert(&reported);
    eyes.alert(&reported);
    EXPECT_EQ(entries(eyes), (Entries{{900.0f, &reported}, {1600.0f, &shooter}}));

    eyes.setEnemyOverride(&ordered);
    EXPECT_EQ(eyes.getClosestVisibleAliveEnemy(), &ordered);
    kill(ordered);
    EXPECT_EQ(eyes.getClosestVisibleAliveEnemy(), &reported);
}

struct AlertCase {
    const char* name;
    int playerTeam;
    bool nearAllyLearns;
};

class AlertTest : public PerceptionTest, public ::testing::WithParamInterface<AlertCase> {};

// A computer team's unit tells allies within 10 units what it sees within about a second; the
// player's units keep it to themselves.
TEST_P(AlertTest, AlliesWithinTenUnitsLearnOfTheEnemy) {
    makeSandbox().setPlayerTeam(GetParam().playerTeam);
    EnemyDetector& eyes = watcher(1, 20.0f);
    TestBot& enemy = unit("enemy", 0, {0.0f, 0.0f, 15.0f});
    EnemyDetector& nearAlly = *unit("near", 1, {-9.0f, 0.0f, 0.0f}, true).enemyDetector;
    EnemyDetector& farAlly = *unit("far", 1, {11.0f, 0.0f, 0.0f}, true).enemyDetector;
    engine.runFrame(STEP);
    eyes.activate();
    engine.run(1.8f, STEP);

    EXPECT_EQ(eyes.getClosestVisibleAliveEnemy(), &enemy);
    EXPECT_EQ(nearAlly.getClosestVisibleAliveEnemy(), GetParam().nearAllyLearns ? &enemy : nullptr);
    EXPECT_EQ(farAlly.getClosestVisibleAliveEnemy(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Teams, AlertTest,
                         ::testing::Values(AlertCase{"ComputerTeam", 0, true},
                                           AlertCase{"PlayerTeam", 1, false}),
                         [](const ::testing::TestParamInfo<AlertCase>& param) { return param.param.name; });

} // namespace
} // namespace kx::test
