/*
 * Tests how a leg turns its four action flags into animator states: which state plays, from what
 * offset and at what speed, and what happens on idling, on death and with two actions at once. The
 * fixture puts a leg and an animator with five states on one object; a test sets the flags through
 * frameWith, which runs one frame, and then compares the leg's currentAnim with what the animator
 * really plays. The remaining tests cover the link from footstep to robot and the action names
 * looked up from text ids.
 */
#include "robots/motion/CustomKranixLegComponent.h"

#include "foundation/text/TextRepo.h"
#include "platform/animation/Animator.h"
#include "tests/robots/core/RobotTestKit.h"
#include "tests/robots/motion/MotionTestScene.h"
#include "units/motion/Footstep.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

namespace kx::test {
namespace {

constexpr float STATE_LENGTH = 2.0f; // long enough that no state loops within a test
// All differ from one another and from the idle speed of 1, so a value taken from the wrong slot
// shows up.
constexpr float SPEED1 = 1.5f, SPEED2 = 0.5f, SPEED3 = 2.0f, SPEED4 = 3.0f;
// Fractions of a state's length, not seconds: 0.1 of a state of 2 seconds starts it 0.2 seconds
// in.
constexpr float OFFSET1 = 0.1f, OFFSET2 = 0.2f, OFFSET3 = 0.3f, OFFSET4 = 0.4f;

// A controller of one layer with the leg's idle and action states, each a looping pause.
AnimatorControllerRef legController() {
    // The state names must match those given to the leg in the fixture, as the leg finds its
    // states by name.
    auto controller = std::make_shared<AnimatorController>();
    AnimatorLayer layer;
    for (const char* name : {"Stand", "Walk", "Run", "Kick", "Crouch"}) {
        AnimatorState pause;
        pause.name = name;
        pause.length = STATE_LENGTH;
        pause.loop = true;
        layer.states.push_back(pause);
    }
    controller->layers.push_back(std::move(layer));
    return controller;
}

class LegTest : public MotionSceneFixture {
protected:
    LegTest() {
        GameObject& partObject = GameObject::create("leg");
        rig = &partObject.addComponent<Animator>();
        rig->controller = legController();
        leg = &partObject.addComponent<CustomKranixLegComponent>();
        leg->animator = Handle<Animator>(*rig);
        leg->animationIdle = "Stand";
        leg->animation1 = "Walk";
        leg->animation2 = "Run";
        leg->animation3 = "Kick";
        leg->animation4 = "Crouch";
        leg->speed1 = SPEED1, leg->speed2 = SPEED2, leg->speed3 = SPEED3, leg->speed4 = SPEED4;
        leg->offset1 = OFFSET1, leg->offset2 = OFFSET2, leg->offset3 = OFFSET3, leg->offset4 = OFFSET4;
        // Runs a frame once names, speeds and offsets are in place, so a test starts from a leg
        // that has already been through its first frame.
        frame();
    }

    // One frame with the given actions on, as the robot sets them every tick.
    void frameWith(const std::array<bool, 4>& on) {
        setStates(*leg, on);
        frame();
    }

