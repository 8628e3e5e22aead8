/*
 * Runs a robot's transformation slots frame by frame and checks which joints are told to move and
 * when, which sounds are heard, and when the flags allow the next move. The fixture holds the
 * engine, a robot and its mid-range audio source; tests add recording joints and sound lists, mark
 * the start, call a move and then step the clock. Joints note their own orders, while the stepping
 * loop collects the clips heard. The parameterised tests repeat the same checks for each slot
 * through a table of its named operations, and the others cover timing, death and sounds that
 * cannot be played.
 */
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "robots/core/CustomKranix.h"
#include "robots/files/TransformSound.h"
#include "robots/files/TransformSoundRepo.h"
#include "robots/joints/TransformationJointComponent.h"

#include "tests/robots/core/RobotTestKit.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace kx::test {
namespace {

// Frames of a sixteenth of a second keep the clock exact: 0.5 s is frame 8, 0.75 s frame 12.
constexpr float STEP = 1.0f / 16.0f;

float now() {
    return Time::timeSinceLevelLoad();
}

// A joint that notes when it was told what.
class RecordingJoint : public TransformationJointComponent {
public:
    // The time is the raw clock, so tests subtract start before comparing it with a delay.
    struct Order {
        std::string what;
        float at = 0.0f;
    };
    std::vector<Order> orders;

    void startExtra() override {}
    void copyProps(CustomKranixComponent&) override {}
    void kill() override {}
    void doTransform() override { note("transform"); }
    void doDetransform() override { note("detransform"); }
    void doTransformImmediate() override { note("jump to transformed"); }
    void doDetransformImmediate() override { note("jump to rest"); }

private:
    void note(const char* what) { orders.push_back({.what = what, .at = now()}); }
};

// A robot with every battle hook idle: only the transformations act.
using TransformRobot = IdleRobot<CustomKranix>;

// The first time of each pair is the wait before the joint gets its order, the second is how long
// its movement then takes. With all four at 0 the order comes in the next frame.
struct JointTimes {
    float transformTime = 0.0f;
    float transformAnimTime = 0.0f;
    float detransformTime = 0.0f;
    float detransformAnimTime = 0.0f;
};

class CustomKranixTransformTest : public ::testing::Test {
protected:
    CustomKranixTransformTest() {
        GameObject::create("ears").addComponent<AudioListener>();
        GameObject& root = GameObject::create("robot");
        robot = &root.addComponent<TransformRobot>();
        // Low enough for the hit of 10 in the death test to kill the robot.
        robot->health = 1.0f;
        AudioSource& source = GameObject::create("mid-range", root).addComponent<AudioSource>();
        source.setPlayOnAwake(false);
        robot->midRangeAudioSource = Handle<AudioSource>(source);
        // The first frame is over before a test adds joints or starts a move, so the clock already
        // stands one STEP on.
        engine.runFrame(STEP);
    }

    // A joint of slot n (1 to 5) in the robot's list, with the durations worked out again.
    RecordingJoint& addJoint(int n, const JointTimes& t) {
        auto& joint = GameObject::create("joint", robot->gameObject()).addComponent<RecordingJoint>();
        // Slots are counted from 1 in the tests and in the robot's named operations, but from 0 in
        // the joint and in transformationJoints.
        joint.transformSlot = n - 1;
        joint.transformTime = t.transformTime;
        joint.transformAnimTime = t.transformAnimTime;
        joint.detransformTime = t.detransformTime;
        joint.detransformAnimTime = t.detransformAnimTime;
        robot->transformationJoints(n - 1)->emplace_back(joint);
        // Has to follow the insertion, so that the new joint's times enter the slot's duration.
        robot->calculateTransformationDurations();
        return joint;
    }

    TransformSoundRepo& addRepo(const std::vector<std::string>& clipNames) {
        auto& repo = GameObject::create("sounds").addComponent<TransformSoundRepo>();
        for (const std::string& name : clipNames) {
            // The order of the names matters: the first argument of sound() is an index into this
            // list. The category list gets one entry per clip to stay parallel.
            repo.audioClips.push_back(AudioClip::create(name, 1.0f));
            repo.audioClipCategory.push_back(0);
        }
        return repo;
    }

