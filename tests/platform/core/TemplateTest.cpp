/*
 * Checks how object templates are registered, built and copied. A builder stored under a path runs
 * on the first load, and later loads in the same engine return the same object, which instantiate
 * then copies. Handles that point inside the copied tree must lead to the matching part of the
 * copy, while handles to anything outside keep their target. Counted and Turret write their
 * callbacks to the global events list, and turretBuilds counts builder runs; both outlive a single
 * test, so they are reset before use.
 */
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Resources.h"
#include "platform/core/Transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace kx {
namespace {

// Every callback as "<object name>.<callback>", with the component that got it.
struct Event {
    // Only compared by address and never dereferenced, so an entry may outlast its component.
    const Component* who;
    std::string what;
};
std::vector<Event> events;

std::vector<std::string> eventNames() {
    std::vector<std::string> out;
    for (const Event& e : events)
        out.push_back(e.what);
    return out;
}

class Counted : public Component {
public:
    void awake() override { log("awake"); }
    void onEnable() override { log("enable"); }
    void start() override { log("start"); }
    // The object's name is read at the moment of the callback, so renaming an object later does
    // not alter entries already made.
    void log(const char* what) { events.push_back({this, name() + "." + what}); }
};

// References into its own template and beyond.
class Turret : public Counted {
public:
    int ammo = 10;
    std::string label = "turret";
    Handle<GameObject> self;
    Handle<Counted> barrel;
    // Handles inside a container, to show that redirection reaches the elements and not just
    // direct members.
    std::vector<Handle<Transform>> mounts;
    Handle<GameObject> shell; // another template's object
    Handle<Turret> peer;      // set from outside
    // Records what awake saw, because a check made after instantiate returns could not tell
    // whether self was already redirected when awake ran.
    bool selfSeenInAwake = false;

    // Replaces the base version, so it has to log for itself; enable and start still come from
    // Counted.
    void awake() override {
        Counted::log("awake");
        selfSeenInAwake = self.get() == &gameObject();
    }
};

constexpr const char* kShell = "TemplateTest/Shell";
constexpr const char* kTurret = "TemplateTest/Turret";
int turretBuilds = 0;

// Turret (layer 8, Turret)
//   Barrel (scale 1,1,3, Counted)
//   Hatch (inactive, Counted)
//     Lid
void registerTemplates() {
    // Registering only stores the builders. Shell has to be registered by the time Turret is
    // built, because the Turret builder loads it.
    Resources::registerTemplate(kShell, [](GameObject& root) { root.setLayer(3); });
    Resources::registerTemplate(kTurret, [](GameObject& root) {
        ++turretBuilds;
        root.setLayer(8);
        root.setTag("Gun");
        root.transform().setLocalPosition({1, 2, 3});
        root.transform().setLocalScale({2, 2, 2});
        // Barrel is created before Hatch, which makes them child 0 and child 1; the tests rely on
        // these indices.
        GameObject& barrel = GameObject::create("Barrel", root);
        barrel.setLayer(9);
        barrel.transform().setLocalPosition({0, 0, 1});
        barrel.transform().setLocalScale({1, 1, 3});
        Counted& barrelPart = barrel.addComponent<Counted>();
        GameObject& hatch = GameObject::create("Hatch", root);
        // Only Hatch itself is switched off. Lid stays active in its own right but is inactive in
        // the hierarchy, and copies must keep that difference.
        hatch.setActive(false);
        hatch.addComponent<Counted>();
        GameObject& lid = GameObject::create("Lid", hatch);

        // Added last because its handles need the children and their components to exist.
        Turret& t = root.addComponent<Turret>();
        t.ammo = 25;
        t.self = root;
        t.barrel = barrelPart;
        // Covers a direct child, a grandchild below an inactive object, and the root that holds
        // the component itself.
        t.mounts = {barrel.transform(), lid.transform(), root.transform()};
        // This object lies outside the Turret tree, so every copy goes on pointing to this same
        // one.
        t.shell = Resources::load(kShell);
    });
}

class TemplateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The fixture's engine member is already constructed here, and no template is built until
        // a test loads one.
        events.clear();
        turretBuilds = 0;
        registerTemplates();
    }
    Engine engine;

    // The first call in a test runs the builder and later calls return the same object, so changes
    // made through this reference show in the copies that follow.
    GameObject& turretTemplate() { return *Resources::load(kTurret); }
};

