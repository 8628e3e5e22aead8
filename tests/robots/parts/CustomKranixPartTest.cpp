/*
 * Checks the parts a robot is built from, both as the editor handles them (highlight, hide, show,
 * copy) and in battle. The first fixture builds a body part with renderers, colliders, snappers
 * and a delete marker but runs no frame, so a test can choose whether to look before or after the
 * part's start. The second builds a shield whose visible child takes the hits and passes them to a
 * health component of its own. Destroyed objects are checked after a further frame, when their
 * handles have become empty.
 */
#include "tests/support/UnitTestKit.h"

#include "foundation/core/Layers.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "robots/parts/CustomKranixBodyComponent.h"
#include "robots/parts/CustomKranixShieldComponent.h"
#include "robots/parts/CustomKranixSnapper.h"
#include "units/core/BotComponentDamageTaker.h"
#include "units/core/NoRgBodyBotComponent.h"
#include "units/weapons/Damage.h"

#include <gtest/gtest.h>

#include <vector>

namespace kx::test {
namespace {

constexpr float STEP = 0.02f;

// Counts the battle hook, which the base must call exactly once per initForBattle.
class CountingBodyPart : public CustomKranixBodyComponent {
public:
    int battleHooks = 0;
    // Counts the start hook, which runs with the first engine frame and not when the component is
    // added.
    int startHooks = 0;
    void initForBattleExtra() override { ++battleHooks; }
    void startExtra() override { ++startHooks; }
};

// A body part under a robot: two plain renderers (one of two materials), a skinned one, two
// colliders, two snap surfaces on one docking space and a delete marker. Nothing has started.
class PartFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The repository of bots is static, so it is emptied before this test's robot is made.
        Bot::clearRepo();
        robot = &makeUnit("robot", 0);
        GameObject& root = GameObject::create("Block", robot->gameObject());
        part = &root.addComponent<CountingBodyPart>();
        GameObject& space = GameObject::create("DockingSpace", root);
        part->dockingSpaces.emplace_back(space.transform());
        // The renderers hold one, two and one material slots, so a highlight that filled only the
        // first slot would be caught.
        addRenderer<MeshRenderer>(root, "Mesh1", {metal});
        addRenderer<MeshRenderer>(root, "Mesh2", {metal, paint});
        part->skinnedMeshes.emplace_back(addRendererObject<SkinnedMeshRenderer>(root, "Skin", {paint}));
        for (const char* name : {"Coll1", "Coll2"})
            part->colliders.emplace_back(GameObject::create(name, root).addComponent<BoxCollider>());
        for (const char* name : {"Snapper1", "Snapper2"}) {
            GameObject& snapper = GameObject::create(name, root);
            // Both snappers point at the same docking space, so the space is not theirs to own.
            snapper.addComponent<CustomKranixSnapper>().dockingSpace = Handle<Transform>(space.transform());
            part->snappers.emplace_back(snapper);
        }
        part->deleteMarker = Handle<GameObject>(GameObject::create("Delete", root));
    }

    template <typename Renderer>
    Renderer& addRendererObject(GameObject& root, const char* name, std::vector<MaterialRef> materials) {
        Renderer& r = GameObject::create(name, root).addComponent<Renderer>();
        r.setSharedMaterials(std::move(materials));
        return r;
    }
    template <typename Renderer>
    void addRenderer(GameObject& root, const char* name, std::vector<MaterialRef> materials) {
        part->meshes.emplace_back(addRendererObject<Renderer>(root, name, std::move(materials)));
    }