    static std::shared_ptr<TransformSound> sound(int audioIndex, float time, float volume = 1.0f) {
        auto s = std::make_shared<TransformSound>();
        // init takes the volume before the time, the other way round from this helper's
        // parameters.
        s->init(audioIndex, volume, time);
        return s;
    }

    // Frames until the clock has moved on by seconds since start, noting each clip's first
    // one-shot voice heard on any source.
    void runUntil(float seconds) {
        // The half step absorbs rounding, so the loop stops on the frame nearest the target: for
        // 0.5 s it ends at frame 8, the first at or past 0.46875. The time counts from start and
        // not from the call, so runUntil(1.0f) after runUntil(0.5f) adds 8 frames, and a time
        // already reached adds none.
        while (now() < start + seconds - STEP / 2.0f) {
            engine.runFrame(STEP);
            for (const AudibleVoice& voice : engine.system<AudioSystem>().audible())
                if (voice.oneShot && !heard.count(voice.clip))
                    heard[voice.clip] = {.at = now() - start, .volume = voice.volume, .source = voice.source};
        }
    }

    // Without this call start stays 0 and runUntil counts from the clock's zero.
    void markStart() { start = now(); }

    // Here the time is already relative to start, unlike RecordingJoint::Order::at.
    struct Heard {
        float at = 0.0f;
        float volume = 0.0f;
        Handle<AudioSource> source;
    };

