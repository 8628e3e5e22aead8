#include "tests/support/UnitTestKit.h"

#include "foundation/core/Layers.h"
#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "robots/weapons/PlasmaBeam.h"
#include "sandbox/Block.h"
#include "units/core/BotComponentDamageTaker.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kx::test {
namespace {

constexpr float STEP = 0.02f;
constexpr float DAMAGE = 100.0f;
constexpr float FORCE = 50.0f;

// A beam at the origin along +z, switched off, its owner a unit standing in its path.
class PlasmaBeamTest : public ::testing::Test {
protected:
    void SetUp() override {
        Bot::clearRepo();
        map = &makeSandbox();
        // Beside the ray, so the beam reaches past it.
        owner = &makeUnit("owner", 0, {0.6f, 0.0f, 2.0f});
        owner->damageMultiplier = 2.0f;
        GameObject& object = GameObject::create("beam");
        object.setLayer(Layers::UNIT_PARTS);
        beam = &object.addComponent<PlasmaBeam>();
        beam->setEnabled(false);
        CapsuleCollider& capsule = object.addComponent<CapsuleCollider>();
        capsule.setTrigger(true);
        capsule.setDirection(2);
        capsule.setRadius(0.3f);
        capsule.setEnabled(false);
        SphereCollider& sphere = object.addComponent<SphereCollider>();
        sphere.setTrigger(true);
        sphere.setEnabled(false);
        beam->beamColl = Handle<CapsuleCollider>(capsule);
        beam->sphereColl = Handle<SphereCollider>(sphere);
        beam->boneEnd = Handle<Transform>(childAt(object, "BoneEnd", {}));
        beam->beamStatic =
            Handle<Animator>(stateAnimator(object, {PlasmaBeamAnim::BEAM_OFF, PlasmaBeamAnim::BEAM}));
        beam->ownerBot = Handle<Bot>(owner);
        beam->damage = DAMAGE;
        beam->force = FORCE;
        engine.runFrame(STEP);
    }

    // A shootable enemy with a shootable part, health 1000 each.
    TestBot& victim(int team, const Vector3& at, int layer = Layers::UNIT_PARTS) {
        TestBot& u = makeUnit("victim", team, at);
        u.gameObject().setLayer(layer);
        u.baseHealth = 1000.0f;
        TestPart& p = addPart(u, "victim part");
        p.baseHealth = 1000.0f;
        p.gameObject().setLayer(layer);
        p.gameObject().addComponent<BotComponentDamageTaker>().botComponent = Handle<BotComponent>(p);
        u.init(team, 1.0f, 1.0f, 50.0f, 100.0f, 0.0f, 1.0f, 1.0f, AIMode::GUARD);
        return u;
    }

    static GameObject& wall(float z) {
        GameObject& w = GameObject::create("wall");
        w.transform().setPosition({0.0f, 0.0f, z + 0.5f});
        w.addComponent<BoxCollider>();
        return w;
    }

    // Runs until the beam has gathered what it touches and is burning it.
    void runUntilBurning() {
        for (int i = 0;
             i < 20 && !(beam->state == PlasmaBeam::State::GATHERING && !beam->botComponents.empty()); ++i)
            engine.runFrame(STEP);
        ASSERT_EQ(beam->state, PlasmaBeam::State::GATHERING);
    }

    bool lists(const TestBot& unit) const {
        return std::find(beam->bots.begin(), beam->bots.end(), &unit) != beam->bots.end();
    }

