/*
 * Checks how rotators, sliders and scalers move between rest and their target, frame by frame and
 * at once. MovingJoint hides the three kinds behind one pose number, so the same checks serve them
 * all, and it compares that number with the transform of the moving part. The usual order is to
 * add a joint, initialise it, settle for the starting frame, then call doTransform or
 * doDetransform and count frames. The direction of travel and the current pose are separate
 * states, which the tests of immediate poses and repeated set-ups rely on.
 */
#include "tests/robots/joints/JointTestKit.h"

#include "platform/math/Quaternion.h"
#include "robots/joints/TransformationJointRotator.h"
#include "robots/joints/TransformationJointScaler.h"
#include "robots/joints/TransformationJointSlider.h"

#include <cmath>
#include <string>

namespace kx::test {
namespace {

// Selects the concrete joint type, and so which pose field is read and which part of the transform
// it drives.
enum class Kind { Rotator, Slider, Scaler };

// Wider than the pose tolerance, because an angle worked out from two float quaternions carries
// more rounding than a stored position or scale.
constexpr float ROTATION_TOLERANCE = 0.01f; // degrees
constexpr float POSE_TOLERANCE = 1e-5f;
// Relative to the step: a step of 2.8125 degrees may be off by about 0.0028.
constexpr float STEP_TOLERANCE = 1e-3f; // of a step

// The pose of a joint that is not transformed. A scaler rests at its full size, not at 0, so moves
// and steps must be measured from here.
float restOf(Kind kind) {
    return kind == Kind::Scaler ? TransformationJointScaler::REST_SCALE : 0.0f;
}

// A rotator, slider or scaler seen through its pose value and its moving part.
struct MovingJoint {
    // Must match the joint's real type, since current() casts by it without a check.
    Kind kind;
    TransformationJointComponent* joint;

    float current() const {
        switch (kind) {
        case Kind::Rotator:
            return static_cast<TransformationJointRotator*>(joint)->currentAngle;
        case Kind::Slider:
            return static_cast<TransformationJointSlider*>(joint)->currentDistance;
        case Kind::Scaler:
            return static_cast<TransformationJointScaler*>(joint)->currentScale;
        }
        // Reached only for a kind outside the enum. NAN equals nothing, so a comparison with it
        // fails instead of passing by chance.
        return NAN;
    }
    // The moving part shows pose v: turned about x, moved along z or scaled alike on all axes.
    bool partAt(float v) const {
        // The first child is the "Moving" object that addJoint creates, the same one
        // withMovingPart hands to the joint.
        const Transform& part = joint->transform().child(0);
        switch (kind) {
        // Compares orientations, so 270 and -90 degrees look the same here. The pose number has to
        // be checked as well to tell them apart.
        case Kind::Rotator:
            return Quaternion::angle(part.localRotation(), Quaternion::euler(v, 0.0f, 0.0f)) <
                   ROTATION_TOLERANCE;
        case Kind::Slider:
            return Vector3::distance(part.localPosition(), {0.0f, 0.0f, v}) < POSE_TOLERANCE;
        case Kind::Scaler:
            return Vector3::distance(part.localScale(), Vector3::one() * v) < POSE_TOLERANCE;
        }
        return false;
    }
};

class MovingJointTest : public JointFixture {
protected:
    MovingJoint addMoving(Kind kind, const std::string& name) {
        switch (kind) {
        case Kind::Rotator:
            return withMovingPart<TransformationJointRotator>(kind, name);
        case Kind::Slider:
            return withMovingPart<TransformationJointSlider>(kind, name);
        case Kind::Scaler:
            return withMovingPart<TransformationJointScaler>(kind, name);
        }
        // Reached only for a kind outside the enum. The joint pointer is then null and must not be
        // used.
        return {};
    }

