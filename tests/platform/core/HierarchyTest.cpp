/*
 * Checks how a tree of game objects answers component lookups, passes its active state down and
 * lets go of destroyed parts. Each test gets its own engine from the fixture, and TreeTest adds a
 * small labelled tree, so a lookup result can be checked by its label. Destruction has two stages:
 * Object::destroy only marks, and the next engine.runFrame removes. References to a destroyed
 * object may therefore be used up to that call, and only handles or ids after it.
 */
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kx {
namespace {

// The label tells which instance a lookup returned. Armor derives from Part, so a query for Part
// has to match both.
class Part : public Component {
public:
    explicit Part(std::string text = "") : label(std::move(text)) {}
    std::string label;
};
class Armor : public Part {
public:
    using Part::Part;
};
// Unrelated to Part, so lookups for one must pass over the other.
class Weapon : public Component {};
// An interface beside the component tree, and a class whose Component base is not its first.
struct Hittable {
    virtual ~Hittable() = default;
    int hits = 0;
};
// With Hittable first, the Hittable and Part bases of one Target lie at different addresses. A
// lookup that reuses the raw component address instead of converting it would return a wrong
// pointer.
class Target : public Hittable, public Part {};

class HierarchyTest : public ::testing::Test {
protected:
    // GameObject::create takes no engine argument, so the engine must exist before the first
    // object. As a base class member it is built before the objects of TreeTest.
    Engine engine;
};

// root
//   a          (Part "a")
//     a1       (Armor "a1")
//   b          (Armor "b")
class TreeTest : public HierarchyTest {
protected:
    // References are initialised in declaration order, so a parent has to be declared above its
    // children. Declaring a before b also sets the sibling order that the search tests rely on.
    GameObject& root = GameObject::create("root");
    GameObject& a = GameObject::create("a", root);
    GameObject& a1 = GameObject::create("a1", a);
    GameObject& b = GameObject::create("b", root);

    void SetUp() override {
        a.addComponent<Part>("a");
        a1.addComponent<Armor>("a1");
        b.addComponent<Armor>("b");
    }
};

// Turns a null result into "none", so a missing match fails as a readable text difference instead
// of a crash.
template <typename T>
std::string labelOf(const T* p) {
    return p ? p->label : "none";
}

TEST_F(HierarchyTest, GetComponentByExactAndBaseClass) {
    GameObject& o = GameObject::create("o");
    Weapon& w = o.addComponent<Weapon>();
    Armor& armor = o.addComponent<Armor>("armor");
    Part& part = o.addComponent<Part>("part");

    EXPECT_EQ(o.getComponent<Weapon>(), &w);
    EXPECT_EQ(o.getComponent<Armor>(), &armor);
    EXPECT_EQ(o.getComponent<Part>(), &armor); // the first that is one, in attach order
    EXPECT_EQ(o.getComponent<Transform>(), &o.transform());
    // The transform is a component too and was there before the others, so a query for the common
    // base finds it first.
    EXPECT_EQ(o.getComponent<Component>(), &o.transform());
    EXPECT_EQ(GameObject::create("empty").getComponent<Part>(), nullptr);

    EXPECT_EQ(o.getComponents<Part>(), (std::vector<Part*>{&armor, &part}));
    EXPECT_EQ(o.getComponents<Armor>(), (std::vector<Armor*>{&armor}));
    // The transform, the weapon, the armor and the part.
    EXPECT_EQ(o.getComponents<Component>().size(), 4u);
    std::vector<Part*> out{nullptr};
    o.getComponents(out); // appends
    EXPECT_EQ(out, (std::vector<Part*>{nullptr, &armor, &part}));
    EXPECT_EQ(w.getComponent<Part>(), &armor); // from a component: same object

    // Asked again after the answers are learnt, and for a class reached through a second base.
    Target& target = o.addComponent<Target>();
    EXPECT_EQ(o.getComponent<Target>(), &target);
    // The static_cast shifts the pointer to the Hittable base, which is the address the lookup has
    // to return.
    EXPECT_EQ(o.getComponent<Hittable>(), static_cast<Hittable*>(&target));
    EXPECT_EQ(o.getComponent<Weapon>(), &w);
    EXPECT_EQ(o.getComponents<Part>(), (std::vector<Part*>{&armor, &part, &target}));
}

TEST_F(TreeTest, GetComponentInChildrenSelfFirstThenDepthFirst) {
    EXPECT_EQ(labelOf(root.getComponentInChildren<Part>()), "a");
    EXPECT_EQ(labelOf(root.getComponentInChildren<Armor>()), "a1"); // a's child before b
    EXPECT_EQ(labelOf(a1.getComponentInChildren<Part>()), "a1");    // self counts
    b.addComponent<Part>("b-part");
    EXPECT_EQ(labelOf(b.getComponentInChildren<Part>()), "b"); // self's first match

    std::vector<std::string> labels;
    for (Part* p : root.getComponentsInChildren<Part>())
        labels.push_back(p->label);
    // Depth first means a's whole subtree is listed before b; a breadth-first walk would give the
    // same set with b ahead of a1.
    EXPECT_EQ(labels, (std::vector<std::string>{"a", "a1", "b", "b-part"}));
}

TEST_F(TreeTest, GetComponentInChildrenSkipsInactiveUnlessAsked) {
    a.setActive(false);
    EXPECT_EQ(labelOf(root.getComponentInChildren<Part>()), "b"); // a and a1 are off
    EXPECT_EQ(labelOf(root.getComponentInChildren<Part>(true)), "a");
    // The starting object is filtered as well: a is off, so its own search finds nothing without
    // the flag.
    EXPECT_EQ(labelOf(a.getComponentInChildren<Armor>()), "none");
    EXPECT_EQ(labelOf(a.getComponentInChildren<Armor>(true)), "a1");
    EXPECT_EQ(root.getComponentsInChildren<Part>().size(), 1u);
    EXPECT_EQ(root.getComponentsInChildren<Part>(true).size(), 3u);

    root.setActive(false);
    EXPECT_EQ(root.getComponentInChildren<Part>(), nullptr);
}

TEST_F(TreeTest, GetComponentInParentSelfThenAncestors) {
    root.addComponent<Part>("root");
    EXPECT_EQ(labelOf(a1.getComponentInParent<Part>()), "a1");
    EXPECT_EQ(labelOf(a1.getComponentInParent<Armor>()), "a1");
    EXPECT_EQ(labelOf(a.getComponentInParent<Part>()), "a");
    EXPECT_EQ(a1.getComponentInParent<Weapon>(), nullptr);

    a1.addComponent<Weapon>(); // a1's Armor is found before anything above
    GameObject& deep = GameObject::create("deep", a1);
    EXPECT_EQ(labelOf(deep.getComponentInParent<Part>()), "a1");
    EXPECT_EQ(labelOf(deep.getComponentInParent<Armor>()), "a1");

    a1.setActive(false); // deep and a1 are off; a is the nearest live match
    EXPECT_EQ(labelOf(deep.getComponentInParent<Part>()), "a");
    EXPECT_EQ(labelOf(deep.getComponentInParent<Part>(true)), "a1");
}

// The relation includes the object itself and runs upwards only: a1 is under a, but a is not under
// a1.
TEST_F(TreeTest, IsUnder) {
    EXPECT_TRUE(a1.isUnder(root));
    EXPECT_TRUE(a1.isUnder(a));
    EXPECT_TRUE(a1.isUnder(a1));
    EXPECT_FALSE(a1.isUnder(b));
    EXPECT_FALSE(a.isUnder(a1));
    EXPECT_FALSE(root.isUnder(a));
    EXPECT_TRUE(a1.transform().isChildOf(root.transform()));
    EXPECT_EQ(&a1.transform().root(), &root.transform());
}

TEST_F(TreeTest, SetActivePropagatesButKeepsActiveSelf) {
    // Both flags go off separately, so that switching a back on later can show whether a1 kept its
    // own.
    a1.setActive(false);
    a.setActive(false);
    EXPECT_FALSE(a.activeInHierarchy());
    EXPECT_FALSE(a1.activeInHierarchy());
    EXPECT_TRUE(b.activeInHierarchy());

    root.setActive(false);
    for (GameObject* o : {&root, &a, &a1, &b})
        EXPECT_FALSE(o->activeInHierarchy()) << o->name();
    EXPECT_TRUE(b.activeSelf());

    root.setActive(true);
    EXPECT_TRUE(b.activeInHierarchy());
    EXPECT_FALSE(a.activeInHierarchy()); // still off by itself
    a.setActive(true);
    EXPECT_TRUE(a.activeInHierarchy());
    EXPECT_FALSE(a1.activeInHierarchy()); // its own flag survived both switches
    EXPECT_FALSE(a1.activeSelf());

    // Moving under an inactive parent switches a subtree off; moving out switches it back on.
    b.transform().setParent(&a1.transform());
    EXPECT_FALSE(b.activeInHierarchy());
    EXPECT_TRUE(b.activeSelf());
    b.transform().setParent(nullptr);
    EXPECT_TRUE(b.activeInHierarchy());
}

TEST_F(TreeTest, FindSkipsInactive) {
    EXPECT_EQ(GameObject::find("a1"), &a1);
    EXPECT_EQ(GameObject::find("nobody"), nullptr);
    a.setActive(false);
    EXPECT_EQ(GameObject::find("a"), nullptr);
    EXPECT_EQ(GameObject::find("a1"), nullptr); // active itself, but under an inactive parent

    GameObject& twin = GameObject::create("a1"); // a later, active object of the same name
    EXPECT_EQ(GameObject::find("a1"), &twin);
    a.setActive(true);
    EXPECT_EQ(GameObject::find("a1"), &a1); // scene order: root's tree comes first

    a1.setTag("Enemy");
    EXPECT_EQ(GameObject::findWithTag("Enemy"), &a1);
    a1.setActive(false);
    EXPECT_EQ(GameObject::findWithTag("Enemy"), nullptr);
}

TEST_F(HierarchyTest, LayerOutOfRangeIgnored) {
    GameObject& o = GameObject::create("o");
    EXPECT_EQ(o.layer(), 0);
    // Only 31 is accepted. The three calls after it must leave the layer alone, neither clamping
    // it nor resetting it to 0.
    for (int layer : {31, -1, 32, 1000})
        o.setLayer(layer);
    EXPECT_EQ(o.layer(), 31);
    o.setLayer(0);
    EXPECT_EQ(o.layer(), 0);
}

TEST_F(TreeTest, DestroyedChildLeavesItsParentAfterTheFrame) {
    // The mark reaches the whole subtree at once, but the links stay: root still counts two
    // children until the frame ends.
    Object::destroy(a);
    EXPECT_EQ(root.childCount(), 2u);
    EXPECT_EQ(&root.child(0), &a);
    EXPECT_TRUE(a.isPendingDestroy());
    EXPECT_TRUE(a1.isPendingDestroy());
    EXPECT_EQ(root.transform().find("a/a1"), &a1.transform()); // still readable this frame
    engine.runFrame(1.0f / 60);
    ASSERT_EQ(root.childCount(), 1u);
    EXPECT_EQ(&root.child(0), &b);
    EXPECT_EQ(b.transform().siblingIndex(), 0u);
    EXPECT_EQ(root.transform().find("a"), nullptr);
    // Four objects less a and a1.
    EXPECT_EQ(engine.scene().objectCount(), 2u);
}

TEST_F(TreeTest, HandlesToADestroyedSubtreeReadAsNoneAfterTheFrame) {
    Handle<GameObject> hA(a), hA1(a1), hB(b);
    Handle<Part> partA(a.getComponent<Part>());
    Handle<Armor> armorA1(a1.getComponent<Armor>());
    Handle<Transform> transformA1(a1.transform());
    // A handle to a derived class converts to one for its base and must expire together with it.
    Handle<Part> asBase = armorA1;
    // Copied now because a1 may not be touched once the frame has removed it.
    const ObjectId idA1 = a1.id();

    Object::destroy(a);
    EXPECT_EQ(hA1.get(), &a1);
    EXPECT_EQ(armorA1.get(), a1.getComponent<Armor>());
    EXPECT_TRUE(transformA1.valid());
    EXPECT_TRUE(asBase.valid());

    engine.runFrame(1.0f / 60);
    EXPECT_FALSE(hA.valid());
    EXPECT_FALSE(hA1.valid());
    EXPECT_FALSE(partA);
    EXPECT_EQ(armorA1, nullptr);
    EXPECT_EQ(transformA1.get(), nullptr);
    EXPECT_FALSE(asBase.valid());
    EXPECT_EQ(Object::resolve(idA1), nullptr);
    EXPECT_EQ(hB.get(), &b); // the sibling is untouched

    // New objects may reuse the freed slots; old handles must not see them.
    for (int i = 0; i < 8; ++i)
        GameObject::create("fresh").addComponent<Armor>("fresh");
    EXPECT_FALSE(hA1.valid());
    EXPECT_FALSE(armorA1.valid());
    EXPECT_FALSE(transformA1.valid());
}

TEST_F(TreeTest, ComponentDestroyedAloneLeavesItsObject) {
    Armor& armor = *b.getComponent<Armor>();
    Handle<Part> hArmor(armor);
    Object::destroy(armor);
    Object::destroy(b.transform()); // refused: a transform goes only with its object
    EXPECT_EQ(b.getComponent<Armor>(), &armor);
    EXPECT_TRUE(hArmor.valid());
    engine.runFrame(1.0f / 60);
    // From here armor is a dangling reference, so only the handle may be asked about it.
    EXPECT_FALSE(hArmor.valid());
    EXPECT_EQ(b.getComponent<Part>(), nullptr);
    ASSERT_EQ(b.componentCount(), 1u);
    EXPECT_EQ(&b.componentAt(0), &b.transform());
    EXPECT_EQ(root.childCount(), 2u);
}

} // namespace
} // namespace kx
