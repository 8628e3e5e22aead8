/*
 * Checks what a motion part does for its derived kinds: running the right operations for the
 * action flags, handling links to the robot's motions, and calling the kind's own hooks from init
 * and copyProps. A recording part overrides those hooks and writes down what was called, so a test
 * sets the flags, clears the records, runs one frame and compares. The records grow with each
 * frame, which is why they are cleared right before the frame that counts.
 */
#include "robots/motion/CustomKranixMotionComponent.h"

#include "platform/core/GameObject.h"
#include "robots/parts/CustomKranixBodyComponent.h"
#include "tests/robots/core/RobotTestKit.h"
#include "tests/robots/motion/MotionTestScene.h"
#include "units/core/BotDamageTaker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kx::test {
namespace {

// Writes down which of its operations ran, per frame and per physics step.
class RecordingPart : public CustomKranixMotionComponent {
public:
    std::vector<std::string> frames, steps;
    Bot* initBot = nullptr;
    // The bots the hit markers held at the moment initExtra ran. Looking at the markers after
    // init() would not show whether they were bound before or after that hook.
    std::vector<Bot*> takerBotsAtInit;
    // Stays null unless the copy hook runs, so it also serves to show that the hook was not
    // called.
    CustomKranixMotionComponent* copiedFrom = nullptr;

    void startExtra() override {}

protected:
    void initExtra(Bot* bot) override {
        initBot = bot;
        for (const Handle<BotDamageTaker>& taker : damageTakers)
            takerBotsAtInit.push_back(taker->bot.get());
    }
    void copyPropsExtra(CustomKranixMotionComponent& other) override { copiedFrom = &other; }
    void idleExecute() override { frames.push_back("idle"); }
    void action1Execute() override { frames.push_back("1"); }
    void action2Execute() override { frames.push_back("2"); }
    void action3Execute() override { frames.push_back("3"); }
    void action4Execute() override { frames.push_back("4"); }
    void idleExecutePhysics() override { steps.push_back("idle"); }
    void action1ExecutePhysics() override { steps.push_back("1"); }
    void action2ExecutePhysics() override { steps.push_back("2"); }
    void action3ExecutePhysics() override { steps.push_back("3"); }
    void action4ExecutePhysics() override { steps.push_back("4"); }
};

class MotionDispatchTest : public MotionSceneFixture {
protected:
    RecordingPart& part = GameObject::create("part").addComponent<RecordingPart>();
};

struct DispatchCase {
    const char* name;
    // Index 0 stands for action 1 and index 3 for action 4, so the third flag alone gives the run
    // "3".
    std::array<bool, 4> states;
    bool alive;
    std::vector<std::string> runs; // the same list per frame and per step
};

TEST_F(MotionDispatchTest, IdleWhenNoActionIsOnElseEveryActiveActionInOrder) {
    const DispatchCase cases[] = {
        {.name = "none on", .states = {}, .alive = true, .runs = {"idle"}},
        {.name = "one", .states = {false, false, true, false}, .alive = true, .runs = {"3"}},
        {.name = "two", .states = {true, false, false, true}, .alive = true, .runs = {"1", "4"}},
        {.name = "all four", .states = {true, true, true, true}, .alive = true, .runs = {"1", "2", "3", "4"}},
        {.name = "dead, none on", .states = {}, .alive = false, .runs = {}},
        {.name = "dead, one on", .states = {false, true, false, false}, .alive = false, .runs = {}},
    };
    frame(); // past the part's start
    for (const DispatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Set for each case, dead or alive, so a case doesn't depend on the one before it. A dead
        // part runs nothing at all, not even its idle operation.
        part.alive = c.alive;
        setStates(part, c.states);
        part.frames.clear();
        part.steps.clear();
        frame();
        EXPECT_EQ(part.frames, c.runs);
        // The lists match exactly, so one frame() here also means one physics step; two steps
        // would record each name twice.
        EXPECT_EQ(part.steps, c.runs);
    }
}

TEST_F(MotionDispatchTest, UnlinkedPartStaysIdleThroughTheRobotsTicks) {
    part.action1 = 0;
    part.action3 = 0;
    // Goes through the motion numbers from first to last, as the robot's ticks would. With links
    // of 0 none of them may leave an action on, so the frame after it records idling alone.
    for (int motion = CustomKranixMotionComponent::FIRST_MOTION;
         motion <= CustomKranixMotionComponent::LAST_MOTION; ++motion)
        part.setActionStates(motion);
    part.frames.clear();
    part.steps.clear();
    frame();
    EXPECT_EQ(part.frames, std::vector<std::string>{"idle"});
    EXPECT_EQ(part.steps, std::vector<std::string>{"idle"});
}

TEST_F(MotionDispatchTest, InitBindsEveryHitMarkerToTheRobotBeforeTheKindsSetUp) {
    Bot& robot = makeRobot<IdleRobot<CustomKranix>>();
    // Two markers, so that binding only the first would be noticed.
    for (const char* name : {"collider a", "collider b"})
        part.damageTakers.emplace_back(
            GameObject::create(name, part.gameObject()).addComponent<BotDamageTaker>());
    part.init(&robot);
    EXPECT_EQ(part.initBot, &robot);
    EXPECT_EQ(part.takerBotsAtInit, (std::vector<Bot*>{&robot, &robot}));
}

TEST_F(MotionDispatchTest, CopyPropsTakesTheLinksOfAMotionPartOnly) {
    RecordingPart& twin = GameObject::create("twin").addComponent<RecordingPart>();
    twin.action1 = 3;
    twin.action2 = 0;
    // Taken over as it stands, like the 0 before it: the copy neither skips nor replaces links
    // that point to no motion.
    twin.action3 = CustomKranixMotionComponent::NO_MOTION;
    twin.action4 = 10;
    part.copyProps(twin);
    EXPECT_EQ((std::array<int, 4>{part.action1, part.action2, part.action3, part.action4}),
              (std::array<int, 4>{3, 0, CustomKranixMotionComponent::NO_MOTION, 10}));
    EXPECT_EQ(part.copiedFrom, &twin);

    auto& block = GameObject::create("block").addComponent<CustomKranixBodyComponent>();
    // Reset because the copy from the twin has set it; otherwise the check below could not tell
    // whether the hook ran again.
    part.copiedFrom = nullptr;
    // A body part is not a motion part, so the links copied from the twin stay and the kind's hook
    // is not reached.
    part.copyProps(block);
    EXPECT_EQ(part.action1, 3);
    EXPECT_EQ(part.copiedFrom, nullptr);
}

} // namespace
} // namespace kx::test