    // Plain renderers come first and skinned ones after them. The expected lists in the tests rely
    // on this order: Mesh1, Mesh2, Skin.
    std::vector<MeshRenderer*> renderers() const {
        std::vector<MeshRenderer*> all;
        for (const auto& m : part->meshes)
            all.push_back(m.get());
        for (const auto& m : part->skinnedMeshes)
            all.push_back(m.get());
        return all;
    }
    void expectMaterials(const std::vector<std::vector<MaterialRef>>& expected) const {
        const std::vector<MeshRenderer*> all = renderers();
        // Must stop here on a mismatch, since the loop indexes both lists by the same number. It
        // leaves only this helper, not the calling test.
        ASSERT_EQ(all.size(), expected.size());
        for (size_t i = 0; i < all.size(); ++i)
            EXPECT_EQ(all[i]->sharedMaterials(), expected[i]) << "renderer " << i;
    }
    // Everything hide() switches, as (snappers, renderers, colliders, delete marker) all on.
    void expectAllShown() const {
        for (const auto& s : part->snappers)
            EXPECT_TRUE(s->activeSelf());
        for (const MeshRenderer* r : renderers())
            EXPECT_TRUE(r->enabled());
        for (const auto& c : part->colliders)
            EXPECT_TRUE(c->enabled());
        EXPECT_TRUE(part->deleteMarker->activeSelf());
    }

    // Declared first and so destroyed last, after the material references below have been
    // released.
    Engine engine;
    TestBot* robot = nullptr;
    CountingBodyPart* part = nullptr;
    MaterialRef metal = Material::create("Metal");
    MaterialRef paint = Material::create("Paint");
    MaterialRef glow = Material::create("Glow");
};

TEST_F(PartFixture, HighlightWaitsForStartThenLightsEverySlotAndRestores) {
    const std::vector<std::vector<MaterialRef>> own{{metal}, {metal, paint}, {paint}};
    // Before the start the part has not yet recorded its own materials, so this call must leave
    // the renderers as they are.
    part->highlight(glow);
    part->dehighlight();
    expectMaterials(own);
    EXPECT_FALSE(part->canBeHighlighted);

    engine.runFrame(STEP);
    EXPECT_TRUE(part->canBeHighlighted);
    EXPECT_EQ(part->startHooks, 1);
    part->highlight(glow);
    // The number of slots is kept and each one is filled: Mesh2 goes from metal and paint to glow
    // twice.
    expectMaterials({{glow}, {glow, glow}, {glow}});
    part->dehighlight();
    expectMaterials(own);
}

// The highlight is the editor's shared asset: recolouring a highlighted renderer's own material
// must not recolour every highlighted part.
TEST_F(PartFixture, EditingAHighlightedRendererLeavesTheHighlightAlone) {
    engine.runFrame(STEP);
    part->highlight(glow);
    part->meshes[0]->materials()[0]->setColor(Color::red());
    // White is the colour glow had before. Red here would mean the renderer had handed out the
    // shared material itself.
    EXPECT_EQ(glow->color(), Color::white());
}

TEST_F(PartFixture, ShowUndoesHideAndSwitchesOnWhatWasOffBefore) {
    engine.runFrame(STEP);
    // Some were off before hide: show still turns everything on.
    part->snappers[1]->setActive(false);
    // One item of each kind is turned off beforehand, so a show() that restored remembered states
    // would leave these off and fail.
    part->meshes[0]->setEnabled(false);
    part->colliders[1]->setEnabled(false);
    part->deleteMarker->setActive(false);
    part->hide();
    for (const auto& s : part->snappers)
        EXPECT_FALSE(s->activeSelf());
    for (const MeshRenderer* r : renderers())
        EXPECT_FALSE(r->enabled());
    for (const auto& c : part->colliders)
        EXPECT_FALSE(c->enabled());
    EXPECT_FALSE(part->deleteMarker->activeSelf());
    part->show();
    expectAllShown();
}

TEST_F(PartFixture, HideAndShowSkipEntriesThatAreGone) {
    engine.runFrame(STEP);
    // The first entry of each list goes and the second stays, so the loops must get past an empty
    // handle to reach a live one.
    Object::destroy(*part->snappers[0]);
    Object::destroy(*part->colliders[0]);
    Object::destroy(*part->deleteMarker);
    // Lets the destruction take effect. The entries stay in the lists as empty handles, so index 1
    // below is still the second item.
    engine.runFrame(STEP);
    part->hide();
    part->show();
    EXPECT_TRUE(part->snappers[1]->activeSelf());
    EXPECT_TRUE(part->colliders[1]->enabled());
}