// Every handle of the copy's turret that should point into that copy.
void expectHandlesInto(const GameObject& copy) {
    const Turret& t = *copy.getComponent<Turret>();
    // Looked up by name in the given tree, so the expected targets do not depend on the handles
    // being checked. The tree must still have children named Barrel and Hatch/Lid.
    GameObject& barrel = copy.transform().find("Barrel")->gameObject();
    GameObject& lid = copy.transform().find("Hatch/Lid")->gameObject();
    EXPECT_EQ(t.self.get(), &copy);
    EXPECT_EQ(t.barrel.get(), barrel.getComponent<Counted>());
    // A wrong size leaves this helper at once, before the elements are indexed, but the calling
    // test carries on.
    ASSERT_EQ(t.mounts.size(), 3u);
    EXPECT_EQ(t.mounts[0].get(), &barrel.transform());
    EXPECT_EQ(t.mounts[1].get(), &lid.transform());
    EXPECT_EQ(t.mounts[2].get(), &copy.transform());
}

TEST_F(TemplateTest, CopyHandlesPointIntoTheCopyOutsideHandlesStayShared) {
    GameObject& tmpl = turretTemplate();
    GameObject& parent = GameObject::create("parent");
    // Moving and turning the parent makes local and world pose differ, so the checks on second
    // prove that the pose passed to instantiate is a world pose.
    parent.transform().setLocalPosition({0, 10, 0});
    parent.transform().setLocalRotation(Quaternion::euler(0, 90, 0));

    GameObject& first = Object::instantiate(tmpl, {5, 0, 0}, Quaternion::euler(0, 45, 0));
    GameObject& second = Object::instantiate(tmpl, {-5, 0, 0}, Quaternion::identity(), &parent.transform());
    expectHandlesInto(first);
    expectHandlesInto(second);
    expectHandlesInto(tmpl); // the template's own references are left as they were

    GameObject* shell = Resources::load(kShell);
    ASSERT_NE(shell, nullptr);
    for (GameObject* copy : {&first, &second, &tmpl})
        EXPECT_EQ(copy->getComponent<Turret>()->shell.get(), shell);

    EXPECT_EQ(first.parent(), nullptr);
    EXPECT_EQ(second.parent(), &parent);
    EXPECT_TRUE(first.isLive());
    EXPECT_FALSE(tmpl.isLive());
    // Compared with a tolerance, because a world position under a turned parent goes through
    // rotation arithmetic and may be off by rounding.
    EXPECT_TRUE(Vector3::distance(first.transform().position(), {5, 0, 0}) < 1e-4f);
    EXPECT_TRUE(Vector3::distance(second.transform().position(), {-5, 0, 0}) < 1e-4f);
    EXPECT_EQ(first.transform().rotation(), Quaternion::euler(0, 45, 0));
    EXPECT_EQ(second.transform().rotation(), Quaternion::identity());
    // Awake ran with the handles already pointing into the copy.
    EXPECT_TRUE(first.getComponent<Turret>()->selfSeenInAwake);
}

TEST_F(TemplateTest, CopiesNamesLayersFlagsScaleAndFields) {
    // Changed on the template before copying: the copy's Barrel must take over the disabled flag,
    // and so gets awake but no enable.
    turretTemplate().child(0).getComponent<Counted>()->setEnabled(false);
    GameObject& copy = Object::instantiate(turretTemplate());
    EXPECT_EQ(copy.name(), "Turret"); // the last part of the path
    EXPECT_EQ(copy.layer(), 8);
    EXPECT_EQ(copy.tag(), "Gun");
    EXPECT_EQ(copy.transform().localScale(), Vector3(2, 2, 2));
    EXPECT_EQ(copy.transform().position(), Vector3(1, 2, 3)); // the template's own pose
    ASSERT_EQ(copy.childCount(), 2u);
    GameObject& barrel = copy.child(0);
    GameObject& hatch = copy.child(1);
    EXPECT_EQ(barrel.name(), "Barrel");
    EXPECT_EQ(barrel.layer(), 9);
    EXPECT_EQ(barrel.tag(), "Untagged");
    EXPECT_EQ(barrel.transform().localScale(), Vector3(1, 1, 3));
    // The root's scale of 2 multiplies the barrel's own 1, 1, 3 into 2, 2, 6.
    EXPECT_EQ(barrel.transform().lossyScale(), Vector3(2, 2, 6));
    EXPECT_FALSE(barrel.getComponent<Counted>()->enabled());
    // Barrel.enable is missing because the component is disabled, and Hatch has no entries because
    // its object is inactive.
    EXPECT_EQ(eventNames(), (std::vector<std::string>{"Turret.awake", "Turret.enable", "Barrel.awake"}));
    EXPECT_EQ(hatch.name(), "Hatch");
    EXPECT_FALSE(hatch.activeSelf());
    ASSERT_EQ(hatch.childCount(), 1u);
    EXPECT_TRUE(hatch.child(0).activeSelf());
    EXPECT_FALSE(hatch.child(0).activeInHierarchy());

    const Turret& t = *copy.getComponent<Turret>();
    EXPECT_EQ(t.ammo, 25);
    EXPECT_EQ(t.label, "turret");
    EXPECT_EQ(copy.indexOf(t), 1u); // the component order is kept
    // The id is not copied with the fields; the copy is an object of its own.
    EXPECT_NE(t.id(), turretTemplate().getComponent<Turret>()->id());
}