    Engine engine;
    Map* map = nullptr;
    TestBot* owner = nullptr;
    PlasmaBeam* beam = nullptr;
};

// The tip, the end bone and the triggers sit at the first hit, in the beam's own scaled units;
// 300 out when the ray meets nothing.
TEST_F(PlasmaBeamTest, ItsLengthFollowsTheRay) {
    Object::destroy(owner->gameObject());
    engine.runFrame(STEP);
    struct Case {
        float wallAt; // 0: none
        float scale;
        float localLength;
    };
    for (const Case c : {Case{0.0f, 1.0f, PlasmaBeam::NO_HIT_LENGTH}, Case{20.0f, 1.0f, 20.0f},
                         Case{20.0f, 2.0f, 10.0f}, Case{0.0f, 4.0f, PlasmaBeam::NO_HIT_LENGTH / 4.0f}}) {
        SCOPED_TRACE(c.wallAt);
        SCOPED_TRACE(c.scale);
        GameObject* w = c.wallAt > 0.0f ? &wall(c.wallAt) : nullptr;
        beam->transform().setLocalScale(Vector3::one() * c.scale);
        beam->setBeam();
        EXPECT_NEAR(beam->boneEnd->localPosition().z, c.localLength, 1e-3f);
        EXPECT_NEAR(beam->beamColl->height(), c.localLength, 1e-3f);
        EXPECT_NEAR(beam->beamColl->center().z, c.localLength / 2.0f, 1e-3f);
        EXPECT_NEAR(beam->sphereColl->center().z, c.localLength, 1e-3f);
        if (w)
            Object::destroy(*w);
        engine.runFrame(STEP);
    }
}

// Each burning step takes damage x the owner's multiplier x the step from every unit, part and
// block in it; the owner in its path and its own parts are never listed; team mates only with friendly fire.
TEST_F(PlasmaBeamTest, ItBurnsWhatItTouchesButNeverItsOwner) {
    TestPart& ownPart = addPart(*owner, "own part");
    ownPart.gameObject().addComponent<BotComponentDamageTaker>().botComponent = Handle<BotComponent>(ownPart);
    TestBot& enemy = victim(1, {0.0f, 0.0f, 6.0f});
    TestBot& mate = victim(0, {-0.6f, 0.0f, 4.0f});
    GameObject& blockObject = GameObject::create("block");
    blockObject.setLayer(Layers::BLOCKS);
    blockObject.transform().setPosition({0.6f, 0.0f, 4.0f});
    blockObject.addComponent<BoxCollider>();
    blockObject.addComponent<Rigidbody>().setUseGravity(false);
    Block& block = blockObject.addComponent<Block>();
    block.setDestructable(true);
    block.setHealth(1000.0f);
    beam->setEnabled(true);
    EXPECT_TRUE(beam->beamStatic->isCurrentState(PlasmaBeamAnim::BEAM));
    runUntilBurning();

    EXPECT_TRUE(lists(enemy));
    EXPECT_TRUE(lists(mate));
    EXPECT_FALSE(lists(*owner));
    const float perStep = DAMAGE * 2.0f * STEP;
    const float before = enemy.health;
    const float partBefore = enemy.botComponents[0]->health;
    const float blockBefore = block.getHealth();
    engine.runFrame(STEP);
    EXPECT_NEAR(blockBefore - block.getHealth(), perStep, 1e-3f);
    EXPECT_NEAR(before - enemy.health, perStep, 1e-3f);
    EXPECT_NEAR(partBefore - enemy.botComponents[0]->health, perStep, 1e-3f);
    EXPECT_FLOAT_EQ(mate.health, 1000.0f) << "friendly fire is off";

    map->enableFriendlyFire();
    for (int i = 0; i < 50; ++i)
        engine.runFrame(STEP);
    EXPECT_LT(mate.health, 1000.0f);
    EXPECT_FLOAT_EQ(owner->health, 100.0f);
    EXPECT_FLOAT_EQ(ownPart.health, 50.0f);

    beam->setEnabled(false);
    EXPECT_FALSE(beam->beamColl->enabled());
    EXPECT_FALSE(beam->sphereColl->enabled());
    EXPECT_TRUE(beam->beamStatic->isCurrentState(PlasmaBeamAnim::BEAM_OFF));
    const float off = enemy.health;
    for (int i = 0; i < 10; ++i)
        engine.runFrame(STEP);
    EXPECT_FLOAT_EQ(enemy.health, off) << "burning while off";
}

// A body already moving along the beam at 1 or more is left alone; one at rest or moving against
// it is pushed. Whatever lies on the plasma-proof layer is neither pushed nor damaged as a unit,
// but a part's damage marker there still burns.
TEST_F(PlasmaBeamTest, ItPushesOnlyBodiesSlowerThanOneAlongIt) {
    Object::destroy(owner->gameObject());
    beam->ownerBot = {};
    // Beside the ray, so none of them ends the beam.
    TestBot& resting = victim(1, {0.6f, 0.0f, 3.0f});
    TestBot& fast = victim(1, {-0.6f, 0.0f, 6.0f});
    TestBot& against = victim(1, {0.6f, 0.0f, 9.0f});
    TestBot& proof = victim(1, {-0.6f, 0.0f, 12.0f}, Layers::PLASMA_PROOF);
    for (TestBot* u : {&resting, &fast, &against, &proof})
        u->activateForBattleImmediate(); // units stand frozen until woken
    engine.runFrame(STEP);
    engine.runFrame(STEP);
    fast.mainRgBody->setVelocity({0.0f, 0.0f, 1.5f});
    against.mainRgBody->setVelocity({0.0f, 0.0f, -0.5f});
    beam->setEnabled(true);
    runUntilBurning();
    for (int i = 0; i < 5; ++i)
        engine.runFrame(STEP);

    EXPECT_GT(resting.mainRgBody->velocity().z, 0.0f);
    EXPECT_FLOAT_EQ(fast.mainRgBody->velocity().z, 1.5f);
    EXPECT_GT(against.mainRgBody->velocity().z, -0.5f);
    EXPECT_FLOAT_EQ(proof.mainRgBody->velocity().z, 0.0f);
    EXPECT_FALSE(lists(proof));
    EXPECT_FLOAT_EQ(proof.health, 1000.0f);
    EXPECT_LT(proof.botComponents[0]->health, 1000.0f);
    EXPECT_LT(resting.health, 1000.0f) << "no owner: the full damage";
}

} // namespace
} // namespace kx::test