TEST_F(PartFixture, CollidersGoOffAndOnTogether) {
    // No frame has run yet, so switching colliders must not depend on the part's start.
    part->disableColliders();
    for (const auto& c : part->colliders)
        EXPECT_FALSE(c->enabled());
    part->enableColliders();
    for (const auto& c : part->colliders)
        EXPECT_TRUE(c->enabled());
}

TEST_F(PartFixture, BattleRemovesEditorMarkersAndThePlainCacheOnce) {
    engine.runFrame(STEP);
    // A copy of the handle is kept because initForBattle empties the list, and the snapper's own
    // end could not be checked through it.
    const Handle<GameObject> snapper = part->snappers[0];
    part->initForBattle();
    // The markers are destroyed by the engine's frame, so the handles are read only after it.
    engine.runFrame(STEP);
    EXPECT_TRUE(part->snappers.empty());
    EXPECT_FALSE(snapper);
    EXPECT_FALSE(part->deleteMarker);
    EXPECT_FALSE(part->meshToMaterials.has_value());
    ASSERT_TRUE(part->skinnedMeshToMaterials.has_value());
    // The skinned cache outlives the plain one and holds one entry, for the single skinned
    // renderer.
    EXPECT_EQ(part->skinnedMeshToMaterials->size(), 1u);
    EXPECT_EQ(part->battleHooks, 1);
    // Without its plain cache a part's plain renderers keep whatever they wear.
    part->highlight(glow);
    part->dehighlight();
    // Only Skin gets paint back, from the cache that was kept. Mesh1 and Mesh2 stay in glow.
    expectMaterials({{glow}, {glow, glow}, {paint}});
}

TEST_F(PartFixture, KilledBodyPartFallsFreeUnderItsRobot) {
    engine.runFrame(STEP);
    // Makes sure the body counted below comes from kill() and was not there from the start.
    ASSERT_EQ(part->getComponent<Rigidbody>(), nullptr);
    part->kill();
    part->kill(); // the robot's death comes once, but a second call must not fail
    // Exactly one body after two calls: the second must find the first one's body and not add
    // another.
    EXPECT_EQ(part->gameObject().getComponents<Rigidbody>().size(), 1u);
    // Falling free does not unparent the part; it stays in the robot's hierarchy.
    EXPECT_EQ(part->transform().parent(), &robot->transform());
}

TEST_F(PartFixture, CopyPropsTakesCollisionFromBodyPartsOnly) {
    GameObject& twinObject = GameObject::create("Twin");
    auto& twin = twinObject.addComponent<CustomKranixBodyComponent>();
    twin.setCollision(true);
    part->copyProps(twin);
    EXPECT_TRUE(part->getCollision());
    auto& shield = GameObject::create("Shield").addComponent<CustomKranixShieldComponent>();
    // A shield is a different kind of part with no collision flag to give, so the true copied just
    // before has to survive.
    part->copyProps(shield);
    EXPECT_TRUE(part->getCollision());
    EXPECT_FALSE(CustomKranixBodyComponent().collision); // false until the record or menu says
}

TEST_F(PartFixture, PrefabIndexIsWhatTheCreatorSets) {
    EXPECT_EQ(part->getPrefabIndex(), 0);
    part->setPrefabIndex(216);
    EXPECT_EQ(part->getPrefabIndex(), 216);
}

// A shield on a robot: its visible object carries the collider, whose hits go to the shield's
// own health, never to the robot's.
class ShieldFixture : public ::testing::Test {
protected:
    static constexpr float HEALTH = 100.0f;