TEST_F(TemplateTest, TemplateChangesShowInLaterCopiesOnly) {
    GameObject& tmpl = turretTemplate();
    GameObject& before = Object::instantiate(tmpl);
    // Scale, a component field and a child's name are changed between two copies, so each kind of
    // value is checked in both directions.
    tmpl.transform().setLocalScale({4, 4, 4});
    tmpl.getComponent<Turret>()->ammo = 99;
    tmpl.child(0).setName("LongBarrel");
    GameObject& after = Object::instantiate(tmpl);

    EXPECT_EQ(before.transform().localScale(), Vector3(2, 2, 2));
    EXPECT_EQ(before.getComponent<Turret>()->ammo, 25);
    EXPECT_EQ(before.child(0).name(), "Barrel");
    EXPECT_EQ(after.transform().localScale(), Vector3(4, 4, 4));
    EXPECT_EQ(after.getComponent<Turret>()->ammo, 99);
    EXPECT_EQ(after.child(0).name(), "LongBarrel");
    // Changing a copy leaves the template alone.
    after.getComponent<Turret>()->ammo = 1;
    EXPECT_EQ(tmpl.getComponent<Turret>()->ammo, 99);
    // Loading and copying the edited template must not run the builder again, as that would undo
    // the edits.
    EXPECT_EQ(turretBuilds, 1);
}

TEST_F(TemplateTest, TemplateGetsNoCallbacksCopyWakesInsideInstantiate) {
    GameObject& tmpl = turretTemplate();
    // Building the template has added components and switched an object off, yet none of that may
    // call awake or enable.
    EXPECT_TRUE(events.empty());

    GameObject& copy = Object::instantiate(tmpl);
    // Inside instantiate: awake and enable of the active parts, in creation order; no start yet.
    EXPECT_EQ(eventNames(),
              (std::vector<std::string>{"Turret.awake", "Turret.enable", "Barrel.awake", "Barrel.enable"}));
    engine.runFrame(1.0f / 60);
    // The second frame adds nothing to the list, which shows that start is called just once.
    engine.runFrame(1.0f / 60);
    EXPECT_EQ(eventNames(), (std::vector<std::string>{"Turret.awake", "Turret.enable", "Barrel.awake",
                                                      "Barrel.enable", "Turret.start", "Barrel.start"}));
    for (const Event& e : events)
        for (const Component* c : tmpl.getComponentsInChildren<Component>(true))
            EXPECT_NE(e.who, c) << e.what << " reached the template";

    // The inactive hatch wakes only when first switched on.
    events.clear();
    GameObject& hatch = copy.child(1);
    hatch.setActive(true);
    EXPECT_EQ(eventNames(), (std::vector<std::string>{"Hatch.awake", "Hatch.enable"}));
    // Off and on again repeats enable but not awake. Start appears only after the frame, since no
    // frame ran during the first activation.
    hatch.setActive(false);
    hatch.setActive(true);
    engine.runFrame(1.0f / 60);
    EXPECT_EQ(eventNames(),
              (std::vector<std::string>{"Hatch.awake", "Hatch.enable", "Hatch.enable", "Hatch.start"}));
}