    // Declared first, so it exists before the constructor body creates objects and is destroyed
    // after the handles kept in heard.
    Engine engine;
    TransformRobot* robot = nullptr;
    float start = 0.0f;
    // Keyed by clip name. Tests check count() before they index, since operator[] would insert an
    // empty entry for a clip that was not heard.
    std::map<std::string, Heard> heard;
};

// The named operations of one slot, so each is checked to reach its own slot.
struct SlotOperations {
    int n;
    void (*transform)(CustomKranix&);
    void (*detransform)(CustomKranix&);
    void (*transformWithCheck)(CustomKranix&);
    void (*detransformWithCheck)(CustomKranix&);
    void (*transformImmediate)(CustomKranix&);
    void (*detransformImmediate)(CustomKranix&);
    // Pointers to members, read as robot->*slot.canTransform, so one test body can reach the
    // fields of whichever slot it was given.
    bool CustomKranix::*canTransform;
    bool CustomKranix::*canDetransform;
    SoundList CustomKranix::*transformSounds;
    SoundList CustomKranix::*detransformSounds;
};

// GoogleTest finds this by the argument's namespace and prints "slot 3" on a failure instead of
// the raw bytes of the struct.
void PrintTo(const SlotOperations& slot, std::ostream* os) {
    *os << "slot " << slot.n;
}

// Designated initialisers must keep the order in which the struct declares its fields. Within a
// row each entry has to name the same slot, or a test would drive one slot and check another.
const SlotOperations SLOT_OPERATIONS[] = {
    {.n = 1,
     .transform = [](CustomKranix& r) { r.transform1(); },
     .detransform = [](CustomKranix& r) { r.detransform1(); },
     .transformWithCheck = [](CustomKranix& r) { r.transform1WithCheck(); },
     .detransformWithCheck = [](CustomKranix& r) { r.detransform1WithCheck(); },
     .transformImmediate = [](CustomKranix& r) { r.transform1Immediate(); },
     .detransformImmediate = [](CustomKranix& r) { r.detransform1Immediate(); },
     .canTransform = &CustomKranix::canTransform1,
     .canDetransform = &CustomKranix::canDetransform1,
     .transformSounds = &CustomKranix::transformSounds1,
     .detransformSounds = &CustomKranix::detransformSounds1},
    {.n = 2,
     .transform = [](CustomKranix& r) { r.transform2(); },
     .detransform = [](CustomKranix& r) { r.detransform2(); },
     .transformWithCheck = [](CustomKranix& r) { r.transform2WithCheck(); },
     .detransformWithCheck = [](CustomKranix& r) { r.detransform2WithCheck(); },
     .transformImmediate = [](CustomKranix& r) { r.transform2Immediate(); },
     .detransformImmediate = [](CustomKranix& r) { r.detransform2Immediate(); },
     .canTransform = &CustomKranix::canTransform2,
     .canDetransform = &CustomKranix::canDetransform2,
     .transformSounds = &CustomKranix::transformSounds2,
     .detransformSounds = &CustomKranix::detransformSounds2},
    {.n = 3,
     .transform = [](CustomKranix& r) { r.transform3(); },
     .detransform = [](CustomKranix& r) { r.detransform3(); },
     .transformWithCheck = [](CustomKranix& r) { r.transform3WithCheck(); },
     .detransformWithCheck = [](CustomKranix& r) { r.detransform3WithCheck(); },
     .transformImmediate = [](CustomKranix& r) { r.transform3Immediate(); },
     .detransformImmediate = [](CustomKranix& r) { r.detransform3Immediate(); },
     .canTransform = &CustomKranix::canTransform3,
     .canDetransform = &CustomKranix::canDetransform3,
     .transformSounds = &CustomKranix::transformSounds3,
     .detransformSounds = &CustomKranix::detransformSounds3},
    {.n = 4,
     .transform = [](CustomKranix& r) { r.transform4(); },
     .detransform = [](CustomKranix& r) { r.detransform4(); },
     .transformWithCheck = [](CustomKranix& r) { r.transform4WithCheck(); },
     .detransformWithCheck = [](CustomKranix& r) { r.detransform4WithCheck(); },
     .transformImmediate = [](CustomKranix& r) { r.transform4Immediate(); },
     .detransformImmediate = [](CustomKranix& r) { r.detransform4Immediate(); },
     .canTransform = &CustomKranix::canTransform4,
     .canDetransform = &CustomKranix::canDetransform4,
     .transformSounds = &CustomKranix::transformSounds4,
     .detransformSounds = &CustomKranix::detransformSounds4},
    {.n = 5,
     .transform = [](CustomKranix& r) { r.transform5(); },
     .detransform = [](CustomKranix& r) { r.detransform5(); },
     .transformWithCheck = [](CustomKranix& r) { r.transform5WithCheck(); },
     .detransformWithCheck = [](CustomKranix& r) { r.detransform5WithCheck(); },
     .transformImmediate = [](CustomKranix& r) { r.transform5Immediate(); },
     .detransformImmediate = [](CustomKranix& r) { r.detransform5Immediate(); },
     .canTransform = &CustomKranix::canTransform5,
     .canDetransform = &CustomKranix::canDetransform5,
     .transformSounds = &CustomKranix::transformSounds5,
     .detransformSounds = &CustomKranix::detransformSounds5},
};

class SlotFlagTest : public CustomKranixTransformTest, public ::testing::WithParamInterface<SlotOperations> {
protected:
    // Every slot's two flags, slot 1 first.
    std::vector<bool> flags() const {
        // Filled in table order as canTransform, canDetransform pairs, so slot 2 is at indices 2
        // and 3. flagsWith uses the same order, which lets the two vectors be compared whole and
        // shows a change to a foreign slot.
        std::vector<bool> all;
        for (const SlotOperations& slot : SLOT_OPERATIONS) {
            all.push_back(robot->*slot.canTransform);
            all.push_back(robot->*slot.canDetransform);
        }
        return all;
    }
    // The flags of a new robot with this slot's two set as given.
    std::vector<bool> flagsWith(bool canTransform, bool canDetransform) const {
        std::vector<bool> all;
        for (const SlotOperations& slot : SLOT_OPERATIONS) {
            const bool mine = slot.n == GetParam().n;
            // The other slots keep a new robot's state: free to transform, not to detransform.
            all.push_back(mine ? canTransform : true);
            all.push_back(mine ? canDetransform : false);
        }
        return all;
    }
};

// A slot without joints or sounds: each move bars itself at once and allows the other one frame
// later (a duration of 0), never within the call; the other slots keep their flags.
TEST_P(SlotFlagTest, SlotWithoutJointsCyclesItsOwnFlagsWithZeroDurations) {
    const SlotOperations& slot = GetParam();
    EXPECT_TRUE(robot->canTransformSlot(slot.n));
    EXPECT_FALSE(robot->canDetransformSlot(slot.n));

    // The slot's pair goes from (true, false) to (false, false) in the call and to (false, true)
    // after a frame. The way back passes (false, false) again and ends at (true, false), where it
    // began.
    slot.transform(*robot);
    EXPECT_EQ(flags(), flagsWith(false, false)) << "within the call";
    engine.runFrame(STEP);
    EXPECT_EQ(flags(), flagsWith(false, true));
    EXPECT_TRUE(robot->canDetransformSlot(slot.n));

    slot.detransform(*robot);
    EXPECT_EQ(flags(), flagsWith(false, false)) << "within the call";
    engine.runFrame(STEP);
    EXPECT_EQ(flags(), flagsWith(true, false));
}

TEST_P(SlotFlagTest, CheckedFormsFollowTheFlags) {
    const SlotOperations& slot = GetParam();
    RecordingJoint& joint = addJoint(slot.n, {});

    slot.detransformWithCheck(*robot); // not allowed yet
    engine.runFrame(STEP);
    EXPECT_TRUE(joint.orders.empty());

    // The plain call clears the flag before it returns, so the second call in the same frame is
    // refused and the joint gets one order, not two.
    slot.transformWithCheck(*robot);
    slot.transformWithCheck(*robot); // barred by the first
    // This frame delivers the joint's order and also sets the flag that the checked detransform
    // below depends on.
    engine.runFrame(STEP);
    ASSERT_EQ(joint.orders.size(), 1u);
    EXPECT_EQ(joint.orders[0].what, "transform");

    slot.detransformWithCheck(*robot);
    engine.runFrame(STEP);
    ASSERT_EQ(joint.orders.size(), 2u);
    EXPECT_EQ(joint.orders[1].what, "detransform");
}

TEST_P(SlotFlagTest, ImmediateFormsMoveTheSlotsJointsAndTouchNoFlag) {
    const SlotOperations& slot = GetParam();
    // Delays of 1 s lie well inside the 2 s run below, so an order scheduled by mistake would show
    // up as a third entry.
    RecordingJoint& joint = addJoint(slot.n, {.transformTime = 1.0f, .detransformTime = 1.0f});

    slot.transformImmediate(*robot);
    // Goes through although canDetransform is still false: the immediate forms neither read nor
    // write the flags. Both orders arrive within the calls, with no frame between.
    slot.detransformImmediate(*robot);

    ASSERT_EQ(joint.orders.size(), 2u);
    EXPECT_EQ(joint.orders[0].what, "jump to transformed");
    EXPECT_EQ(joint.orders[1].what, "jump to rest");
    EXPECT_EQ(flags(), flagsWith(true, false));
    runUntil(2.0f);
    EXPECT_EQ(joint.orders.size(), 2u) << "no delayed order follows";
}

TEST_P(SlotFlagTest, EachMovePlaysItsOwnSlotsList) {
    const SlotOperations& slot = GetParam();
    addRepo({"other", "there", "back"});
    // Every list first gets "other", so a move that reads a wrong slot or the wrong direction is
    // heard. The tested slot's two lists must be replaced after this loop, which covers them too.
    for (const SlotOperations& each : SLOT_OPERATIONS) {
        robot->*each.transformSounds = {sound(0, 0.0f)};
        robot->*each.detransformSounds = {sound(0, 0.0f)};
    }
    robot->*slot.transformSounds = {sound(1, 0.0f)};
    robot->*slot.detransformSounds = {sound(2, 0.5f)};
    markStart();
    slot.transform(*robot);
    runUntil(STEP);
    slot.detransform(*robot);
    // "back" is due 0.5 s after a detransform begun at 1/16 s, so at about 0.56 s.
    runUntil(1.0f);
    EXPECT_EQ(heard.count("there"), 1u);
    EXPECT_EQ(heard.count("back"), 1u);
    EXPECT_EQ(heard.count("other"), 0u);
}

INSTANTIATE_TEST_SUITE_P(Slots, SlotFlagTest, ::testing::ValuesIn(SLOT_OPERATIONS),
                         [](const ::testing::TestParamInfo<SlotOperations>& slot) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, hence no space as in PrintTo.
                             return "Slot" + std::to_string(slot.param.n);
                         });

