/*
 * Checks how an animator steps through its states and writes the sampled curves to a tree of
 * objects. Small builders turn keyframes into clips, clips into states and states into a
 * controller with one layer; a test gives that to an animator, steps the engine and reads the pose
 * back from the objects. Most clips last one second, so seconds and normalised time have the same
 * numbers. The tests cover state ends, jumps, fades, triggers, enabling, destruction and copying.
 * An engine is created first in each test because objects and animators are made and stepped
 * within it.
 */
#include "platform/animation/Animator.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kx {
namespace {

using Keys = std::vector<AnimationClip::Keyframe>;

// Each curve names an object by its path below the animator's object, with an empty path for that
// object itself, then a property and its keys.
AnimationClipRef clip(float length, std::vector<AnimationClip::Curve> curves) {
    auto c = std::make_shared<AnimationClip>(length);
    for (auto& curve : curves)
        c->addCurve(curve.path, curve.property, curve.keys);
    return c;
}

// A null clip is allowed and gives a state that moves nothing, which the trigger test uses. An
// empty `next` names no following state.
AnimatorState state(std::string name, AnimationClipRef c, bool loop = false, std::string next = {}) {
    AnimatorState s;
    s.name = std::move(name);
    s.clip = std::move(c);
    s.loop = loop;
    s.nextState = std::move(next);
    return s;
}

// Puts the states in a single layer, number 0, starting in the first of them. Transitions in
// `anyState` can be taken whichever state is current.
AnimatorControllerRef controller(std::vector<AnimatorState> states,
                                 std::vector<AnimatorTransition> anyState = {}) {
    auto c = std::make_shared<AnimatorController>();
    c->layers.push_back({"Base", std::move(states), "", std::move(anyState)});
    return c;
}

// A turret whose dome rises 2 m over a second and then stays open.
AnimatorControllerRef domeController() {
    // DomeOpened has one key at 2, so it holds the height that DomeOpen ends on and the change of
    // state causes no jump.
    return controller(
        {state("DomeOpen", clip(1.0f, {{"Dome", "localPosition.y", {{0, 0}, {1, 2}}}}), false, "DomeOpened"),
         state("DomeOpened", clip(1.0f, {{"Dome", "localPosition.y", {{0, 2}}}}), true)});
}

// Holds references to objects that live in the engine, so it must not be used once they are
// destroyed.
struct Turret {
    GameObject& root;
    GameObject& dome;
    Animator& animator;
};

// The child has to be called "Dome" because the clips find it by that path.
Turret makeTurret(AnimatorControllerRef c) {
    GameObject& root = GameObject::create("Turret");
    GameObject& dome = GameObject::create("Dome", root);
    Animator& animator = root.addComponent<Animator>();
    animator.controller = std::move(c);
    return {root, dome, animator};
}

float domeHeight(const Turret& t) {
    return t.dome.transform().localPosition().y;
}

// Takes "alpha" the way an interface widget does.
class Fader : public Component {
public:
    float alpha = 1.0f;
    // Returning false tells the caller that this component does not have the property; other names
    // leave `alpha` as it was.
    bool setAnimatedValue(std::string_view property, float value) override {
        if (property != "alpha")
            return false;
        alpha = value;
        return true;
    }
};

TEST(AnimatorTest, NonLoopingStateEndsIntoItsNextStateAndLoopingOneNeverEnds) {
    Engine engine;
    Turret t = makeTurret(domeController());
    EXPECT_TRUE(t.animator.isCurrentState("DomeOpen"));

    engine.run(0.5f, 0.1f);
    EXPECT_TRUE(t.animator.isCurrentState("DomeOpen"));
    // Half of the one-second rise of 2 m.
    EXPECT_NEAR(domeHeight(t), 1.0f, 1e-4f);

    engine.run(0.7f, 0.1f); // 1.2 s in: the 0.2 s past the end carry into the next state
    EXPECT_EQ(t.animator.currentStateName(), "DomeOpened");
    EXPECT_NEAR(t.animator.currentNormalizedTime(), 0.2f, 1e-4f);
    EXPECT_FLOAT_EQ(domeHeight(t), 2.0f);

    engine.run(5.0f, 0.1f);
    EXPECT_TRUE(t.animator.isCurrentState("DomeOpened"));
    // Normalised time of a looping state keeps counting instead of wrapping: 0.2 + 5.0 gives about
    // 5.2.
    EXPECT_GT(t.animator.currentNormalizedTime(), 5.0f);
}

TEST(AnimatorTest, CurvesDriveChildPositionRotationAndActiveFlag) {
    Engine engine;
    GameObject& robot = GameObject::create("Robot");
    GameObject& arm = GameObject::create("Arm", robot);
    GameObject& fist = GameObject::create("Fist", arm);
    // The fist starts inactive, so the curve has to reach an object that is switched off in order
    // to switch it on.
    fist.setActive(false);
    arm.transform().setLocalEulerAngles({30, 0, 0}); // pitch is not keyed: it stays
    auto punch = clip(1.0f, {{"Arm", "localPosition.z", {{0, 0}, {1, 1}}},
                             {"Arm", "localEulerAngles.y", {{0, 0}, {1, 90}}},
                             {"Arm/Fist", "active", {{0, 0}, {0.4f, 1}, {0.8f, 0}}}});
    Animator& animator = robot.addComponent<Animator>();
    animator.controller = controller({state("ArmsFirePunch", punch)});

    engine.run(0.3f, 0.1f);
    // The flag steps from key to key and is not interpolated. At 0.3 s a straight line from 0 to 1
    // would already be at 0.75, yet the fist is still off until the key at 0.4 s.
    EXPECT_FALSE(fist.activeSelf());
    engine.run(0.2f, 0.1f);
    EXPECT_TRUE(fist.activeSelf());
    EXPECT_NEAR(arm.transform().localPosition().z, 0.5f, 1e-4f);
    // Halfway, yaw is 45 of 90 degrees and pitch keeps its 30. Comparing rotations by angle avoids
    // depending on which Euler angles describe them.
    EXPECT_LT(Quaternion::angle(arm.transform().localRotation(), Quaternion::euler(30, 45, 0)), 0.05f);
    // 0.9 s in, past the key at 0.8 s that switches the fist off again.
    engine.run(0.4f, 0.1f);
    EXPECT_FALSE(fist.activeSelf());
    EXPECT_FALSE(animator.isInTransition());
}

TEST(AnimatorTest, PlayJumpsToNormalisedTimeAtOnce) {
    Engine engine;
    Turret t = makeTurret(domeController());
    t.animator.play("DomeOpen", 0, 0.5f);
    // No frame has run since play(), so the pose must be applied within the call: half of 2 m.
    EXPECT_NEAR(domeHeight(t), 1.0f, 1e-5f);
    EXPECT_NEAR(t.animator.currentNormalizedTime(), 0.5f, 1e-5f);
    engine.runFrame(0.1f);
    EXPECT_NEAR(t.animator.currentNormalizedTime(), 0.6f, 1e-4f);
    EXPECT_NEAR(domeHeight(t), 1.2f, 1e-4f);
}

TEST(AnimatorTest, CrossFadeBlendsFromTheSnapshotAndSwitchesValuesAtTheMiddle) {
    Engine engine;
    GameObject& root = GameObject::create("Mech");
    GameObject& head = GameObject::create("Head", root);
    GameObject& lamp = GameObject::create("Lamp", root);
    lamp.setActive(false);
    auto idle = clip(1.0f, {{"Head", "localPosition.x", {{0, 0}}}, {"Head", "localEulerAngles.y", {{0, 0}}}});
    auto alert = clip(1.0f, {{"Head", "localPosition.x", {{0, 10}}},
                             {"Head", "localEulerAngles.y", {{0, 90}}},
                             {"Lamp", "active", {{0, 1}}}});
    Animator& animator = root.addComponent<Animator>();
    animator.controller = controller({state("Idle", idle, true), state("Alert", alert, true)});
    engine.runFrame(0.1f);

    animator.crossFade("Alert", 0.5f); // half of Alert's second
    EXPECT_TRUE(animator.isCurrentState("Alert"));
    EXPECT_TRUE(animator.isInTransition());
    animator.crossFade("Alert", 0.5f); // asking again mid-fade does not restart it

    // 0.2 s of a 0.5 s fade is a weight of 0.4, below the middle, so the lamp keeps its old value.
    engine.run(0.2f, 0.05f);
    EXPECT_FALSE(lamp.activeSelf());
    // Now 0.25 of 0.5 s, exactly the middle: position is 5 of 10, rotation 45 of 90 degrees, and
    // the lamp switches. Frames of 0.05 s are used to land on this point.
    engine.run(0.05f, 0.05f);
    EXPECT_NEAR(head.transform().localPosition().x, 5.0f, 1e-3f);
    EXPECT_NEAR(Quaternion::angle(head.transform().localRotation(), Quaternion::identity()), 45.0f, 0.1f);
    EXPECT_TRUE(lamp.activeSelf());

    // 0.55 s since the fade began, so it is over and Alert's values apply in full.
    engine.run(0.3f, 0.05f);
    EXPECT_FALSE(animator.isInTransition());
    EXPECT_FLOAT_EQ(head.transform().localPosition().x, 10.0f);
}

TEST(AnimatorTest, UnknownStateWarnsAndChangesNothing) {
    Engine engine;
    Turret t = makeTurret(domeController());
    engine.run(0.3f, 0.1f);
    const float before = t.animator.currentNormalizedTime();
    // Captured from here so that the count covers the three calls below and nothing earlier.
    LogCapture log;
    t.animator.play("DomeClose");
    t.animator.crossFade("DomeClose", 0.2f);
    // The state exists, but the controller has just one layer, so layer 3 is refused with a
    // warning as well.
    t.animator.play("DomeOpened", 3);
    EXPECT_EQ(log.count(LogLevel::Warning), 3);
    EXPECT_TRUE(log.contains("DomeClose"));
    EXPECT_TRUE(t.animator.isCurrentState("DomeOpen"));
    EXPECT_FALSE(t.animator.isInTransition());
    EXPECT_FLOAT_EQ(t.animator.currentNormalizedTime(), before);
    EXPECT_FALSE(t.animator.hasState("DomeClose"));
    EXPECT_TRUE(t.animator.hasState("DomeOpened"));
}

TEST(AnimatorTest, NamedValuesReachComponentsOfTheTarget) {
    Engine engine;
    GameObject& panel = GameObject::create("Panel");
    Fader& fader = panel.addComponent<Fader>();
    Animator& animator = panel.addComponent<Animator>();
    // A property that is not part of the transform or the active flag is offered to the object's
    // components by name.
    animator.controller = controller({state("FadeIn", clip(1.0f, {{"", "alpha", {{0, 0}, {1, 1}}}}))});
    engine.run(0.5f, 0.1f);
    EXPECT_NEAR(fader.alpha, 0.5f, 1e-4f);
}

TEST(AnimatorTest, SpeedScalesTimeAndTimeScaleZeroFreezes) {
    Engine engine;
    Turret fast = makeTurret(domeController());
    Turret frozen = makeTurret(domeController());
    fast.animator.speed = 2.0f;
    engine.run(0.6f, 0.1f);
    // At double speed, 0.6 s of game time is 1.2 s of animation: the one-second rise plus 0.2 s of
    // the next state.
    EXPECT_TRUE(fast.animator.isCurrentState("DomeOpened"));
    EXPECT_NEAR(fast.animator.currentNormalizedTime(), 0.2f, 1e-4f);

    // A quarter of the rise is 0.5 m, applied at once, and must survive a full second of frames
    // with time stopped.
    frozen.animator.play("DomeOpen", 0, 0.25f);
    Time::setTimeScale(0.0f);
    engine.run(1.0f, 0.1f);
    EXPECT_FLOAT_EQ(frozen.animator.currentNormalizedTime(), 0.25f);
    EXPECT_NEAR(domeHeight(frozen), 0.5f, 1e-5f);
    Time::setTimeScale(1.0f);
    engine.runFrame(0.1f);
    EXPECT_NEAR(frozen.animator.currentNormalizedTime(), 0.35f, 1e-4f);
}

TEST(AnimatorTest, TriggersWaitUntilATransitionTakesThem) {
    Engine engine;
    GameObject& button = GameObject::create("Button");
    Animator& animator = button.addComponent<Animator>();
    AnimatorState highlighted = state("Highlighted", nullptr, true);
    highlighted.transitions.push_back({"Pressed", "Pressed"});
    // The transitions are filled in before this line because the state is copied into the
    // controller.
    animator.controller =
        controller({state("Normal", nullptr, true), highlighted, state("Pressed", nullptr, true)},
                   {{"Normal", "Normal"}, {"Highlighted", "Highlighted"}});

    animator.setTrigger("Pressed"); // only Highlighted leaves on it
    engine.runFrame(0.1f);
    EXPECT_TRUE(animator.isCurrentState("Normal"));
    EXPECT_TRUE(animator.isTriggerSet("Pressed"));

    // The any-state transition leads to the state already current. The time of 0.2 after two
    // frames shows that it was not restarted.
    animator.setTrigger("Normal"); // already normal: used up, nothing restarts
    engine.runFrame(0.1f);
    EXPECT_FALSE(animator.isTriggerSet("Normal"));
    EXPECT_NEAR(animator.currentNormalizedTime(), 0.2f, 1e-4f);

    animator.setTrigger("Highlighted");
    engine.runFrame(0.1f);
    EXPECT_TRUE(animator.isCurrentState("Highlighted"));
    // "Pressed" has been waiting since the start. It is taken a frame after Highlighted is
    // entered, since one frame does not chain two transitions here.
    engine.runFrame(0.1f);
    EXPECT_TRUE(animator.isCurrentState("Pressed"));
    EXPECT_FALSE(animator.isTriggerSet("Pressed"));

    animator.setTrigger("Normal");
    // Withdrawn before a frame could act on it, so the any-state transition to Normal never fires.
    animator.resetTrigger("Normal");
    engine.runFrame(0.1f);
    EXPECT_TRUE(animator.isCurrentState("Pressed"));
}

TEST(AnimatorTest, DisabledHoldsReenabledRestartsAndDestroyedLeavesThePose) {
    Engine engine;
    Turret t = makeTurret(domeController());
    engine.run(0.5f, 0.1f);
    t.animator.setEnabled(false);
    engine.run(0.5f, 0.1f);
    EXPECT_NEAR(t.animator.currentNormalizedTime(), 0.5f, 1e-4f);
    EXPECT_NEAR(domeHeight(t), 1.0f, 1e-4f);

    // Enabling restarts the first state at once, without waiting for a frame, so 0.3 s later the
    // dome is at 0.6 m rather than going on from 1.0.
    t.animator.setEnabled(true);
    EXPECT_FLOAT_EQ(t.animator.currentNormalizedTime(), 0.0f);
    engine.run(0.3f, 0.1f);
    EXPECT_NEAR(domeHeight(t), 0.6f, 1e-4f);

    Object::destroy(t.animator); // still steps the frame it goes in
    engine.runFrame(0.1f);
    // The last step took the animation from 0.3 to 0.4 s, or 0.8 m, and nothing puts the dome back
    // afterwards.
    EXPECT_NEAR(domeHeight(t), 0.8f, 1e-4f);
    engine.run(0.5f, 0.1f);
    EXPECT_NEAR(domeHeight(t), 0.8f, 1e-4f);
    EXPECT_EQ(engine.system<AnimationSystem>().animatorCount(), 0u);
}

TEST(AnimatorTest, CopiedTemplateAnimatesItsOwnTree) {
    Engine engine;
    // The template is owned here and not by the scene. It is declared after the engine, so it is
    // destroyed before it.
    std::unique_ptr<GameObject> templ = GameObject::createDormant("Turret");
    GameObject& templDome = GameObject::create("Dome", *templ);
    templ->addComponent<Animator>().controller = domeController();

    GameObject& copy = Object::instantiate(*templ);
    engine.run(0.5f, 0.1f);
    // Just the copy counts; the dormant template's animator is not stepped.
    EXPECT_EQ(engine.system<AnimationSystem>().animatorCount(), 1u);
    EXPECT_NEAR(copy.transform().find("Dome")->localPosition().y, 1.0f, 1e-4f);
    // The copy must look up "Dome" in its own tree; if it kept the template's target, this height
    // would change.
    EXPECT_FLOAT_EQ(templDome.transform().localPosition().y, 0.0f);
    EXPECT_TRUE(copy.getComponent<Animator>()->isCurrentState("DomeOpen"));
}

} // namespace
} // namespace kx