TEST_F(TemplateTest, ResourcePaths) {
    EXPECT_EQ(Resources::load("TemplateTest/Nothing"), nullptr);
    EXPECT_EQ(Resources::load<Turret>("TemplateTest/Nothing"), nullptr);
    EXPECT_FALSE(Resources::has("TemplateTest/Nothing"));

    GameObject* once = Resources::load(kTurret);
    ASSERT_NE(once, nullptr);
    EXPECT_EQ(Resources::load(kTurret), once);
    // Backslashes and doubled slashes name the same entry as a single forward slash, so neither
    // spelling leads to a second build.
    EXPECT_EQ(Resources::load("TemplateTest\\Turret"), once);
    EXPECT_EQ(Resources::load("TemplateTest//Turret"), once);
    EXPECT_EQ(Resources::load<Turret>(kTurret), once->getComponent<Turret>());
    EXPECT_TRUE(Resources::has("TemplateTest\\Turret"));
    EXPECT_EQ(turretBuilds, 1);
    EXPECT_EQ(engine.scene().objectCount(), 0u); // templates stay out of the scene
}

TEST(TemplateEngineTest, TemplatesAreBuiltAnewForEachEngine) {
    turretBuilds = 0;
    // Registered before any engine exists and not repeated below: the builders outlive an engine,
    // while the objects they make do not.
    registerTemplates();
    ObjectId firstId;
    {
        Engine engine;
        // The id is kept instead of the pointer, which would dangle after the engine is gone; an
        // id can still be looked up and then gives null.
        firstId = Resources::load(kTurret)->id();
    }
    EXPECT_EQ(Object::resolve(firstId), nullptr);
    {
        Engine engine;
        GameObject* again = Resources::load(kTurret);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->getComponent<Turret>()->ammo, 25);
        expectHandlesInto(*again);
    }
    // One build for each of the two engines.
    EXPECT_EQ(turretBuilds, 2);
}

TEST_F(TemplateTest, InstantiateComponentReturnsTheCopysCounterpart) {
    Turret& original = *Resources::load<Turret>(kTurret);
    // Passing a component copies the whole object it sits on and returns the component in the copy
    // that matches it.
    Turret& copy = Object::instantiate(original, {0, 5, 0}, Quaternion::euler(0, 180, 0));
    EXPECT_NE(&copy, &original);
    EXPECT_TRUE(copy.gameObject().isLive());
    EXPECT_EQ(copy.self.get(), &copy.gameObject());
    EXPECT_EQ(copy.transform().position(), Vector3(0, 5, 0));
    // A half turn about the vertical axis makes forward point backwards.
    EXPECT_EQ(copy.transform().forward(), Vector3::back());

    GameObject& parent = GameObject::create("parent");
    parent.transform().setLocalPosition({100, 0, 0});
    Counted& barrel = *original.barrel;
    // Barrel is a child inside the template, and only its own subtree is copied. With no pose
    // given, its local position 0, 0, 1 is kept, which under a parent at x 100 becomes 100, 0, 1
    // in the world.
    Counted& barrelCopy = Object::instantiate(barrel, parent.transform());
    EXPECT_EQ(&barrelCopy.gameObject().parent()->transform(), &parent.transform());
    EXPECT_EQ(barrelCopy.name(), "Barrel");
    EXPECT_EQ(barrelCopy.transform().localPosition(), Vector3(0, 0, 1)); // local pose kept
    EXPECT_EQ(barrelCopy.transform().position(), Vector3(100, 0, 1));
}

