/*
 * Checks the joints that show or hide a moving part when a robot transforms: one kind switches the
 * part's whole game object, the other switches renderers and colliders below the joint one by one.
 * A shared case table runs the same steps for an appearer and a disappearer, so an expectation is
 * written once, in terms of whether the part shows in the transformed pose. A case adds its joint,
 * lets the scene settle, then goes through the timed and the Immediate calls in an order that
 * matters, since later checks build on the state left by earlier ones.
 */
#include "tests/robots/joints/JointTestKit.h"

#include "foundation/core/Layers.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "robots/joints/TransformationJointAppearer.h"
#include "robots/joints/TransformationJointDisappearer.h"
#include "robots/joints/TransformationPhysicalJointAppearerDisappearer.h"

#include <vector>

namespace kx::test {
namespace {

class ShowHideJointTest : public JointFixture {
protected:
    // The cast gives both branches of the conditional a common type; the disappearer then converts
    // to the base by itself.
    TransformationJointShowHide& addShowHide(bool appearer) {
        TransformationJointShowHide& joint =
            appearer
                ? static_cast<TransformationJointShowHide&>(addJoint<TransformationJointAppearer>("Appearer"))
                : addJoint<TransformationJointDisappearer>("Disappearer");
        joint.movingPart = Handle<GameObject>(movingChild(joint).gameObject());
        return joint;
    }
};

struct ShowHideCase {
    const char* name;
    bool appearer;
    // Expected visibility in the transformed pose; the rest pose is expected to be its opposite,
    // so one flag covers both.
    bool shownTransformed;
};

constexpr ShowHideCase SHOW_HIDE_CASES[] = {
    {.name = "appearer", .appearer = true, .shownTransformed = true},
    {.name = "disappearer", .appearer = false, .shownTransformed = false},
};

TEST_F(ShowHideJointTest, TheMovingPartIsShownInTheTransformedPoseOnlyOrTheOtherWayRound) {
    for (const ShowHideCase& c : SHOW_HIDE_CASES) {
        SCOPED_TRACE(c.name);
        TransformationJointShowHide& joint = addShowHide(c.appearer);
        GameObject& moving = *joint.movingPart;
        settle(); // the part exists: at rest from the start, before any init (the editor's case)
        EXPECT_EQ(moving.activeSelf(), !c.shownTransformed);

        // The timed calls switch the part and also move the Transforming flag: on with
        // doTransform, off with doDetransform.
        joint.doTransform();
        EXPECT_EQ(moving.activeSelf(), c.shownTransformed);
        EXPECT_TRUE(joint.Transforming());
        joint.doDetransform();
        EXPECT_EQ(moving.activeSelf(), !c.shownTransformed);
        EXPECT_FALSE(joint.Transforming());

        // The Immediate calls switch the part but leave the flag as it was, here false from the
        // doDetransform before.
        joint.doTransformImmediate();
        EXPECT_EQ(moving.activeSelf(), c.shownTransformed);
        EXPECT_FALSE(joint.Transforming());
        // Turns the flag on again, so that the Immediate call after it leaves a part in its rest
        // pose with the flag still true. That mismatch is what reInit has to resolve below.
        joint.doTransform();
        joint.doDetransformImmediate();
        EXPECT_EQ(moving.activeSelf(), !c.shownTransformed);
        EXPECT_TRUE(joint.Transforming());

        joint.reInit(); // re-initialised while transforming: the transformed pose
        EXPECT_EQ(moving.activeSelf(), c.shownTransformed);
    }
}

// Below the joint part: colliders on each kind of layer, a plain and a skinned renderer, a
// grandchild that comes after a deeper subtree; the joint part's own collider.
class PhysicalShowHideTest : public JointFixture {
protected:
    // Builds the tree and sorts its colliders by what is expected of them: those on DEFAULT and
    // UNIT_PARTS are switched, those on GROUND and IGNORE_RAYCAST and the joint's own stay on.
    TransformationPhysicalJointAppearerDisappearer& addJointWithSubtree(bool appearer) {
        auto& joint =
            addJoint<TransformationPhysicalJointAppearerDisappearer>(appearer ? "Appearer" : "Disappearer");
        // Has to be set before settle(), because the rest pose checked right after it depends on
        // the direction.
        joint.isAppearer = appearer;
        own = &joint.gameObject().addComponent<BoxCollider>();
        GameObject& first = movingChild(joint).gameObject();
        // Assigning replaces the pointers of the previous case, so expectShown looks only at the
        // newest joint's tree.
        switched = {&colliderOn(first, Layers::DEFAULT), &colliderOn(first, Layers::UNIT_PARTS)};
        GameObject& deep = GameObject::create("Deep", first);
        switched.push_back(&colliderOn(deep, Layers::UNIT_PARTS));
        kept = {&colliderOn(deep, Layers::GROUND), &colliderOn(first, Layers::IGNORE_RAYCAST)};
        mesh = &GameObject::create("Mesh", deep).addComponent<MeshRenderer>();
        skin = &GameObject::create("Skin", joint.gameObject()).addComponent<SkinnedMeshRenderer>();
        return joint;
    }