TEST_F(CustomKranixTransformTest, SlotNumbersOutsideOneToFiveDoNothing) {
    TransformSoundRepo& repo = addRepo({"clip"});
    (void)repo;
    // With a joint on each slot, a wrong number mapped to a real slot would leave an order behind.
    for (const SlotOperations& slot : SLOT_OPERATIONS)
        addJoint(slot.n, {});
    // 0 and 6 lie just outside the range; taken as list positions, they would become -1 and 5.
    for (int n : {-1, 0, 6, 100}) {
        EXPECT_FALSE(robot->canTransformSlot(n)) << n;
        EXPECT_FALSE(robot->canDetransformSlot(n)) << n;
        robot->transformSlot(n);
        robot->detransformSlot(n);
        robot->transformSlotWithCheck(n);
        robot->transformSlotImmediate(n);
        // A delay of 0 would set a flag in the next frame if the number were accepted, which the
        // canDetransform check below would notice.
        robot->scheduleAllowDetransformSlot(n, 0.0f);
    }
    runUntil(0.5f);
    for (const SlotOperations& slot : SLOT_OPERATIONS) {
        EXPECT_TRUE(robot->*slot.canTransform);
        EXPECT_FALSE(robot->*slot.canDetransform);
        // The downcast holds because addJoint put every joint of these lists there as a
        // RecordingJoint.
        for (const auto& joint : *robot->transformationJoints(slot.n - 1))
            EXPECT_TRUE(static_cast<RecordingJoint&>(*joint).orders.empty());
    }
}