TEST_F(TemplateTest, InstantiateUnderParentKeepsLocalOrWorldPose) {
    GameObject& tmpl = turretTemplate();
    GameObject& parent = GameObject::create("parent");
    parent.transform().setLocalPosition({0, 0, 10});
    parent.transform().setLocalRotation(Quaternion::euler(0, 90, 0));

    // Without the third argument the template's position and rotation are taken as local to the
    // new parent.
    GameObject& local = Object::instantiate(tmpl, parent.transform());
    EXPECT_EQ(local.parent(), &parent);
    EXPECT_EQ(local.transform().localPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(local.transform().localRotation(), Quaternion::identity());

    // With true the copy keeps the template's world pose, so its local pose has to make up for the
    // parent's offset and quarter turn.
    GameObject& world = Object::instantiate(tmpl, parent.transform(), true);
    EXPECT_EQ(world.parent(), &parent);
    EXPECT_TRUE(Vector3::distance(world.transform().position(), {1, 2, 3}) < 1e-4f);
    EXPECT_EQ(world.transform().rotation(), Quaternion::identity());

    // Under an inactive parent the copy is made but sleeps.
    GameObject& off = GameObject::create("off");
    off.setActive(false);
    // Clears the callbacks of the two copies above, so the list shows only what the sleeping copy
    // gets.
    events.clear();
    GameObject& asleep = Object::instantiate(tmpl, off.transform());
    EXPECT_FALSE(asleep.activeInHierarchy());
    EXPECT_TRUE(asleep.activeSelf());
    EXPECT_TRUE(events.empty());
    // The callbacks held back during instantiate now arrive in the same order as for a copy made
    // active.
    off.setActive(true);
    EXPECT_EQ(eventNames(),
              (std::vector<std::string>{"Turret.awake", "Turret.enable", "Barrel.awake", "Barrel.enable"}));
}

TEST_F(TemplateTest, CopyOfALiveObjectTakesCurrentValues) {
    GameObject& live = Object::instantiate(turretTemplate());
    Turret& t = *live.getComponent<Turret>();
    t.ammo = 3;
    t.label = "worn";
    t.getComponent<Transform>()->setLocalScale({5, 5, 5});
    live.child(0).setActive(false);
    GameObject& outsider = GameObject::create("outsider");
    Turret& outsiderTurret = outsider.addComponent<Turret>();
    // The two peers point at each other across the border of the copied tree: the copy's peer must
    // stay with the outsider, and the outsider's peer must not move to the copy.
    t.peer = outsiderTurret;
    outsiderTurret.peer = t; // points into the tree being copied, from outside it
    // Lets the original start, so that the copy's hasStarted being false shows a reset and not a
    // value carried over.
    engine.runFrame(1.0f / 60);

    GameObject& copy = Object::instantiate(live);
    const Turret& c = *copy.getComponent<Turret>();
    EXPECT_EQ(c.ammo, 3);
    EXPECT_EQ(c.label, "worn");
    EXPECT_EQ(copy.transform().localScale(), Vector3(5, 5, 5));
    EXPECT_FALSE(copy.child(0).activeSelf());
    EXPECT_FALSE(c.hasStarted()); // a copy starts afresh
    expectHandlesInto(copy);
    EXPECT_EQ(c.peer.get(), &outsiderTurret);
    EXPECT_EQ(outsiderTurret.peer.get(), &t); // the outsider still refers to the original
    EXPECT_EQ(c.shell.get(), Resources::load(kShell));

    // Copying a child alone: a reference to its parent points outside the copy.
    live.child(0).setActive(true);
    Turret& inner = live.child(0).addComponent<Turret>();
    // Here self leads to the parent, which is not part of the subtree copied next, while barrel
    // leads to a component on the copied object itself.
    inner.self = live;
    inner.barrel = *live.child(0).getComponent<Counted>();
    GameObject& childCopy = Object::instantiate(live.child(0));
    const Turret& innerCopy = *childCopy.getComponent<Turret>();
    EXPECT_EQ(innerCopy.self.get(), &live);
    EXPECT_EQ(innerCopy.barrel.get(), childCopy.getComponent<Counted>());
    // The copy becomes a root even though its source has a parent.
    EXPECT_EQ(childCopy.parent(), nullptr);

    // A copy of a copy refers to itself only.
    GameObject& third = Object::instantiate(copy);
    expectHandlesInto(third);
}

} // namespace
} // namespace kx

namespace kx {
namespace {

// Its copy constructor fails when told to: a copy of a tree holding it is abandoned midway.
class Fragile : public Component {
public:
    // Static, so the test can switch failure on without touching the object that is copied.
    static inline bool failCopies = false;
    Handle<GameObject> self;
    Fragile() = default;
    // The handle is copied before the body throws, so the failure comes when handle copying is
    // already under way.
    Fragile(const Fragile& other) : Component(other), self(other.self) {
        if (failCopies)
            throw std::runtime_error("copy refused");
    }
};

TEST(TemplateFailureTest, AFailedCopyLeavesLaterCopiesSound) {
    Engine engine;
    GameObject& original = GameObject::create("original");
    original.addComponent<Fragile>().self = original;
    Fragile::failCopies = true;
    EXPECT_THROW(Object::instantiate(original), std::runtime_error);
    Fragile::failCopies = false;

    GameObject& copy = Object::instantiate(original);
    EXPECT_EQ(copy.getComponent<Fragile>()->self.get(), &copy);
    // If redirection from the abandoned copy were still in force, this plain handle could end up
    // pointing at something other than original.
    Handle<GameObject> later = original; // handles made after the failure are plain again
    EXPECT_EQ(later.get(), &original);
}

} // namespace
} // namespace kx
