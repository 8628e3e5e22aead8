/*
 * Checks how a unit is turned into a record and how the static unit list is read out as records. A
 * unit gets its values through init, getUnitRecord packs them into keyed props, and the typed
 * getters are compared with what went in. The unit list is static, so the fixture empties it
 * before a test makes its own units.
 */
#include "tests/support/UnitTestKit.h"

#include "platform/core/Engine.h"
#include "sandbox/AIModeSelect.h"

#include <gtest/gtest.h>

#include <vector>

namespace kx::test {
namespace {

class BotRecordTest : public ::testing::Test {
protected:
    void SetUp() override { Bot::clearRepo(); }

    Engine engine;
};

TEST_F(BotRecordTest, UnitRecordKeepsTheMapsKeyOrderAndAIMode) {
    TestBot& unit = makeUnit("unit", 0, {1.0f, 2.0f, 3.0f});
    unit.transform().setRotation(Quaternion::euler({0.0f, 90.0f, 0.0f}));
    for (const AIMode mode : {AIMode::PATROL, AIMode::GUARD}) {
        unit.init(17, 2, 1.5f, 2.5f, 30.0f, 40.0f, 5.0f, 0.25f, 0.75f, mode);
        const std::shared_ptr<Map::UnitRecord> record = unit.getUnitRecord();
        std::vector<int32_t> keys;
        for (const auto& [key, value] : record->props)
            keys.push_back(key);
        // Key 6 comes after 7 and 8, so props has to keep insertion order; a container sorted by
        // key would give 6 before 7 and fail here.
        EXPECT_EQ(keys, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 7, 8, 6}));
        EXPECT_EQ(record->getPrefabIndex(), 17);
        EXPECT_EQ(record->getPosition(), Vector3(1.0f, 2.0f, 3.0f));
        // Compared by dot product because rounding makes exact equality too strict; 1 means the
        // same rotation with the same sign.
        EXPECT_NEAR(Quaternion::dot(record->getQuaternion(), unit.transform().rotation()), 1.0f, 1e-5f);
        EXPECT_EQ(record->getTeam(), 2);
        EXPECT_FLOAT_EQ(record->getDamageMultiplier(), 1.5f);
        EXPECT_FLOAT_EQ(record->getHealthMultiplier(), 2.5f);
        EXPECT_FLOAT_EQ(record->getShootingRange(), 30.0f);
        EXPECT_FLOAT_EQ(record->getVision(), 40.0f);
        EXPECT_FLOAT_EQ(record->getShootingDeviation(), 5.0f);
        EXPECT_FLOAT_EQ(record->getStunResistance(), 0.25f);
        EXPECT_FLOAT_EQ(record->getReactionTime(), 0.75f);
        EXPECT_EQ(record->getAIMode(), mode == AIMode::PATROL ? 1 : 0);
        EXPECT_EQ(AIModeSelect::convertFromInt(record->getAIMode()), mode);
    }
}

TEST_F(BotRecordTest, BotRecordsListDeadUnitsAndLeaveRobotsToTheirOwnList) {
    TestBot& a = makeUnit("a", 0);
    TestBot& robot = makeUnit("robot", 1);
    robot.robot = true;
    TestBot& b = makeUnit("b", 2);
    a.prefabIndex = 1;
    b.prefabIndex = 2;
    engine.runFrame(0.02f);
    // Kills the first unit, yet it must still be at index 0 below, ahead of b, with the robot
    // between them left out.
    a.doDamage(1000.0f, nullptr);
    const auto records = Bot::getBotRecords();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]->getPrefabIndex(), 1);
    EXPECT_EQ(records[1]->getPrefabIndex(), 2);

    const auto robots = Bot::getCustomBotRecords();
    ASSERT_EQ(robots.size(), 1u);
    EXPECT_EQ(robots[0]->getUnitRecord()->getTeam(), 1);
}

TEST(AIModeSelectTest, OnlyOneMeansPatrol) {
    EXPECT_EQ(AIModeSelect::convertToInt(AIMode::PATROL), 1);
    EXPECT_EQ(AIModeSelect::convertToInt(AIMode::GUARD), 0);
    // An unexpected value falls to 0, just like GUARD, and the way back treats 2 the same.
    EXPECT_EQ(AIModeSelect::convertToInt(static_cast<AIMode>(7)), 0);
    EXPECT_EQ(AIModeSelect::convertFromInt(1), AIMode::PATROL);
    EXPECT_EQ(AIModeSelect::convertFromInt(0), AIMode::GUARD);
    EXPECT_EQ(AIModeSelect::convertFromInt(2), AIMode::GUARD);
}

} // namespace
} // namespace kx::test
