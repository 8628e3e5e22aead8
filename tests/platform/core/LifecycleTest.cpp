/*
 * Pins the order in which the engine calls components and systems, and when objects really come
 * and go. Recorder components and the local probe types append to one shared list of events, and
 * tests compare it with the expected sequence after driving the engine by hand. A frame runs
 * pending starts, then physics steps, updates, late updates and rendering, and removes destroyed
 * objects at its end. Most tests clear the list after their setup so that only the calls of
 * interest remain. The closing tests cover quitting a run and opening addresses.
 */
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Resources.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kx {
namespace {

// Shared at namespace scope so that recorders, systems and coroutines write into one sequence,
// which is what makes their relative order testable.
std::vector<std::string> events;

// Records every callback as "<tag>.<callback>".
class Recorder : public Component {
public:
    explicit Recorder(std::string tag = "r") : tag_(std::move(tag)) {}
    void awake() override { log("awake"); }
    void onEnable() override { log("enable"); }
    void start() override { log("start"); }
    void update() override { log("update"); }
    void fixedUpdate() override { log("fixed"); }
    void lateUpdate() override { log("late"); }
    void onDisable() override { log("disable"); }
    void onDestroy() override { log("destroy"); }
    void log(const char* what) { events.push_back(tag_ + "." + what); }

private:
    std::string tag_;
};

class LifecycleTest : public ::testing::Test {
protected:
    // The list outlives each test, so entries left by the one before have to go first.
    void SetUp() override { events.clear(); }
    Engine engine;
};

TEST_F(LifecycleTest, CreationRunsAwakeAndEnableAtOnceAndStartBeforeTheFirstStepAndFrame) {
    GameObject& o = GameObject::create("a");
    o.addComponent<Recorder>("a");
    EXPECT_EQ(events, (std::vector<std::string>{"a.awake", "a.enable"}));

    events.clear();
    engine.runFrame(0.02f); // exactly one physics step
    EXPECT_EQ(events, (std::vector<std::string>{"a.start", "a.fixed", "a.update", "a.late"}));

    events.clear();
    // The clock reaches 0.03 and the second physics step is due at 0.04, so this frame has updates
    // only.
    engine.runFrame(0.01f); // physics clock not due yet
    EXPECT_EQ(events, (std::vector<std::string>{"a.update", "a.late"}));
}

TEST_F(LifecycleTest, PhasesRunInCreationOrderAndPhysicsCatchesUp) {
    GameObject::create("a").addComponent<Recorder>("a");
    GameObject::create("b").addComponent<Recorder>("b");
    // A frame of no length gets the start calls out of the way without running a physics step.
    engine.runFrame(0.0f);
    events.clear();
    // Steps fall due at 0.02 and 0.04. Every object finishes the first step before any object
    // begins the second.
    engine.runFrame(0.045f); // two physics steps
    EXPECT_EQ(events, (std::vector<std::string>{"a.fixed", "b.fixed", "a.fixed", "b.fixed", "a.update",
                                                "b.update", "a.late", "b.late"}));
    EXPECT_EQ(engine.fixedStepsRun(), 2u);
}

TEST_F(LifecycleTest, DisabledComponentAndInactiveObjectGetNoCallbacks) {
    GameObject& o = GameObject::create("a");
    Recorder& r = o.addComponent<Recorder>("a");
    r.setEnabled(false);
    // Adding and then disabling the component has already logged awake, enable and disable;
    // dropping them leaves only what the frame itself calls.
    events.clear();
    engine.runFrame(0.02f);
    EXPECT_TRUE(events.empty());

    r.setEnabled(true);
    engine.runFrame(0.02f);
    // The start call was held back while the component was off and comes now, ahead of its first
    // physics step.
    EXPECT_EQ(events, (std::vector<std::string>{"a.enable", "a.start", "a.fixed", "a.update", "a.late"}));

    events.clear();
    o.setActive(false);
    engine.runFrame(0.02f);
    EXPECT_EQ(events, (std::vector<std::string>{"a.disable"}));
    EXPECT_EQ(o.getComponent<Recorder>(), &r);
}

TEST_F(LifecycleTest, AwakeOnADisabledComponentRunsButEnableAndStartWait) {
    GameObject& o = GameObject::create("holder");
    // The object is switched off before the component is added, which postpones even awake.
    o.setActive(false);
    Recorder& r = o.addComponent<Recorder>("a");
    r.setEnabled(false);
    EXPECT_TRUE(events.empty());
    o.setActive(true);
    // Awake depends only on the object being active, while enable and start also need the
    // component's own flag, so they stay out after a frame as well.
    EXPECT_EQ(events, (std::vector<std::string>{"a.awake"}));
    engine.runFrame(0.02f);
    EXPECT_EQ(events, (std::vector<std::string>{"a.awake"}));
}

TEST_F(LifecycleTest, InactiveChildWakesOnlyWhenFirstSwitchedOn) {
    // The function builds the template and the test then copies it. Building logs nothing: the
    // list below holds a single awake and enable for root, both from the copy.
    Resources::registerTemplate("Test/WithHiddenChild", [](GameObject& root) {
        root.addComponent<Recorder>("root");
        GameObject& hidden = GameObject::create("hidden", root);
        hidden.addComponent<Recorder>("hidden");
        hidden.setActive(false);
    });
    GameObject& copy = Object::instantiate(*Resources::load("Test/WithHiddenChild"));
    EXPECT_EQ(events, (std::vector<std::string>{"root.awake", "root.enable"}));
    engine.runFrame(0.02f);
    events.clear();

    // The hidden child was copied as inactive, so its first activation is also when it wakes.
    copy.transform().child(0).gameObject().setActive(true);
    EXPECT_EQ(events, (std::vector<std::string>{"hidden.awake", "hidden.enable"}));
}

TEST_F(LifecycleTest, DestructionIsDeferredToTheEndOfTheFrame) {
    struct Killer : Component {
        Handle<GameObject> victim;
        bool stillThereAfterDestroy = false;
        void update() override {
            // The handle reads as empty once the victim is gone, which keeps later updates from
            // destroying it again.
            if (victim) {
                Object::destroy(*victim);
                stillThereAfterDestroy = victim.valid() && victim->isPendingDestroy();
            }
        }
    };
    GameObject& victim = GameObject::create("victim");
    victim.addComponent<Recorder>("v");
    // Handles are taken because the references cannot be used after the frame that removes the
    // victim.
    Handle<GameObject> handle(victim);
    Handle<Recorder> componentHandle(*victim.getComponent<Recorder>());
    Killer& killer = GameObject::create("killer").addComponent<Killer>();
    engine.runFrame(0.0f);
    events.clear();
    // Set only after the first frame, so the starts are over and the kill falls into the frame
    // being measured.
    killer.victim = handle;

    engine.runFrame(0.0f);
    EXPECT_TRUE(killer.stillThereAfterDestroy);
    EXPECT_FALSE(handle.valid());
    EXPECT_FALSE(componentHandle.valid());
    EXPECT_FALSE(killer.victim);
    // The victim updated before the killer acted (creation order), then left at the end of the frame.
    EXPECT_EQ(events, (std::vector<std::string>{"v.update", "v.disable", "v.destroy"}));
}

TEST_F(LifecycleTest, ObjectCreatedAndDestroyedInOneFrameNeverStarts) {
    struct Spawner : Component {
        // Updates run after the frame's start calls, so the ghost is still waiting for its start
        // when it is destroyed. It was awake and enabled, though, and so gets the matching disable
        // and destroy.
        void update() override {
            GameObject& o = GameObject::create("ghost");
            o.addComponent<Recorder>("g");
            Object::destroy(o);
        }
    };
    Spawner& s = GameObject::create("spawner").addComponent<Spawner>();
    engine.runFrame(0.0f);
    s.setEnabled(false);
    EXPECT_EQ(events, (std::vector<std::string>{"g.awake", "g.enable", "g.disable", "g.destroy"}));
}

TEST_F(LifecycleTest, DestroyingSomeSiblingsKeepsTheOthersInOrder) {
    GameObject& parent = GameObject::create("parent");
    // Handles stay valid to ask about removed entries, which the checks at the end do with child1.
    std::vector<Handle<GameObject>> roots, children;
    for (int i = 0; i < 6; ++i) {
        roots.emplace_back(GameObject::create("root" + std::to_string(i)));
        children.emplace_back(GameObject::create("child" + std::to_string(i), parent));
    }
    // Takes 0, 2 and 4 from both lists. With child1 gone too, child3 and child5 remain; the scene
    // keeps parent, root1, root3 and root5, with parent first because it was created first.
    for (int i = 0; i < 6; i += 2) {
        Object::destroy(*roots[i]);
        Object::destroy(*children[i]);
    }
    Object::destroy(*children[1]);
    Object::destroy(*children[1]); // twice is harmless
    engine.runFrame(0.0f);
    ASSERT_EQ(parent.childCount(), 2u);
    EXPECT_EQ(parent.child(0).name(), "child3");
    EXPECT_EQ(parent.child(1).name(), "child5");
    Scene& scene = engine.scene();
    ASSERT_EQ(scene.rootCount(), 4u);
    EXPECT_EQ(scene.root(0).name(), "parent");
    EXPECT_EQ(scene.root(1).name(), "root1");
    EXPECT_EQ(scene.root(3).name(), "root5");
    EXPECT_FALSE(children[1].valid());
    EXPECT_TRUE(children[3].valid());
}

TEST_F(LifecycleTest, ComponentDestroyedAloneLeavesItsObject) {
    GameObject& o = GameObject::create("a");
    Recorder& r = o.addComponent<Recorder>("a");
    Handle<Recorder> h(r);
    engine.runFrame(0.0f);
    events.clear();
    Object::destroy(r);
    Object::destroy(o.transform()); // refused
    engine.runFrame(0.0f);
    EXPECT_FALSE(h.valid());
    EXPECT_EQ(o.getComponent<Recorder>(), nullptr);
    EXPECT_EQ(o.componentCount(), 1u);
    // A component on its way out gets no more updates.
    EXPECT_EQ(events, (std::vector<std::string>{"a.disable", "a.destroy"}));
}

TEST_F(LifecycleTest, DelayedDestroyWaitsGameTime) {
    GameObject& o = GameObject::create("a");
    Handle<GameObject> h(o);
    Object::destroy(o, 0.5f);
    // Stops at 0.45 seconds, short of the 0.5 second delay; the next run goes on to 0.55 and
    // passes it.
    engine.run(0.45f, 0.05f);
    EXPECT_TRUE(h.valid());
    engine.run(0.1f, 0.05f);
    EXPECT_FALSE(h.valid());
}

TEST_F(LifecycleTest, SceneLoadDestroysTheOldSceneAndResetsTheSceneClock) {
    SceneManager::registerScene("Test/One", [] { GameObject::create("one").addComponent<Recorder>("one"); });
    SceneManager::registerScene("Test/Two", [] {
        GameObject::create("two").addComponent<Recorder>("two");
        GameObject::create("three").addComponent<Recorder>("three");
    });
    ASSERT_TRUE(SceneManager::loadScene("Test/One"));
    // A direct load wakes the new scene before the call returns, with no frame needed.
    EXPECT_EQ(events, (std::vector<std::string>{"one.awake", "one.enable"}));
    engine.run(1.0f, 0.1f);
    EXPECT_NEAR(Time::timeSinceLevelLoad(), 1.0f, 1e-4f);
    Handle<GameObject> one(GameObject::find("one"));

    events.clear();
    // The asynchronous load only queues the switch. The next frame performs it and sets isDone.
    auto op = SceneManager::loadSceneAsync("Test/Two");
    EXPECT_FALSE(op->isDone);
    engine.runFrame(0.02f);
    EXPECT_TRUE(op->isDone);
    EXPECT_FALSE(one.valid());
    EXPECT_EQ(SceneManager::activeSceneName(), "Test/Two");
    EXPECT_NEAR(Time::timeSinceLevelLoad(), 0.02f, 1e-5f); // counted from the start of the loading frame
    // The whole new scene wakes before any of it starts.
    EXPECT_EQ(events, (std::vector<std::string>{"one.disable", "one.destroy", "two.awake", "two.enable",
                                                "three.awake", "three.enable", "two.start", "three.start",
                                                "two.fixed", "three.fixed", "two.update", "three.update",
                                                "two.late", "three.late"}));
    EXPECT_FALSE(SceneManager::loadScene("Test/Missing"));
}

TEST_F(LifecycleTest, TimeScaleZeroFreezesGameTimeAndPhysicsButNotRealTime) {
    GameObject::create("a").addComponent<Recorder>("a");
    engine.runFrame(0.02f);
    events.clear();
    Time::setTimeScale(0.0f);
    engine.run(1.0f, 0.02f);
    EXPECT_NEAR(Time::time(), 0.02f, 1e-6f);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 1.02f, 1e-4f);
    // The single step comes from the frame before the freeze.
    EXPECT_EQ(engine.fixedStepsRun(), 1u);
    EXPECT_EQ(std::count(events.begin(), events.end(), "a.fixed"), 0);
    EXPECT_EQ(Time::deltaTime(), 0.0f);

    Time::setTimeScale(0.5f);
    engine.run(1.0f, 0.02f);
    // Half speed turns one real second into 0.5 of game time on top of the earlier 0.02. At 0.02
    // per step, 0.52 makes 26 steps in total.
    EXPECT_NEAR(Time::time(), 0.52f, 1e-4f);
    EXPECT_EQ(engine.fixedStepsRun(), 26u);
}

TEST_F(LifecycleTest, InsidePhysicsStepsTimeIsThePhysicsClock) {
    // Samples the clock from within a step, where it should show the step's own time and not the
    // frame's.
    struct Probe : Component {
        std::vector<float> times, deltas;
        void fixedUpdate() override {
            times.push_back(Time::time());
            deltas.push_back(Time::deltaTime());
        }
    };
    Probe& p = GameObject::create("p").addComponent<Probe>();
    Time::setFixedDeltaTime(0.01f);
    // Steps run at 0.01 and 0.02, and the remaining 0.005 is too short for a third. After the
    // frame, Time::time is back on the frame clock at 0.025.
    engine.runFrame(0.025f);
    ASSERT_EQ(p.times.size(), 2u);
    EXPECT_NEAR(p.times[0], 0.01f, 1e-6f);
    EXPECT_NEAR(p.times[1], 0.02f, 1e-6f);
    EXPECT_FLOAT_EQ(p.deltas[0], 0.01f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.01f);
    EXPECT_NEAR(Time::time(), 0.025f, 1e-6f);
}

TEST_F(LifecycleTest, SystemsStepAtTheirPlacesInTheFrameAndInTheirOrder) {
    // Systems run by ascending order(), so the one with rank 0 comes before the one with rank 10.
    struct Probe : EngineSystem {
        std::string name;
        int rank = 0;
        int order() const override { return rank; }
        void fixedStep(float) override { events.push_back(name + ".step"); }
        void afterUpdate(float) override { events.push_back(name + ".after"); }
        void render() override { events.push_back(name + ".render"); }
    };
    struct EndOfFrame : Component {
        // Resumes after rendering, which makes "eof" the last entry of the frame.
        Routine wait() {
            co_await WaitForEndOfFrame{};
            events.push_back("eof");
        }
    };
    Probe late, early;
    late.name = "late";
    late.rank = 10;
    early.name = "early";
    // Added in the wrong order on purpose: sorting by insertion would put late first.
    engine.addSystem(late);
    engine.addSystem(early);
    GameObject& o = GameObject::create("a");
    o.addComponent<Recorder>("a");
    EndOfFrame& e = o.addComponent<EndOfFrame>();
    e.startRoutine(e.wait());
    events.clear();
    engine.runFrame(0.02f);
    EXPECT_EQ(events, (std::vector<std::string>{"a.start", "a.fixed", "early.step", "late.step", "a.update",
                                                "early.after", "late.after", "a.late", "early.render",
                                                "late.render", "eof"}));
    // Both systems are locals that die before the fixture's engine, so they must be taken out
    // while they still exist.
    engine.removeSystem(late);
    engine.removeSystem(early);
}

TEST_F(LifecycleTest, ASystemMadeInsideAnotherSystemsHookJoinsFromTheNextPass) {
    struct Late : EngineSystem {
        int steps = 0;
        void fixedStep(float) override { ++steps; }
    };
    struct Maker : EngineSystem {
        // The first call creates the system while the engine is in the middle of a pass over its
        // systems; later calls return the same one.
        void afterUpdate(float) override { Engine::current().system<Late>(); }
    };
    Maker maker;
    engine.addSystem(maker);
    engine.runFrame(0.02f);
    engine.runFrame(0.02f);
    // Late appears after the first frame's physics step is over, so only the second frame's step
    // reaches it.
    EXPECT_EQ(engine.system<Late>().steps, 1);
    engine.removeSystem(maker);
}

} // namespace
} // namespace kx