    void SetUp() override {
        Bot::clearRepo();
        robot = &makeUnit("robot", 0);
        // Stands ten units away, so its own colliders keep clear of the shield.
        enemy = &makeUnit("enemy", 1, {10.0f, 0.0f, 0.0f});
        GameObject& root = GameObject::create("Shield", robot->gameObject());
        shield = &root.addComponent<CustomKranixShieldComponent>();
        health = &root.addComponent<NoRgBodyBotComponent>();
        GameObject& visible = GameObject::create("Mesh", root);
        visible.setLayer(Layers::UNIT_PARTS);
        collider = &visible.addComponent<BoxCollider>();
        // This link is the path of a hit: from the collider to the damage taker on the same
        // object, and from there to the shield's health.
        visible.addComponent<BotComponentDamageTaker>().botComponent = Handle<BotComponent>(*health);
        // Despite its name this holds the visible object, which is what comes loose when the
        // health runs out.
        health->botComponent = Handle<GameObject>(visible);
        health->initialHealth = HEALTH;
        health->newRgBodyMass = 1.0f;
        health->bot = Handle<Bot>(*robot);
        shield->noRgBodyBotComponent = Handle<NoRgBodyBotComponent>(*health);
        shield->colliders.emplace_back(*collider);
        // Comes after initialHealth is set, as init works out the current health from it; a
        // multiplier of 1 leaves it at 100.
        health->init(1.0f);
        engine.runFrame(STEP);
    }

    Engine engine;
    TestBot* robot = nullptr;
    TestBot* enemy = nullptr;
    CustomKranixShieldComponent* shield = nullptr;
    NoRgBodyBotComponent* health = nullptr;
    BoxCollider* collider = nullptr;
};

TEST_F(ShieldFixture, HitsWearTheShieldDownAndSpareTheRobot) {
    const float robotHealth = robot->health;
    Damage::hit(*collider, 30.0f, enemy);
    // 100 - 30 = 70, taken from the shield alone.
    EXPECT_FLOAT_EQ(health->getHealth(), HEALTH - 30.0f);
    EXPECT_FLOAT_EQ(robot->health, robotHealth);
    EXPECT_TRUE(health->alive);
}

TEST_F(ShieldFixture, ABrokenShieldDropsItsVisiblePartButTheRobotsDeathLeavesItOn) {
    // This is the call that comes with the robot's death. It must not give the shield a body or
    // touch its health.
    shield->kill();
    EXPECT_EQ(shield->getComponent<Rigidbody>(), nullptr);
    EXPECT_TRUE(health->alive);

    // The shield is still at full health, so a hit of exactly that size breaks it.
    Damage::hit(*collider, HEALTH, enemy);
    EXPECT_FALSE(health->alive);
    EXPECT_NE(collider->getComponent<Rigidbody>(), nullptr);
    // The visible object began under the shield's root, so this shows it was moved up to the
    // robot.
    EXPECT_EQ(collider->transform().parent(), &robot->transform());
}

TEST_F(ShieldFixture, CopyPropsTakesAnotherShieldsHealth) {
    GameObject& other = GameObject::create("Other");
    auto& twin = other.addComponent<CustomKranixShieldComponent>();
    auto& twinHealth = other.addComponent<NoRgBodyBotComponent>();
    twinHealth.initialHealth = 450.0f;
    // Needed for the copy, which reaches the twin's health through this handle.
    twin.noRgBodyBotComponent = Handle<NoRgBodyBotComponent>(twinHealth);
    shield->copyProps(twin);
    EXPECT_FLOAT_EQ(health->initialHealth, 450.0f);
    // A body part has no health to give.
    auto& body = other.addComponent<CustomKranixBodyComponent>();
    // The source sits on the same object as the twin's health, so the value must come through a
    // shield's link and not from a search of the object.
    shield->copyProps(body);
    EXPECT_FLOAT_EQ(health->initialHealth, 450.0f);
}

} // namespace
} // namespace kx::test