// Through the AI's path (test the flag, then call): the second transformation waits for the
// detransformation and its whole duration.
TEST_F(CustomKranixTransformTest, SecondTransformIsIgnoredUntilDetransformedAndItsDurationPassed) {
    RecordingJoint& joint = addJoint(2, {.transformTime = 0.5f,
                                         .transformAnimTime = 0.5f,
                                         .detransformTime = 0.25f,
                                         .detransformAnimTime = 0.25f});
    auto aiTransform = [&] {
        if (robot->canTransformSlot(2))
            robot->transformSlot(2);
    };
    // Transforming from 0 s gives the order at 0.5 and lasts 0.5 + 0.5 = 1 s. Detransforming from
    // 1 s gives the order at 1.25 and ends at 1.5. The attempts at 0.5, 1 and 1.25 s are therefore
    // refused, and the one at 1.5 s moves the joint at 2 s.
    markStart();
    aiTransform();
    runUntil(0.5f);
    aiTransform();
    runUntil(1.0f);
    aiTransform(); // transformed, not yet detransformed
    ASSERT_TRUE(robot->canDetransformSlot(2));
    robot->detransform2WithCheck();
    runUntil(1.25f);
    aiTransform(); // still detransforming
    runUntil(1.5f);
    ASSERT_EQ(joint.orders.size(), 2u);
    EXPECT_TRUE(robot->canTransformSlot(2));
    aiTransform();
    runUntil(2.0f);

    ASSERT_EQ(joint.orders.size(), 3u);
    EXPECT_EQ(joint.orders[0].what, "transform");
    EXPECT_FLOAT_EQ(joint.orders[0].at - start, 0.5f);
    EXPECT_EQ(joint.orders[1].what, "detransform");
    EXPECT_FLOAT_EQ(joint.orders[1].at - start, 1.25f);
    EXPECT_EQ(joint.orders[2].what, "transform");
    EXPECT_FLOAT_EQ(joint.orders[2].at - start, 2.0f);
}

