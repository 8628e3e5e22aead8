/*
 * Checks when routines, coroutines started on a component, are resumed and when they end. Host
 * appends to one log from its routines and from lateUpdate, so the order of entries shows the
 * order of events inside a frame. The tests start routines by hand, advance time through runFrame
 * or run with a fixed step, then compare the log, a flag or a counter. Frame numbers start at 0
 * before the first runFrame.
 */
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace kx {
namespace {

// Owns routines under test and records when they resume: "<label>@<frame>".
class Host : public Component {
public:
    std::vector<std::string> log;

    // The label is taken by value because the coroutine keeps its own copy across the wait; a
    // reference to the caller's temporary would dangle by the time the routine resumes.
    Routine waitSeconds(std::string label, float seconds) {
        log.push_back(label + ".begin@" + std::to_string(Time::frameCount()));
        co_await WaitForSeconds{seconds};
        log.push_back(label + "@" + std::to_string(Time::frameCount()));
    }
    Routine endOfFrame(std::string label) {
        co_await WaitForEndOfFrame{};
        log.push_back(label + "@" + std::to_string(Time::frameCount()));
    }
    // Has no end of its own, so it runs until it is stopped or its owner goes.
    Routine ticker(std::string label) {
        for (;;) {
            co_await NextFrame{};
            log.push_back(label + "@" + std::to_string(Time::frameCount()));
        }
    }
    void lateUpdate() override { log.push_back("late@" + std::to_string(Time::frameCount())); }
};

class RoutineTest : public ::testing::Test {
protected:
    Engine engine;
    // Declared after engine, since members are built in order and the object must be created while
    // the engine exists.
    Host& host = GameObject::create("host").addComponent<Host>();

    // Frames of 0.1 s until the routine has logged label; returns the frame it happened in, or 0.
    uint64_t framesUntil(const std::string& label, int maxFrames = 100) {
        for (int i = 0; i < maxFrames; ++i) {
            engine.runFrame(0.1f);
            // The "@" in the searched prefix keeps "w.begin@0" from matching label "w". For "w@10"
            // the text after the first two characters is "10", which becomes the result.
            for (const auto& line : host.log)
                if (line.rfind(label + "@", 0) == 0)
                    return std::stoull(line.substr(label.size() + 1));
        }
        return 0;
    }
};

TEST_F(RoutineTest, RunsAtOnceUpToItsFirstWait) {
    host.startRoutine(host.waitSeconds("a", 1.0f));
    EXPECT_EQ(host.log, (std::vector<std::string>{"a.begin@0"}));
}

struct ScaleCase {
    float scale;
    float waitSeconds;
    uint64_t expectedFrame; // with 0.1 s frames; 0 means never
};

class RoutineTimeScaleTest : public RoutineTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(RoutineTimeScaleTest, WaitsGameSeconds) {
    const ScaleCase& c = GetParam();
    Time::setTimeScale(c.scale);
    host.startRoutine(host.waitSeconds("w", c.waitSeconds));
    // At scale 0.5 a frame of 0.1 s gives 0.05 game seconds, so a wait of 1 s ends in frame 20.
    // The limit of 50 lies well above that and bounds the case that never ends.
    EXPECT_EQ(framesUntil("w", 50), c.expectedFrame);
}

INSTANTIATE_TEST_SUITE_P(Scales, RoutineTimeScaleTest,
                         ::testing::Values(ScaleCase{1.0f, 1.0f, 10}, ScaleCase{0.5f, 1.0f, 20},
                                           ScaleCase{0.0f, 1.0f, 0},
                                           // a wait of zero still ends only in the next frame
                                           ScaleCase{1.0f, 0.0f, 1}, ScaleCase{0.0f, 0.0f, 1}),
                         [](const ::testing::TestParamInfo<ScaleCase>& p) {
                             // Test names may not contain a decimal point, so both values are
                             // written in hundredths: 0.5 and 1.0 give "scale50_wait100".
                             return "scale" + std::to_string(static_cast<int>(p.param.scale * 100)) +
                                    "_wait" + std::to_string(static_cast<int>(p.param.waitSeconds * 100));
                         });

TEST_F(RoutineTest, RealtimeWaitGoesOnWhilePaused) {
    struct Rt : Component {
        bool done = false;
        Routine run() {
            co_await WaitForSecondsRealtime{0.5f};
            done = true;
        }
    };
    Rt& rt = host.gameObject().addComponent<Rt>();
    Time::setTimeScale(0.0f);
    rt.startRoutine(rt.run());
    // Four frames make 0.4 s of real time, just short of the wait; the single frame after them
    // reaches 0.5 s.
    engine.run(0.4f, 0.1f);
    EXPECT_FALSE(rt.done);
    engine.run(0.1f, 0.1f);
    EXPECT_TRUE(rt.done);
}

TEST_F(RoutineTest, EndOfFrameComesAfterLateUpdateOfTheSameFrame) {
    engine.runFrame(0.1f);
    // Drops the "late@1" entry so that the log holds frame 2 alone.
    host.log.clear();
    struct Starter : Component {
        Handle<Host> host;
        bool once = false;
        void update() override {
            if (!once) {
                once = true;
                host->startRoutine(host->endOfFrame("eof"));
            }
        }
    };
    host.gameObject().addComponent<Starter>().host = host;
    engine.runFrame(0.1f); // the starter starts in this frame and runs its update
    EXPECT_EQ(host.log, (std::vector<std::string>{"late@2", "eof@2"}));
}

TEST_F(RoutineTest, SameFrameResumptionsFollowStartOrder) {
    // The labels run against the alphabet, so sorting by name could not produce the expected
    // order.
    host.startRoutine(host.ticker("b"));
    host.startRoutine(host.ticker("a"));
    engine.runFrame(0.1f);
    EXPECT_EQ(host.log, (std::vector<std::string>{"b@1", "a@1", "late@1"}));
}

TEST_F(RoutineTest, StopOneOrAll) {
    RoutineHandle a = host.startRoutine(host.ticker("a"));
    host.startRoutine(host.ticker("b"));
    engine.runFrame(0.1f);
    host.stopRoutine(a);
    engine.runFrame(0.1f);
    host.stopAllRoutines();
    engine.runFrame(0.1f);
    EXPECT_EQ(host.log, (std::vector<std::string>{"a@1", "b@1", "late@1", "b@2", "late@2", "late@3"}));
    EXPECT_EQ(engine.routines().size(), 0u);
}

TEST_F(RoutineTest, DieWithTheirOwnersDeactivationAndDoNotComeBack) {
    host.startRoutine(host.ticker("t"));
    engine.runFrame(0.1f);
    // Frame 2 leaves no entry at all, as the host's lateUpdate is silent too. In frame 3 "late@3"
    // returns without "t@3": the component wakes, its routine does not.
    host.gameObject().setActive(false);
    engine.runFrame(0.1f);
    host.gameObject().setActive(true);
    engine.runFrame(0.1f);
    EXPECT_EQ(host.log, (std::vector<std::string>{"t@1", "late@1", "late@3"}));
    // Starting on an inactive object is refused.
    host.gameObject().setActive(false);
    EXPECT_FALSE(host.startRoutine(host.ticker("never")));
}

TEST_F(RoutineTest, DieWithTheirOwnersDestructionAndFreeTheirLocals) {
    struct Tracker {
        int* alive;
        explicit Tracker(int* a) : alive(a) { ++*alive; }
        Tracker(const Tracker&) = delete;
        ~Tracker() { --*alive; }
    };
    struct Holder : Component {
        int alive = 0;
        int* counter = nullptr;
        // The counter belongs to the test, not to Holder, so it can still be read once the
        // component is destroyed. Tracker lives in the coroutine's frame and lowers the count only
        // when that frame is freed.
        Routine run(int* c) {
            Tracker t(c);
            for (;;)
                co_await NextFrame{};
        }
    };
    int alive = 0;
    Holder& h = GameObject::create("h").addComponent<Holder>();
    h.startRoutine(h.run(&alive));
    EXPECT_EQ(alive, 1);
    Object::destroy(h.gameObject());
    engine.runFrame(0.1f);
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(engine.routines().size(), 0u);
}

TEST_F(RoutineTest, ARoutineMayStopItselfOrDestroyItsOwner) {
    struct Self : Component {
        int steps = 0;
        Routine stopSelf() {
            for (;;) {
                ++steps;
                // Stopping does not cut off the running code: it goes on to the next co_await and
                // is not resumed from there, so steps stays at 1.
                stopAllRoutines();
                co_await NextFrame{};
            }
        }
        Routine killOwner() {
            co_await NextFrame{};
            Object::destroy(gameObject());
            co_await NextFrame{};
            ++steps; // never reached: the owner is gone at the end of the frame
        }
    };
    Self& s = GameObject::create("s").addComponent<Self>();
    s.startRoutine(s.stopSelf());
    // The reference s dangles once the owner is destroyed, so the end is checked through this
    // handle.
    Handle<GameObject> owner(s.gameObject());
    engine.runFrame(0.1f);
    EXPECT_EQ(s.steps, 1);
    s.startRoutine(s.killOwner());
    engine.run(0.5f, 0.1f);
    EXPECT_FALSE(owner.valid());
    EXPECT_EQ(engine.routines().size(), 0u);
}

TEST_F(RoutineTest, WaitUntilChecksOncePerFrame) {
    struct Waiter : Component {
        int checks = 0;
        bool done = false;
        Routine run() {
            // The condition is tested once as the wait begins, which gives checks 1 before any
            // frame, then in each of the two frames, where 3 ends the wait.
            co_await WaitUntil{[this] { return ++checks >= 3; }};
            done = true;
        }
    };
    Waiter& w = host.gameObject().addComponent<Waiter>();
    w.startRoutine(w.run());
    EXPECT_EQ(w.checks, 1);
    engine.runFrame(0.1f);
    engine.runFrame(0.1f);
    EXPECT_TRUE(w.done);
    EXPECT_EQ(w.checks, 3);
}

} // namespace
} // namespace kx
