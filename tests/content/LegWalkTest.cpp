#include "content/Content.h"
#include "foundation/catalogue/PrefabIndex.h"
#include "foundation/catalogue/PrefabsManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Resources.h"
#include "platform/core/Transform.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "robots/ai/AIActionType.h"
#include "robots/ai/AIConditionType.h"
#include "robots/ai/CustomKranixAIAction.h"
#include "robots/ai/CustomKranixAICondition.h"
#include "robots/ai/CustomKranixAIFunction.h"
#include "robots/ai/CustomKranixAILogicStatement.h"
#include "robots/ai/CustomKranixAIState.h"
#include "robots/core/CustomKranix.h"
#include "robots/files/CustomKranixManager.h"
#include "robots/files/CustomKranixRecord.h"
#include "robots/motion/CustomKranixLegComponent.h"
#include "tests/content/MotionRobotKit.h"
#include "tests/robots/core/RobotTestKit.h" // makeGround

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace kx::test {
namespace {

constexpr float STEP = 0.02f;
constexpr float WALK_SECONDS = 4.0f; // the run stays well inside the ground
constexpr float SETTLE_SECONDS = 1.5f;
constexpr float STILL_SECONDS = 2.0f;
// Standing, the round feet rock a little on their drives and the robot creeps a few centimetres a
// second; walking it makes metres a second.
constexpr float STILL_DRIFT = 0.15f;
// Upright: the body's up axis within this of the world's.
constexpr float MAX_TILT_DEGREES = 25.0f;
constexpr int32_t DOWN_FACE = 1; // the base's docking space under its body
constexpr float DROP = 0.05f;    // the feet start just above the ground

// Runs a robot motion for the first seconds of the battle, then stops for good.
std::shared_ptr<CustomKranixAIFunction> walkThenStop(int motion, float seconds) {
    using aitest::act;
    using aitest::cond;
    using motion_kit::GREATER;
    using motion_kit::LESS;
    auto function = std::make_shared<CustomKranixAIFunction>();
    function->states = {std::make_shared<CustomKranixAIState>(), std::make_shared<CustomKranixAIState>()};
    aitest::addStatement(*function, 0, {cond(AIConditionType::TIME_IN_STATE, {LESS}, {seconds})},
                         {act(AIActionType::RUN_MOTION, {motion})});
    aitest::addStatement(*function, 0, {cond(AIConditionType::TIME_IN_STATE, {GREATER}, {seconds})},
                         {act(AIActionType::GO_TO_STATE, {1})});
    return function;
}

// The walker sample rebuilt on flat ground, its program replaced by one that walks and stops.
class LegWalkTest : public ::testing::Test {
protected:
    void SetUp() override {
        Bot::clearRepo();
        registerContent();
        makeGround();
    }

    // Where the robot's main body is after it walked with motion for the seconds, then stood.
    struct Run {
        Vector3 start;
        Vector3 stopped; // when the AI stopped it and the legs settled
        Vector3 end;     // after standing still a while longer
        float worstTilt = 0.0f;
        int legs = 0;
    };

    // With legRow, every leg of the sample is that leg instead, and the robot stands as high.
    Run walk(int motion, float seconds, int legRow = 0) {
        std::shared_ptr<CustomKranixRecord> record = motion_kit::sampleRobot("Walker.json");
        if (!record)
            return {};
        record->aiFunctions.at(0) = walkThenStop(motion, seconds);
        float height = record->heightOffset;
        if (legRow != 0) {
            if (PartRecords* legs = record->children.find(DOWN_FACE))
                for (const auto& leg : *legs)
                    leg->prefabIndex = legRow;
            height = legLength(legRow) + DROP;
        }
        record->setPos({0.0f, height, 0.0f});
        GameObject* object = CustomKranixManager::createCustomKranix(record);
        if (object == nullptr) {
            ADD_FAILURE() << "not rebuilt";
            return {};
        }
        robot = object->getComponent<CustomKranix>();
        Run run;
        run.legs = static_cast<int>(robot->getLimbComponents().size());
        engine.runFrame(STEP);
        robot->activateForBattleImmediate();
        run.start = position();
        runFor(seconds + SETTLE_SECONDS, run);
        run.stopped = position();
        runFor(STILL_SECONDS, run);
        run.end = position();
        return run;
    }

    // From the face the leg hangs on to the bottom of its foot.
    static float legLength(int row) {
        PrefabsManager::buildTables();
        const GameObject* leg = Resources::load(PrefabsManager::prefabNames().at(row));
        if (leg == nullptr)
            return 0.0f;
        const auto* limb = leg->getComponent<CustomKranixLimbComponent>();
        const Transform& foot = limb->rgBodies.back()->transform();
        return -foot.localPosition().y + foot.gameObject().getComponent<CapsuleCollider>()->height() * 0.5f;
    }

    Vector3 position() const { return robot->mainRgBody->transform().position(); }

    void runFor(float seconds, Run& run) {
        for (float t = 0.0f; t < seconds - STEP / 2.0f; t += STEP) {
            engine.runFrame(STEP);
            const Vector3 up = robot->mainRgBody->transform().up();
            run.worstTilt = std::max(run.worstTilt, Vector3::angle(up, Vector3::up()));
        }
    }

    Engine engine;
    CustomKranix* robot = nullptr;
};

TEST_F(LegWalkTest, TheWalkerWalksForwardAtEachSpeedLevelAndStandsWhenItsAIStops) {
    struct Level {
        int motion;
        float minSpeed; // metres a second along its forward
    };
    // Motion 1 walks, motion 2 runs: a faster cycle and a longer stride.
    const Level levels[] = {{.motion = 1, .minSpeed = 0.3f}, {.motion = 2, .minSpeed = 0.5f}};
    float slower = 0.0f;
    for (const Level& level : levels) {
        SCOPED_TRACE(level.motion);
        const Run run = walk(level.motion, WALK_SECONDS);
        ASSERT_EQ(run.legs, 4);
        const Vector3 moved = run.stopped - run.start;
        const float speed = moved.z / (WALK_SECONDS + SETTLE_SECONDS);
        EXPECT_GT(speed, level.minSpeed) << moved.toString();
        EXPECT_LT(std::abs(moved.x), 0.5f * moved.z) << "it walks straight";
        EXPECT_GT(speed, slower) << "each level is faster";
        slower = speed;
        EXPECT_LT(Vector3::distance(run.end, run.stopped), STILL_DRIFT) << "it stands still once stopped";
        EXPECT_LT(run.worstTilt, MAX_TILT_DEGREES);
        EXPECT_GT(run.end.y, 0.8f) << "on its legs, not on its belly";
        Object::destroy(robot->gameObject());
        engine.runFrame(STEP);
    }
}

// Every leg of the catalogue carries the sample's body: it stands, and it walks it forward.
TEST_F(LegWalkTest, EveryLegDesignStandsTheWalkerUpAndWalksItForward) {
    const int rows[] = {PrefabIndex::LEGS_LEG1,
                        PrefabIndex::LEGS_LEG2,
                        PrefabIndex::LEGS_LEG3,
                        PrefabIndex::LEGS_LEG4,
                        PrefabIndex::LEGS_LEG5,
                        PrefabIndex::LEGS_LEG6,
                        PrefabIndex::LEGS_LEG6_OLD_STILL_USED_DONT_DELETE,
                        PrefabIndex::LEGS_LEG7};
    constexpr float STRIDE_SECONDS = 3.0f;
    for (int row : rows) {
        SCOPED_TRACE(row);
        const Run run = walk(1, STRIDE_SECONDS, row);
        EXPECT_GT(run.stopped.z - run.start.z, 1.0f) << (run.stopped - run.start).toString();
        EXPECT_LT(run.worstTilt, MAX_TILT_DEGREES);
        EXPECT_GT(run.end.y, legLength(row) * 0.8f) << "on its legs, not on its belly";
        Object::destroy(robot->gameObject());
        engine.runFrame(STEP);
    }
}

TEST_F(LegWalkTest, AWalkerWhoseAINeverMovesItStandsOnItsLegs) {
    const Run run = walk(1, 0.0f);
    EXPECT_LT(Vector3::distance(run.end, run.start), STILL_DRIFT);
    EXPECT_LT(run.worstTilt, MAX_TILT_DEGREES);
    EXPECT_GT(run.end.y, 0.8f);
}

} // namespace
} // namespace kx::test