namespace kx {
namespace {

TEST(ApplicationTest, QuitEndsTheRunAfterTheFrame) {
    Engine engine;
    int frames = 0;
    struct Quitter : Component {
        // A local struct cannot use the variables of the function around it, so the counter is
        // handed in by pointer before the first frame runs.
        int* frames = nullptr;
        void update() override {
            if (++*frames == 3)
                Application::quit();
        }
    };
    GameObject::create("q").addComponent<Quitter>().frames = &frames;
    // Ten seconds would allow about 100 frames. The quit request in the third update ends the run
    // once that frame is done, and the flag stays set afterwards.
    engine.run(10.0f, 0.1f);
    EXPECT_EQ(frames, 3);
    EXPECT_TRUE(Application::quitRequested());
}

TEST(ApplicationTest, OnlyWebAddressesAreOpened) {
    Engine engine;
    // Covers other schemes, a missing host, a space in the host, no scheme at all, a line break
    // and empty text.
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "https://", "http://a b", "calc.exe",
                            "https://x\n--flag", ""})
        EXPECT_FALSE(Application::openUrl(bad)) << bad;
    EXPECT_TRUE(Application::openUrl("https://example.org/robots?id=3"));
    // The list holds just the accepted address, so the refused ones left no entry behind.
    EXPECT_EQ(Application::openedUrls(), (std::vector<std::string>{"https://example.org/robots?id=3"}));
}

} // namespace
} // namespace kx
