#include "foundation/core/Utils.h"
#include "tests/content/MotionRobotKit.h"

#include <gtest/gtest.h>

#include <string>

namespace kx::test {
namespace {

using namespace motion_kit;

struct Sample {
    const char* file;
    float lowest; // the main body's lowest and highest point once under way
    float highest;
};

// Each sample robot chases an enemy across the ground from where it starts, off to one side, so it
// has to turn as well as travel; the enemy does no harm, so the run is about the driving alone.
class SampleRobotDriveTest : public MotionRobotFixture, public ::testing::WithParamInterface<Sample> {};

TEST_P(SampleRobotDriveTest, ReachesTheEnemyItsAIChasesAndStaysUpright) {
    constexpr Vector3 ENEMY_AT{12.0f, 0.0f, 16.0f};
    constexpr float CLOSE = 6.0f;
    constexpr float LIMIT = 20.0f;
    constexpr float WANDER = 1.5f; // the most the path may run longer than the straight way
    auto record = sampleRobot(GetParam().file);
    ASSERT_TRUE(record);
    CustomKranix& robot = build(record, {0.0f, 0.2f, 0.0f});
    GameObject* enemyObject =
        PrefabsManager::createItem(PrefabIndex::TURTLE, ENEMY_AT, Quaternion::lookRotation(Vector3::back()));
    ASSERT_NE(enemyObject, nullptr);
    Bot& enemy = *enemyObject->getComponent<Bot>();
    enemy.init(1, 0.0f, 1.0f, 40.0f, 60.0f, 2.0f, 1.0f, 1.0f, AIMode::GUARD);
    watched.push_back(&robot);
    frame();
    enemy.activateForBattleImmediate();
    wake(robot);
    const float start = Utils::getHozDistance(body(robot).position(), ENEMY_AT);
    float nearest = start;
    float low = 100.0f, high = -100.0f;
    float travelled = 0.0f;
    for (float t = 0.0f; t < LIMIT && nearest > CLOSE; t += STEP) {
        const Vector3 was = body(robot).position();
        frame();
        travelled += Utils::getHozDistance(was, body(robot).position());
        nearest = std::min(nearest, Utils::getHozDistance(body(robot).position(), ENEMY_AT));
        if (t > 5.0f) {
            low = std::min(low, body(robot).position().y);
            high = std::max(high, body(robot).position().y);
        }
    }
    EXPECT_LT(nearest, CLOSE) << "got no nearer than " << nearest << " from " << start;
    EXPECT_LT(travelled, WANDER * (start - CLOSE)) << "zig-zagged";
    EXPECT_GT(lowestUp, 0.8f) << "tipped";
    if (high > low) {
        EXPECT_GT(low, GetParam().lowest);
        EXPECT_LT(high, GetParam().highest);
    }
    EXPECT_TRUE(robot.isAlive());
}

INSTANTIATE_TEST_SUITE_P(
    Samples, SampleRobotDriveTest,
    ::testing::Values(Sample{.file = "ZuvivOzodar.json", .lowest = 0.2f, .highest = 0.8f},
                      Sample{.file = "HoverBot.json", .lowest = 1.3f, .highest = 3.0f}),
    [](const ::testing::TestParamInfo<Sample>& row) {
        const std::string file = row.param.file;
        return file.substr(0, file.find('.'));
    });

} // namespace
} // namespace kx::test
