/*
 * Drives a punching arm part through a small animator controller and checks which state plays,
 * from where and how fast. The fixture builds the arm once per test; each test then switches
 * action states and steps the engine, so the part reacts inside a frame and the checks read the
 * animator afterwards. A punch is left by the controller itself, not by the part. The label tests
 * reuse the same arm but fill the static text repository around each test.
 */
#include "robots/motion/CustomKranixPhysicalPuncherComponent.h"

#include "foundation/text/TextRepo.h"
#include "platform/animation/Animator.h"
#include "tests/robots/motion/MotionTestScene.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

namespace kx::test {
namespace {

constexpr float PUNCH_LENGTH = 0.5f;
constexpr float SPEED1 = 1.0f, SPEED2 = 2.0f, SPEED3 = 1.5f;
// The second offset is not zero, so a punch that ignored its offset would show up as a wrong
// normalized time.
constexpr float OFFSET1 = 0.0f, OFFSET2 = 0.25f;

AnimatorState pause(const char* name, float length, bool loop, const char* next) {
    AnimatorState s;
    s.name = name;
    s.length = length;
    s.loop = loop;
    s.nextState = next;
    return s;
}

// Idle loops; each punch runs once and goes back to idle by itself.
AnimatorControllerRef armController() {
    auto controller = std::make_shared<AnimatorController>();
    AnimatorLayer layer;
    layer.states.push_back(pause("Guard", 1.0f, true, ""));
    // The four punches share one length and differ by name alone, so the tests tell them apart by
    // state name.
    for (const char* name : {"Punch", "Jab", "Hook", "Uppercut"})
        layer.states.push_back(pause(name, PUNCH_LENGTH, false, "Guard"));
    controller->layers.push_back(std::move(layer));
    return controller;
}

class PuncherTest : public MotionSceneFixture {
protected:
    PuncherTest() {
        GameObject& partObject = GameObject::create("arm");
        rig = &partObject.addComponent<Animator>();
        rig->controller = armController();
        puncher = &partObject.addComponent<CustomKranixPhysicalPuncherComponent>();
        puncher->animator = Handle<Animator>(*rig);
        puncher->animationIdle = "Guard";
        puncher->animation1 = "Punch";
        puncher->animation2 = "Jab";
        puncher->animation3 = "Hook";
        puncher->animation4 = "Uppercut";
        puncher->speed1 = SPEED1, puncher->speed2 = SPEED2, puncher->speed3 = SPEED3;
        puncher->offset1 = OFFSET1, puncher->offset2 = OFFSET2;
        // One frame with no action on, so each test begins with the arm already in its guard
        // state.
        frame();
    }

    void frameWith(const std::array<bool, 4>& on) {
        setStates(*puncher, on);
        frame();
    }

    Animator* rig = nullptr;
    CustomKranixPhysicalPuncherComponent* puncher = nullptr;
};

TEST_F(PuncherTest, APunchFromIdlePlaysTheActionsStateFromItsOffsetAtItsSpeed) {
    frameWith({false, true, false, false});
    EXPECT_TRUE(rig->isCurrentState("Jab"));
    EXPECT_FALSE(rig->isInTransition()) << "a punch starts at once";
    EXPECT_EQ(rig->speed, SPEED2);
    // Normalized time counts in punch lengths: 0.25 + 0.02 * 2 / 0.5 = 0.33 after the one step.
    EXPECT_NEAR(rig->currentNormalizedTime(), OFFSET2 + STEP * SPEED2 / PUNCH_LENGTH, 1e-4f);
}

TEST_F(PuncherTest, APunchUnderWayIsNeitherRestartedNorCutOff) {
    frameWith({true, false, false, false});
    float before = rig->currentNormalizedTime();
    // The same punch held, then another one asked for, while the first plays.
    for (const std::array<bool, 4>& on :
         {std::array{true, false, false, false}, std::array{false, false, true, false}}) {
        frameWith(on);
        EXPECT_TRUE(rig->isCurrentState("Punch"));
        EXPECT_GT(rig->currentNormalizedTime(), before);
        before = rig->currentNormalizedTime();
    }
    // It ends by itself and the arm is back on guard; only then does the next punch start.
    setStates(*puncher, {});
    // Half a second is a full punch at speed 1, and the punch is already partly played, so it must
    // end within this run.
    runFor(PUNCH_LENGTH);
    EXPECT_TRUE(rig->isCurrentState("Guard"));
    frameWith({false, false, true, false});
    EXPECT_TRUE(rig->isCurrentState("Hook"));
}

TEST_F(PuncherTest, IdlingLeavesTheAnimatorAlone) {
    // Differs from the three speeds the fixture sets, so a preset written while idle would be
    // noticed.
    rig->speed = 3.0f;
    for (int i = 0; i < 3; ++i)
        frameWith({});
    EXPECT_EQ(rig->speed, 3.0f);
    EXPECT_TRUE(rig->isCurrentState("Guard"));
}

TEST_F(PuncherTest, TheActionsSpeedAppliesEvenWhileAnotherPunchPlays) {
    frameWith({true, false, false, false});
    frameWith({false, true, false, false});
    EXPECT_TRUE(rig->isCurrentState("Punch"));
    EXPECT_EQ(rig->speed, SPEED2);
}

class PuncherLabelTest : public PuncherTest {
protected:
    void SetUp() override { TextRepo::loadFromText("911|||Smash\n912|||Poke\n913|||Swing\n914|||Lift\n"); }
    // The repository is static and outlives the fixture, so its texts would otherwise stay for
    // later tests.
    void TearDown() override { TextRepo::resetForTests(); }
};

TEST_F(PuncherLabelTest, TheFourActionsAreNamedByTheirTextIds) {
    puncher->anim1Label = 911, puncher->anim2Label = 912, puncher->anim3Label = 913,
    puncher->anim4Label = 914;
    // The outer parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((std::array{puncher->getMotion1Name(), puncher->getMotion2Name(), puncher->getMotion3Name(),
                          puncher->getMotion4Name()}),
              (std::array<std::string, 4>{"Smash", "Poke", "Swing", "Lift"}));
}

} // namespace
} // namespace kx::test