    Animator* rig = nullptr;
    CustomKranixLegComponent* leg = nullptr;
};

TEST_F(LegTest, EachActionStartsItsStateFromItsOffsetAtItsSpeed) {
    struct Case {
        std::array<bool, 4> on;
        const char* state;
        float speed;
        float offset;
    };
    const Case cases[] = {
        {.on = {true, false, false, false}, .state = "Walk", .speed = SPEED1, .offset = OFFSET1},
        {.on = {false, true, false, false}, .state = "Run", .speed = SPEED2, .offset = OFFSET2},
        {.on = {false, false, true, false}, .state = "Kick", .speed = SPEED3, .offset = OFFSET3},
        {.on = {false, false, false, true}, .state = "Crouch", .speed = SPEED4, .offset = OFFSET4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        // An idle frame between cases, so that each action starts from the idle state and not from
        // the action before it.
        frameWith({});
        frameWith(c.on);
        EXPECT_EQ(leg->currentAnim, c.state);
        EXPECT_TRUE(rig->isCurrentState(c.state));
        EXPECT_TRUE(rig->isInTransition()) << "a cross-fade, not a cut";
        EXPECT_EQ(rig->speed, c.speed);
        // The frame that starts the state also advances it by one step. For Walk that is 0.1 plus
        // STEP * 1.5 / 2, or 0.1 plus 0.75 of a step.
        EXPECT_NEAR(rig->currentNormalizedTime(), c.offset + STEP * c.speed / STATE_LENGTH, 1e-4f);
    }
}

TEST_F(LegTest, AnActionHeldFrameAfterFrameStartsOnceAndKeepsItsSpeed) {
    // Counts the frame before the loop too, which is why the loop starts at 1: one start and 19
    // frames of holding make 20 steps of play. As the time must match SPEED2 throughout, the leg
    // has to put its speed back before the animator advances, or the 9 would carry the state too
    // far.
    constexpr int FRAMES = 20;
    frameWith({false, true, false, false});
    for (int i = 1; i < FRAMES; ++i) {
        rig->speed = 9.0f; // whatever else set it, the action sets its own again
        frameWith({false, true, false, false});
        EXPECT_EQ(rig->speed, SPEED2);
    }
    // Restarted every frame it would stand at its offset; it has run on instead.
    EXPECT_NEAR(rig->currentNormalizedTime(), OFFSET2 + FRAMES * STEP * SPEED2 / STATE_LENGTH, 1e-3f);
}

// Both actions want their own state, and each finds the other's name in currentAnim, so neither
// counts as already playing. Walk starts, Kick replaces it, and the same happens again on the next
// frame.
TEST_F(LegTest, TwoActionsInOneFrameRestartBothEveryFrameAndEndOnTheLater) {
    for (int i = 0; i < 5; ++i) {
        frameWith({true, false, true, false});
        EXPECT_EQ(leg->currentAnim, "Kick");
        EXPECT_TRUE(rig->isCurrentState("Kick"));
        EXPECT_EQ(rig->speed, SPEED3);
        // The same value on each of the five frames, 0.3 plus one step, shows that the state never
        // gets further than its first step.
        EXPECT_NEAR(rig->currentNormalizedTime(), OFFSET3 + STEP * SPEED3 / STATE_LENGTH, 1e-4f);
    }
}

TEST_F(LegTest, BackToIdleCrossFadesToTheIdleStateFromItsStartAtSpeedOne) {
    frameWith({true, false, false, false});
    frameWith({true, false, false, false});
    frameWith({});
    EXPECT_EQ(leg->currentAnim, "Stand");
    EXPECT_TRUE(rig->isCurrentState("Stand"));
    EXPECT_TRUE(rig->isInTransition());
    // The idle state doesn't inherit the action's 1.5; left alone, the animator would go on at
    // that speed.
    EXPECT_EQ(rig->speed, 1.0f);
    EXPECT_NEAR(rig->currentNormalizedTime(), STEP / STATE_LENGTH, 1e-4f);
}

TEST_F(LegTest, WithoutAnIdleStateIdlingKeepsTheLastActionsStateAndSpeed) {
    leg->animationIdle = "";
    frameWith({false, false, false, true});
    // Taken before the idle frames, so that the final check tells a state that runs on from one
    // that has stopped.
    const float before = rig->currentNormalizedTime();
    for (int i = 0; i < 5; ++i)
        frameWith({});
    EXPECT_EQ(leg->currentAnim, "Crouch");
    EXPECT_TRUE(rig->isCurrentState("Crouch"));
    EXPECT_EQ(rig->speed, SPEED4);
    EXPECT_GT(rig->currentNormalizedTime(), before);
}

TEST_F(LegTest, ADeadLegPlaysNothingMore) {
    frameWith({true, false, false, false});
    leg->kill();
    frameWith({false, true, false, false});
    frameWith({});
    EXPECT_EQ(leg->currentAnim, "Walk");
    EXPECT_EQ(rig->speed, SPEED1);
}

TEST_F(LegTest, AFootstepLearnsItsRobotAndALegWithoutOneSkipsIt) {
    CustomKranix& robot = makeRobot<IdleRobot<CustomKranix>>();
    // No footstep is linked yet, so this first init only has to get through; the second one, with
    // the link set, does the binding.
    leg->init(&robot);
    auto& foot = GameObject::create("foot").addComponent<Footstep>();
    leg->footStep = Handle<Footstep>(foot);
    leg->init(&robot);
    EXPECT_EQ(foot.unit.get(), &robot);
}

// The editor names the actions in the player's language from the leg's text ids.
class LegLabelTest : public LegTest {
protected:
    void SetUp() override {
        // An entry is an id followed by its texts, parted by three bars, one entry to a line. The
        // test expects the first text.
        TextRepo::loadFromText("901|||Stride|||Schritt\n902|||Dash|||Sprint\n903|||Stomp|||Stampfen\n"
                               "904|||Duck|||Ducken\n");
    }
    // The text repository is shared by the whole process, so entries left in it would reach later
    // tests.
    void TearDown() override { TextRepo::resetForTests(); }
};

TEST_F(LegLabelTest, TheFourActionsAreNamedByTheirTextIds) {
    // The ids differ from slot to slot, so a getter that reads a neighbour's label returns the
    // wrong word.
    leg->anim1Label = 901, leg->anim2Label = 902, leg->anim3Label = 903, leg->anim4Label = 904;
    EXPECT_EQ((std::array{leg->getMotion1Name(), leg->getMotion2Name(), leg->getMotion3Name(),
                          leg->getMotion4Name()}),
              (std::array<std::string, 4>{"Stride", "Dash", "Stomp", "Duck"}));
}

} // namespace
} // namespace kx::test
