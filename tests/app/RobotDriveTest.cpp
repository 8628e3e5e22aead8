#include "app/RobotDrive.h"

#include "foundation/core/Utils.h"
#include "platform/base/Log.h"
#include "robots/ai/AIActionType.h"
#include "robots/files/CustomKranixManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>
#include <string_view>

namespace kx {
namespace {

// The sample robots as the build writes them into the data output.
constexpr std::string_view SAMPLE_FOLDER = KRANIX_SAMPLE_ROBOTS_DIR;

// What a sample robot's AI makes of the drive's field: an enemy in sight ahead, flat ground.
struct SampleDrive {
    const char* name; // its file in the sample folder
    float seconds;
    float minDistance; // horizontal metres it covers from where it started
    bool towardsEnemy; // its AI heads for the enemy in sight: it ends nearer to it by minDistance
};

// One row per sample robot.
constexpr SampleDrive SAMPLES[] = {
    {.name = "Car", .seconds = 12.0f, .minDistance = 8.0f, .towardsEnemy = true},
    {.name = "Zuviv Ozodar", .seconds = 12.0f, .minDistance = 5.0f, .towardsEnemy = true},
    {.name = "Walker", .seconds = 12.0f, .minDistance = 6.0f, .towardsEnemy = true},
    {.name = "Transformer", .seconds = 12.0f, .minDistance = 3.0f, .towardsEnemy = false},
    {.name = "Hover Bot", .seconds = 12.0f, .minDistance = 8.0f, .towardsEnemy = true},
};

const SampleDrive* rowOf(std::string_view name) {
    const auto row = std::ranges::find(SAMPLES, name, &SampleDrive::name);
    return row == std::end(SAMPLES) ? nullptr : &*row;
}

std::string samplePath(std::string_view name) {
    return std::string(SAMPLE_FOLDER) + std::string(name);
}

float enemyDistance(const RobotDriveRun& run, const RobotDriveSample& s) {
    return Utils::getHozDistance(s.position, run.enemyPosition);
}

bool sameBits(const Vector3& a, const Vector3& b) {
    return std::bit_cast<uint32_t>(a.x) == std::bit_cast<uint32_t>(b.x) &&
           std::bit_cast<uint32_t>(a.y) == std::bit_cast<uint32_t>(b.y) &&
           std::bit_cast<uint32_t>(a.z) == std::bit_cast<uint32_t>(b.z);
}

// Every straight move at the enemy in the program becomes one by path finding; how many there were.
int switchToPathFinding(const CustomKranixRecord& record) {
    constexpr auto STRAIGHT = static_cast<int32_t>(AIActionType::MOVE_TO_ENEMY);
    constexpr auto BY_PATH = static_cast<int32_t>(AIActionType::MOVE_TO_ENEMY_PATHFINDING);
    int switched = 0;
    for (const auto& function : record.aiFunctions) {
        if (!function)
            continue;
        for (const auto& state : function->states) {
            if (!state)
                continue;
            for (const auto& statement : state->logicStatements) {
                if (!statement)
                    continue;
                for (const auto& action : statement->actions)
                    if (action && action->type == STRAIGHT) {
                        action->type = BY_PATH;
                        ++switched;
                    }
            }
        }
    }
    return switched;
}

class SampleRobotDrive : public testing::Test {
protected:
    LogCapture log_;
};

// Every robot the build ships as a sample is driven here: a new one needs its row.
TEST_F(SampleRobotDrive, EverySampleRobotHasARow) {
    CustomKranixManager::Details samples;
    CustomKranixManager::loadPrefabDetails(SAMPLE_FOLDER, samples);
    ASSERT_FALSE(samples.names.empty()) << SAMPLE_FOLDER;
    for (const std::string& name : samples.names)
        EXPECT_NE(rowOf(name), nullptr) << "no row for the sample robot " << name;
    for (const SampleDrive& row : SAMPLES)
        EXPECT_NE(std::ranges::find(samples.names, std::string(row.name)), samples.names.end()) << row.name;
}

TEST_F(SampleRobotDrive, EachGoesWhereItsAISendsItAndStaysUpright) {
    for (const SampleDrive& row : SAMPLES) {
        SCOPED_TRACE(row.name);
        const RobotDriveRun run = RobotDrive::drive(samplePath(row.name), {.seconds = row.seconds});
        ASSERT_TRUE(run.ok()) << run.error;
        ASSERT_GE(run.samples.size(), 2u);
        EXPECT_TRUE(run.upright) << RobotDrive::report(run);
        EXPECT_TRUE(run.finite);
        EXPECT_NEAR(run.samples.back().time, row.seconds, RobotDriveField::STEP / 2.0f);
        const RobotDriveSample& start = run.samples.front();
        const RobotDriveSample& end = run.samples.back();
        EXPECT_GE(Utils::getHozDistance(start.position, end.position), row.minDistance)
            << RobotDrive::report(run);
        if (row.towardsEnemy) {
            EXPECT_LE(enemyDistance(run, end), enemyDistance(run, start) - row.minDistance)
                << RobotDrive::report(run);
        }
    }
}

TEST_F(SampleRobotDrive, TheSameSeedGivesTheSameRun) {
    constexpr RobotDriveOptions options{.seconds = 3.0f, .seed = 7};
    for (const SampleDrive& row : SAMPLES) {
        SCOPED_TRACE(row.name);
        const RobotDriveRun first = RobotDrive::drive(samplePath(row.name), options);
        const RobotDriveRun second = RobotDrive::drive(samplePath(row.name), options);
        ASSERT_TRUE(first.ok()) << first.error;
        ASSERT_EQ(first.samples.size(), second.samples.size());
        for (size_t i = 0; i < first.samples.size(); ++i) {
            const RobotDriveSample& a = first.samples[i];
            const RobotDriveSample& b = second.samples[i];
            EXPECT_TRUE(sameBits(a.position, b.position)) << i;
            EXPECT_EQ(std::bit_cast<uint32_t>(a.speed), std::bit_cast<uint32_t>(b.speed)) << i;
            EXPECT_EQ(a.slots, b.slots) << i;
        }
        EXPECT_EQ(RobotDrive::report(first), RobotDrive::report(second));
    }
}

// The samples whose program heads straight at the enemy, switched to path finding: each goes as far
// towards it as it does straight, without weaving from side to side (the enemy is straight ahead).
TEST_F(SampleRobotDrive, WithPathFindingEachStillReachesTheEnemyWithoutWeaving) {
    const struct {
        const char* name;
        float maxAside; // metres off the straight line to the enemy
    } rows[] = {
        {.name = "Car", .maxAside = 0.2f},
        // Coasting at 3 m/s, it overshoots a target that leads by 1.5 m and swings back.
        {.name = "Hover Bot", .maxAside = 3.5f},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const SampleDrive& row = *rowOf(r.name);
        const auto loaded = CustomKranixManager::loadCustomKranixRecord(samplePath(r.name));
        ASSERT_TRUE(loaded.ok()) << loaded.reason;
        ASSERT_EQ(switchToPathFinding(*loaded.record), 1);
        const RobotDriveRun run = RobotDrive::drive(loaded.record, {.seconds = row.seconds});
        ASSERT_TRUE(run.ok()) << run.error;
        EXPECT_TRUE(run.upright) << RobotDrive::report(run);
        EXPECT_LE(enemyDistance(run, run.samples.back()),
                  enemyDistance(run, run.samples.front()) - row.minDistance)
            << RobotDrive::report(run);
        float aside = 0.0f;
        for (const RobotDriveSample& s : run.samples)
            aside = std::max(aside, std::fabs(s.position.x));
        EXPECT_LT(aside, r.maxAside) << RobotDrive::report(run);
    }
}

// The flags alone cannot tell a transformation from a detransformation: the tracker remembers which
// steady phase the slot left. A slot's flags go through their cycle, set between frames.
TEST_F(SampleRobotDrive, SlotPhasesFollowTheFlagsThroughTheCycle) {
    const auto loaded = CustomKranixManager::loadCustomKranixRecord(samplePath("Car"));
    ASSERT_TRUE(loaded.ok()) << loaded.reason;
    RobotDriveField field(1);
    ASSERT_TRUE(field.ready()) << field.error();
    CustomKranix* robot = field.place(loaded.record, Vector3::zero());
    ASSERT_NE(robot, nullptr);
    field.step();
    field.wake();
    constexpr size_t SLOT = 1; // slot 2
    const struct {
        bool canTransform, canDetransform;
        SlotPhase phase;
    } cycle[] = {
        {.canTransform = true, .canDetransform = false, .phase = SlotPhase::READY},
        {.canTransform = false, .canDetransform = false, .phase = SlotPhase::TRANSFORMING},
        {.canTransform = false, .canDetransform = true, .phase = SlotPhase::TRANSFORMED},
        {.canTransform = false, .canDetransform = false, .phase = SlotPhase::DETRANSFORMING},
        {.canTransform = true, .canDetransform = false, .phase = SlotPhase::READY},
    };
    for (const auto& c : cycle) {
        robot->canTransform2 = c.canTransform;
        robot->canDetransform2 = c.canDetransform;
        field.step();
        EXPECT_EQ(field.sample(0).slots[SLOT], c.phase) << slotPhaseName(c.phase);
        EXPECT_EQ(field.sample(0).slots[0], SlotPhase::READY);
    }
}

} // namespace
} // namespace kx