TEST_F(CustomKranixTransformTest, JointsMoveAfterTheirDelaysAndDetransformWaitsForTheLongestMove) {
    // Delay plus movement gives 1, 1.5 and 1.2 s for the three joints. The slot waits for the
    // longest, which is neither the joint with the longest delay nor the one added last.
    RecordingJoint& first = addJoint(1, {.transformTime = 0.0f, .transformAnimTime = 1.0f});
    RecordingJoint& second = addJoint(1, {.transformTime = 0.5f, .transformAnimTime = 1.0f});
    RecordingJoint& third = addJoint(1, {.transformTime = 1.0f, .transformAnimTime = 0.2f});
    markStart();
    robot->transform1();
    EXPECT_TRUE(first.orders.empty()) << "a wait of 0 still ends in a later frame";

    runUntil(STEP);
    ASSERT_EQ(first.orders.size(), 1u);
    EXPECT_FLOAT_EQ(first.orders[0].at - start, STEP);
    // One frame short of the end, at 1.4375 s. A duration taken from the third joint would have
    // set the flag by now.
    runUntil(1.5f - STEP);
    EXPECT_FALSE(robot->canDetransform1);
    runUntil(1.5f);
    EXPECT_TRUE(robot->canDetransform1);

    ASSERT_EQ(second.orders.size(), 1u);
    EXPECT_FLOAT_EQ(second.orders[0].at - start, 0.5f);
    ASSERT_EQ(third.orders.size(), 1u);
    EXPECT_FLOAT_EQ(third.orders[0].at - start, 1.0f);
    EXPECT_EQ(third.orders[0].what, "transform");
}

TEST_F(CustomKranixTransformTest, SoundsPlayOnTheMidRangeSourceAtTheirOwnTimesWithoutJoints) {
    addRepo({"servo", "clang", "hiss"});
    // Out of time order on purpose, with two entries due together. If the times added up along the
    // list, "hiss" would come at 1.5 s and "servo" at 1.75 s, both after the run ends.
    robot->transformSounds3 = {sound(1, 0.75f, 0.5f), sound(2, 0.75f), sound(0, 0.25f)};
    markStart();
    robot->transform3();
    runUntil(1.0f);

    ASSERT_EQ(heard.count("clang"), 1u);
    EXPECT_FLOAT_EQ(heard["clang"].at, 0.75f);
    EXPECT_FLOAT_EQ(heard["clang"].volume, 0.5f);
    EXPECT_EQ(heard["clang"].source, robot->midRangeAudioSource);
    ASSERT_EQ(heard.count("hiss"), 1u);
    EXPECT_FLOAT_EQ(heard["hiss"].at, 0.75f) << "times count from the start, not from the entry before";
    ASSERT_EQ(heard.count("servo"), 1u);
    EXPECT_FLOAT_EQ(heard["servo"].at, 0.25f);
}

TEST_F(CustomKranixTransformTest, DetransformPlaysTheReverseListOnly) {
    addRepo({"out", "back"});
    robot->transformSounds4 = {sound(0, 0.0f)};
    robot->detransformSounds4 = {sound(1, 0.0f)};
    // Set by hand so that the slot counts as transformed without transform4 having run, which
    // would have played "out".
    robot->canDetransform4 = true;
    markStart();
    robot->detransform4();
    runUntil(0.5f);
    EXPECT_EQ(heard.count("back"), 1u);
    EXPECT_EQ(heard.count("out"), 0u);
}

// The editor's test of detransforming: the pose jumps at once, the way back starts after the
// joints' detransform delays.
TEST_F(CustomKranixTransformTest, ImmediateTransformThenDetransformInTheSameFrame) {
    RecordingJoint& joint = addJoint(1, {.transformTime = 0.5f, .detransformTime = 0.25f});
    markStart();
    robot->transform1Immediate();
    // canDetransform1 is still false here, since the immediate form leaves the flags alone; the
    // plain detransform goes ahead without asking.
    robot->detransform1();
    ASSERT_EQ(joint.orders.size(), 1u);
    EXPECT_EQ(joint.orders[0].what, "jump to transformed");
    EXPECT_FLOAT_EQ(joint.orders[0].at, start);
    runUntil(1.0f);
    ASSERT_EQ(joint.orders.size(), 2u);
    EXPECT_EQ(joint.orders[1].what, "detransform");
    EXPECT_FLOAT_EQ(joint.orders[1].at - start, 0.25f);
}