    // Runs frames until the pose lands exactly on target, each frame one step of stepSize toward
    // it; the number of frames it took, or -1 when it did not land within limit frames.
    int framesToLand(const MovingJoint& j, float target, float stepSize, int limit) {
        for (int n = 1; n <= limit; ++n) {
            const float before = j.current();
            frame();
            const float after = j.current();
            EXPECT_TRUE(j.partAt(after)) << "frame " << n << " pose " << after;
            // The landing frame returns before the step check, because the last step may be cut
            // short to stop exactly on the target.
            if (after == target)
                return n;
            EXPECT_NEAR(std::abs(after - before), stepSize, stepSize * STEP_TOLERANCE) << "frame " << n;
            // The step check uses an absolute value and would accept a move the wrong way, so the
            // distance left must shrink too.
            EXPECT_LT(std::abs(target - after), std::abs(target - before)) << "frame " << n;
        }
        return -1;
    }

    // One move to target over animTime seconds: one step per frame, landing on the frame the
    // time runs out (or the one after, when the rate's steps do not add up exactly in floats).
    void expectMove(const MovingJoint& j, float from, float target, float animTime) {
        // For 90 degrees over 2 seconds this is 90 / 2 / 16 = 2.8125 degrees a frame, and the move
        // takes 32 frames.
        const float stepSize = std::abs(target - from) / animTime * JOINT_STEP;
        const int frames = static_cast<int>(std::lround(animTime / JOINT_STEP));
        // The limit lies one frame beyond the latest landing accepted below. A joint that never
        // lands gives -1, which fails the lower bound.
        const int landed = framesToLand(j, target, stepSize, frames + 2);
        EXPECT_GE(landed, frames);
        EXPECT_LE(landed, frames + 1);
        // One more frame shows that the joint stops at the target and neither overshoots nor turns
        // back.
        frame();
        EXPECT_EQ(j.current(), target) << "stays on the target";
    }

private:
    template <typename T>
    MovingJoint withMovingPart(Kind kind, const std::string& name) {
        auto& joint = addJoint<T>(name.c_str());
        // The handle is set before any set-up or frame, so the joint has a part to pose from its
        // first use.
        joint.movingPart = Handle<Transform>(movingChild(joint));
        return {.kind = kind, .joint = &joint};
    }
};

struct MoveCase {
    const char* value;
    Kind kind;
    float transformAnimTime;
    float detransformAnimTime;
    float target;
};

TEST_F(MovingJointTest, EachKindLandsOnItsCodedTargetByThePerFrameStepAndBack) {
    // The values cover the codes and plain numbers: "0-135" is -135 degrees, "0_125" is a distance
    // of 0.125 and "37.5" is taken as it is. Most rows use different times each way, so a joint
    // that used the wrong one would land on the wrong frame.
    const MoveCase cases[] = {
        {.value = "0+90",
         .kind = Kind::Rotator,
         .transformAnimTime = 2.0f,
         .detransformAnimTime = 0.5f,
         .target = 90.0f},
        {.value = "0-135",
         .kind = Kind::Rotator,
         .transformAnimTime = 1.0f,
         .detransformAnimTime = 1.0f,
         .target = -135.0f},
        {.value = "0+270",
         .kind = Kind::Rotator,
         .transformAnimTime = 3.0f,
         .detransformAnimTime = 1.0f,
         .target = 270.0f},
        {.value = "37.5",
         .kind = Kind::Rotator,
         .transformAnimTime = 1.0f,
         .detransformAnimTime = 2.0f,
         .target = 37.5f},
        {.value = "0_125",
         .kind = Kind::Slider,
         .transformAnimTime = 0.5f,
         .detransformAnimTime = 1.0f,
         .target = 0.125f},
        {.value = "1_25",
         .kind = Kind::Slider,
         .transformAnimTime = 1.0f,
         .detransformAnimTime = 0.5f,
         .target = 1.25f},
        {.value = "2",
         .kind = Kind::Slider,
         .transformAnimTime = 2.0f,
         .detransformAnimTime = 1.0f,
         .target = 2.0f},
        {.value = "0.3",
         .kind = Kind::Slider,
         .transformAnimTime = 1.0f,
         .detransformAnimTime = 1.0f,
         .target = 0.3f},
        {.value = "2",
         .kind = Kind::Scaler,
         .transformAnimTime = 1.0f,
         .detransformAnimTime = 1.0f,
         .target = 2.0f},
        {.value = "0.5",
         .kind = Kind::Scaler,
         .transformAnimTime = 1.0f,
         .detransformAnimTime = 0.25f,
         .target = 0.5f},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.value);
        const MovingJoint j = addMoving(c.kind, c.value);
        const float rest = restOf(c.kind);
        EXPECT_EQ(j.current(), rest) << "at rest from construction";
        initJoint(*j.joint,
                  {.value = c.value,
                   .detransformAnimTime = c.detransformAnimTime,
                   .transformAnimTime = c.transformAnimTime},
                  robot);
        // Initialising must not start a move: after the starting frame the joint is still at rest.
        settle();
        EXPECT_EQ(j.current(), rest);
        EXPECT_TRUE(j.partAt(rest));

        j.joint->doTransform();
        expectMove(j, rest, c.target, c.transformAnimTime);
        j.joint->doDetransform();
        // The way back uses its own time. The scaler at 0.5 returns to 1 in 0.25 seconds, which is
        // 4 frames of 0.125.
        expectMove(j, c.target, rest, c.detransformAnimTime);
    }
}

// A pause freezes game time: the joint waits where it is.
TEST_F(MovingJointTest, MovesInGameTimeOnly) {
    const MovingJoint j = addMoving(Kind::Rotator, "rotator");
    initJoint(*j.joint, {.value = "0+90"}, robot);
    settle();
    j.joint->doTransform();
    frame();
    const float moved = j.current();
    EXPECT_GT(moved, 0.0f);
    // Only one frame runs with time stopped. The scale is put back at once so that it does not
    // carry over to later frames.
    Time::setTimeScale(0.0f);
    frame();
    Time::setTimeScale(1.0f);
    EXPECT_EQ(j.current(), moved);
}

// A value and its target for one kind, with a second pair that differs from both the first target
// and the rest pose.
struct KindCase {
    Kind kind;
    const char* value;
    float target;
    const char* otherValue; // for re-initialising
    float otherTarget;
};

constexpr KindCase KIND_CASES[] = {
    {.kind = Kind::Rotator, .value = "0+90", .target = 90.0f, .otherValue = "0-45", .otherTarget = -45.0f},
    {.kind = Kind::Slider, .value = "1", .target = 1.0f, .otherValue = "0_5", .otherTarget = 0.5f},
    {.kind = Kind::Scaler, .value = "2", .target = 2.0f, .otherValue = "3", .otherTarget = 3.0f},
};

// Times of one second: a step is a sixteenth of the whole move.
TEST_F(MovingJointTest, ImmediatePosesKeepTheDirectionAndTheFramesMoveOnFromThere) {
    for (const KindCase& c : KIND_CASES) {
        SCOPED_TRACE(c.value);
        const MovingJoint j = addMoving(c.kind, c.value);
        const float rest = restOf(c.kind);
        // Signed, so it points from rest to the target: 90 / 16 = 5.625 for the rotator, and (2 -
        // 1) / 16 = 0.0625 for the scaler.
        const float step = (c.target - rest) * JOINT_STEP;
        initJoint(*j.joint, {.value = c.value}, robot);
        settle();

        // Sets the pose without asking for a transform, so the direction is still toward rest. The
        // rotator jumps to 90 and the next frame brings it to 84.375.
        j.joint->doTransformImmediate();
        EXPECT_EQ(j.current(), c.target);
        EXPECT_TRUE(j.partAt(c.target));
        EXPECT_FALSE(j.joint->Transforming());
        frame();
        EXPECT_NEAR(j.current(), c.target - step, POSE_TOLERANCE) << "heads back to rest";

        // The reverse case: the direction is now toward the target while the pose is put back to
        // rest, so the next frame takes the rotator to 5.625.
        j.joint->doTransform();
        j.joint->doDetransformImmediate();
        EXPECT_EQ(j.current(), rest);
        EXPECT_TRUE(j.partAt(rest));
        EXPECT_TRUE(j.joint->Transforming());
        frame();
        EXPECT_NEAR(j.current(), rest + step, POSE_TOLERANCE) << "heads for the transformed pose";
    }
}

TEST_F(MovingJointTest, ReInitialisedWithNewValuesAJointStaysInItsPose) {
    for (const KindCase& c : KIND_CASES) {
        SCOPED_TRACE(c.value);
        const MovingJoint transformed = addMoving(c.kind, "transformed");
        const MovingJoint atRest = addMoving(c.kind, "at rest");
        for (const MovingJoint& j : {transformed, atRest})
            initJoint(*j.joint, {.value = c.value}, robot);
        // The first call sets the direction and the second the pose, so the joint counts as
        // transformed without running a frame.
        transformed.joint->doTransform();
        transformed.joint->doTransformImmediate();

        for (const MovingJoint& j : {transformed, atRest}) {
            j.joint->setTransformationValue(c.otherValue);
            // No frame runs in this test, so the pose checked below comes from the set-up itself.
            // The stored direction must survive it.
            j.joint->reInit();
        }
        EXPECT_EQ(transformed.current(), c.otherTarget) << "snaps to the new pose";
        EXPECT_TRUE(transformed.partAt(c.otherTarget));
        EXPECT_TRUE(transformed.joint->Transforming());
        EXPECT_EQ(atRest.current(), restOf(c.kind));
        EXPECT_TRUE(atRest.partAt(restOf(c.kind)));
        EXPECT_EQ(atRest.joint->getTransformationValue(), c.otherValue);
        EXPECT_EQ(atRest.joint->getBot(), robot);
    }
}

// Neither a code nor a number: the set-up stops, so the joint keeps the pose and target it had.
TEST_F(MovingJointTest, AValueThatDoesNotParseLeavesTheJointAsItWas) {
    for (const KindCase& c : KIND_CASES) {
        SCOPED_TRACE(c.value);
        const MovingJoint j = addMoving(c.kind, c.value);
        initJoint(*j.joint, {.value = c.value}, robot);
        j.joint->doTransformImmediate();
        // The text ends in the letter O, not a zero. The length of 0 passed with it would make any
        // newly accepted target show in a single frame.
        initJoint(*j.joint, {.value = "0+9O", .transformAnimTime = 0.0f}, robot);
        EXPECT_EQ(j.current(), c.target);
        j.joint->doTransform();
        frame();
        EXPECT_EQ(j.current(), c.target) << "the old target still holds";
    }
}

// A zero length is an instant move; a negative one must not send the pose away from its target.
TEST_F(MovingJointTest, OddLengthsStillEndOnTheTarget) {
    const float lengths[] = {0.0f, -1.0f};
    for (const float length : lengths) {
        SCOPED_TRACE(length);
        const MovingJoint j = addMoving(Kind::Rotator, "rotator");
        initJoint(*j.joint, {.value = "0+90", .detransformAnimTime = length, .transformAnimTime = length},
                  robot);
        settle();
        j.joint->doTransform();
        // Twenty frames exceed the 16 that a default one-second move needs. Stopping on the exact
        // value also keeps a joint that has landed from being stepped further.
        for (int n = 0; n < 20 && j.current() != 90.0f; ++n) {
            const float before = j.current();
            frame();
            // The pose may stand still but not fall, which is what a negative rate would cause on
            // the way to 90.
            EXPECT_GE(j.current(), before);
        }
        EXPECT_EQ(j.current(), 90.0f);
        j.joint->doDetransform();
        for (int n = 0; n < 20 && j.current() != 0.0f; ++n)
            frame();
        EXPECT_EQ(j.current(), 0.0f);
    }
}

// The robot files read the scaler's factor off its moving part.
TEST_F(MovingJointTest, TheScalersFactorIsItsMovingPartsScale) {
    const MovingJoint j = addMoving(Kind::Scaler, "scaler");
    auto& scaler = *static_cast<TransformationJointScaler*>(j.joint);
    // Before any set-up the part has its natural size, so the factor is 1.
    EXPECT_EQ(scaler.movingPartFactor(), 1.0f);
    initJoint(scaler, {.value = "2"}, robot);
    scaler.doTransform();
    // The transform is requested before the starting frame, so one more frame follows to be sure
    // that the part has moved.
    settle();
    frame();
    EXPECT_EQ(scaler.movingPartFactor(), scaler.currentScale);
    EXPECT_GT(scaler.currentScale, 1.0f);
    // Without a moving part there is no scale to read, and the answer must be empty, not a factor
    // of 1 that would pass for a real one.
    scaler.movingPart = nullptr;
    EXPECT_EQ(scaler.movingPartFactor(), std::nullopt);
}

} // namespace
} // namespace kx::test