    // A layer belongs to the game object, not the collider, so a collider needs an object of its
    // own here. The layer number in its name tells which one failed.
    static BoxCollider& colliderOn(GameObject& parent, int layer) {
        GameObject& object = GameObject::create("Layer" + std::to_string(layer), parent);
        object.setLayer(layer);
        return object.addComponent<BoxCollider>();
    }

    // Whether the layer-0 and layer-9 colliders and both renderers are on; the rest stay on.
    void expectShown(bool shown) const {
        for (const BoxCollider* c : switched)
            EXPECT_EQ(c->enabled(), shown) << c->gameObject().name();
        EXPECT_EQ(mesh->enabled(), shown);
        EXPECT_EQ(skin->enabled(), shown);
        for (const BoxCollider* c : kept)
            EXPECT_TRUE(c->enabled()) << c->gameObject().name();
        EXPECT_TRUE(own->enabled());
    }

    BoxCollider* own = nullptr;
    std::vector<BoxCollider*> switched;
    std::vector<BoxCollider*> kept;
    MeshRenderer* mesh = nullptr;
    SkinnedMeshRenderer* skin = nullptr;
};

TEST_F(PhysicalShowHideTest, SwitchesEveryRendererAndSolidColliderBelowIt) {
    for (const ShowHideCase& c : SHOW_HIDE_CASES) {
        SCOPED_TRACE(c.name);
        auto& joint = addJointWithSubtree(c.appearer);
        settle();
        expectShown(!c.shownTransformed);
        // Two below the moving part and one in the deeper subtree; the two on other layers and the
        // joint's own collider aren't counted.
        EXPECT_EQ(joint.collidersToHide.size(), 3u);
        EXPECT_EQ(joint.meshesToHide.size(), 1u) << "the skinned renderer has its own list";
        EXPECT_EQ(joint.skinnedMeshesToHide.size(), 1u);

        joint.doTransform();
        expectShown(c.shownTransformed);
        joint.doDetransform();
        expectShown(!c.shownTransformed);
        joint.doTransformImmediate();
        expectShown(c.shownTransformed);
        joint.doDetransformImmediate();
        expectShown(!c.shownTransformed);
    }
}

// The Immediate forms gather anew, so a part docked since is switched too; the timed ones use the
// lists as they are, and skip what no longer exists.
TEST_F(PhysicalShowHideTest, OnlyTheImmediateFormsGatherPartsAttachedLater) {
    // An appearer, so its parts are hidden at rest and a switch in either direction can be seen.
    auto& joint = addJointWithSubtree(true);
    settle();
    auto& later = GameObject::create("Later", movingChild(joint).gameObject()).addComponent<MeshRenderer>();
    // The joint has already gathered this renderer, so its list now holds an entry whose object is
    // gone when doTransform walks it.
    Object::destroy(*mesh);
    frame();
    joint.doTransform();
    EXPECT_TRUE(later.enabled());
    joint.doDetransform();
    EXPECT_TRUE(later.enabled()) << "not on the lists yet";
    // Gathers first and then hides, which puts the later renderer on the list; the timed
    // doTransform after it can therefore turn it on again.
    joint.doDetransformImmediate();
    EXPECT_FALSE(later.enabled());
    joint.doTransform();
    EXPECT_TRUE(later.enabled());
}

} // namespace
} // namespace kx::test