TEST_F(CustomKranixTransformTest, DeathDropsPendingJointOrdersSoundsAndFlags) {
    addRepo({"early", "late"});
    // By the death at 0.1875 s the first joint has its order (1/16 s) and "early" has played
    // (0.125 s). Still pending are the second joint at 0.5 s, "late" at 0.75 s and the flag at 0.5
    // + 0.5 = 1 s. The run to 2 s passes all three.
    RecordingJoint& soon = addJoint(1, {.transformTime = 0.0f, .transformAnimTime = 0.1f});
    RecordingJoint& later = addJoint(1, {.transformTime = 0.5f, .transformAnimTime = 0.5f});
    robot->transformSounds1 = {sound(0, 0.125f), sound(1, 0.75f)};
    markStart();
    robot->transform1();
    runUntil(0.1875f);
    robot->doDamage(10.0f, nullptr);
    ASSERT_FALSE(robot->isAlive());
    runUntil(2.0f);

    EXPECT_EQ(soon.orders.size(), 1u);
    EXPECT_TRUE(later.orders.empty());
    EXPECT_EQ(heard.count("early"), 1u);
    EXPECT_EQ(heard.count("late"), 0u);
    EXPECT_FALSE(robot->canDetransform1);
}

TEST_F(CustomKranixTransformTest, SoundNamingNoClipIsSkippedWithALogAndTheRestPlay) {
    addRepo({"servo"});
    // With one clip, index 0 is the sole valid one. The playable entry stands after the two bad
    // ones, so giving up at the first would lose it. The null entry is skipped without a warning,
    // which makes two warnings and not three.
    robot->transformSounds1 = {sound(99, 0.0f), sound(-1, 0.0f), sound(0, 0.0f), nullptr};
    std::vector<std::string> warnings;
    const Log::Sink old = Log::setSink([&](LogLevel level, std::string_view line) {
        if (level == LogLevel::Warning)
            warnings.emplace_back(line);
    });
    markStart();
    robot->transform1();
    // Put back before any frame runs, so the warnings counted come from the transform1 call
    // itself, not from the moment a sound is due. The sink also refers to the local vector and
    // must not outlive it.
    Log::setSink(old);
    runUntil(0.5f);

    EXPECT_EQ(warnings.size(), 2u);
    EXPECT_EQ(heard.count("servo"), 1u);
    EXPECT_TRUE(robot->canDetransform1);
}

TEST_F(CustomKranixTransformTest, SceneWithoutRepositoryPlaysNoSoundButTransforms) {
    RecordingJoint& joint = addJoint(1, {});
    // One entry is enough to make the robot look for a repository; the lack of one gives a single
    // warning and leaves the joint and the flag unaffected.
    robot->transformSounds1 = {sound(0, 0.0f)};
    std::vector<std::string> warnings;
    const Log::Sink old = Log::setSink([&](LogLevel level, std::string_view line) {
        if (level == LogLevel::Warning)
            warnings.emplace_back(line);
    });
    robot->transform1();
    Log::setSink(old);
    runUntil(0.5f);

    EXPECT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(engine.system<AudioSystem>().audible().empty());
    EXPECT_EQ(joint.orders.size(), 1u);
    EXPECT_TRUE(robot->canDetransform1);
}

TEST_F(CustomKranixTransformTest, RobotsPlayTheClipsOfTheRepositoryCreatedLast) {
    addRepo({"older"});
    addRepo({"newer"});
    // Index 0 exists in both repositories, so the clip heard tells which one was used.
    robot->transformSounds1 = {sound(0, 0.0f)};
    robot->transform1();
    runUntil(0.5f);
    EXPECT_EQ(heard.count("newer"), 1u);
    EXPECT_EQ(heard.count("older"), 0u);
}

TEST_F(CustomKranixTransformTest, EmptySoundListsNeverAskForTheRepository) {
    std::vector<std::string> warnings;
    // Takes lines of every level, not just warnings, so the two moves must log nothing at all.
    // There is no repository here, and looking for one would be logged, as the missing repository
    // test shows.
    const Log::Sink old = Log::setSink([&](LogLevel, std::string_view line) { warnings.emplace_back(line); });
    robot->transform1();
    // Another slot in the other direction, so an empty list of each kind is covered.
    robot->detransform2();
    Log::setSink(old);
    EXPECT_TRUE(warnings.empty());
}

} // namespace
} // namespace kx::test
