#include "tests/robots/core/RobotTestKit.h"

#include "tests/support/UnitTestKit.h"
#include "units/perception/EnemyDetector.h"

#include <gtest/gtest.h>

#include <string>

namespace kx::test {
namespace {

constexpr Vector3 EYE{0.0f, 0.8f, 0.0f};       // just above the main body's box, which is centred at y 1
constexpr Vector3 ENEMY_AT{0.0f, 1.8f, 10.0f}; // level with the eye
constexpr Vector3 BLOCK_AT = EYE + Vector3{0.0f, 0.0f, 1.0f};
constexpr Vector3 BLOCK_SIZE{0.6f, 0.6f, 0.6f};

// What stands on the line from a unit's eye to an enemy ahead.
struct SightCase {
    const char* name;
    bool robot;    // a built robot's eye, or a preset unit's
    bool ownBlock; // one of the unit's own blocks docked in front of the eye
    bool wall;     // a wall that belongs to nobody, between the unit and the enemy
    bool seen;
};

constexpr SightCase CASES[] = {
    {.name = "RobotClear", .robot = true, .ownBlock = false, .wall = false, .seen = true},
    {.name = "RobotOwnBlock", .robot = true, .ownBlock = true, .wall = false, .seen = true},
    {.name = "RobotWall", .robot = true, .ownBlock = false, .wall = true, .seen = false},
    {.name = "RobotOwnBlockAndWall", .robot = true, .ownBlock = true, .wall = true, .seen = false},
    {.name = "PresetUnitOwnBlock", .robot = false, .ownBlock = true, .wall = false, .seen = false},
};

class CustomKranixSightTest : public RobotBattleFixture, public ::testing::WithParamInterface<SightCase> {
protected:
    // The eye the unit's template gives it, on a child of the unit.
    static EnemyDetector& eyeOf(Bot& unit) {
        GameObject& object = GameObject::create("eye", unit.gameObject());
        object.transform().setLocalPosition(EYE);
        EnemyDetector& eye = object.addComponent<EnemyDetector>();
        eye.myUnit = Handle<Bot>(unit);
        unit.enemyDetector = Handle<EnemyDetector>(eye);
        return eye;
    }

    static void blockOn(Bot& unit) {
        GameObject& block = partAt(unit.gameObject(), "block", BLOCK_AT);
        block.addComponent<BoxCollider>().setSize(BLOCK_SIZE);
    }

    static void wall() {
        GameObject& wall = GameObject::create("wall");
        wall.transform().setPosition({0.0f, 1.0f, 5.0f});
        wall.addComponent<BoxCollider>().setSize({4.0f, 4.0f, 0.2f});
    }

    Bot& watcher(const SightCase& c) {
        if (!c.robot) {
            TestBot& unit = makeUnit("preset", 0, {0.0f, 1.0f, 0.0f});
            eyeOf(unit);
            return unit;
        }
        CustomKranix& robot = freeRobot();
        robot.team = 0;
        robot.vision = 100.0f;
        eyeOf(robot);
        return robot;
    }
};

TEST_P(CustomKranixSightTest, ARobotSeesPastItsOwnPartsButNotPastAnythingElse) {
    const SightCase& c = GetParam();
    Bot& unit = watcher(c);
    if (c.ownBlock)
        blockOn(unit);
    if (c.wall)
        wall();
    Bot& enemy = makeTarget("enemy", 1, ENEMY_AT);
    wake(unit);
    EnemyDetector& eye = *unit.enemyDetector;
    eye.activate();
    eye.scanForEnemies();
    EXPECT_EQ(eye.getClosestVisibleAliveEnemy() == &enemy, c.seen);
}

INSTANTIATE_TEST_SUITE_P(Sight, CustomKranixSightTest, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<SightCase>& row) {
                             return std::string(row.param.name);
                         });

} // namespace
} // namespace kx::test
