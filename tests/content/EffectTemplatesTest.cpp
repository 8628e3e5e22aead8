/*
 * Loads the effect prefabs and checks that their parts are present and refer to one another, then
 * flies a homing missile with and without an interceptor. SetUp clears the bots and registers the
 * content before anything is loaded. The first test only reads the loaded prefabs; the second
 * instantiates them and sets owner, blast owner and target before the engine first steps.
 */
#include "content/templates/EffectTemplates.h"
#include "content/Content.h"
#include "foundation/core/TimedDestroyer.h"
#include "platform/core/Engine.h"
#include "platform/core/Resources.h"
#include "platform/physics/SphereCollider.h"
#include "tests/support/UnitTestKit.h"
#include "units/core/BotDamageTaker.h"
#include "units/presets/ElectroSlingProjectile.h"
#include "units/weapons/AntiMissileMissile.h"
#include "units/weapons/BasicProjectile.h"
#include "units/weapons/Bullet.h"
#include "units/weapons/Explosion.h"
#include "units/weapons/ExplosiveBullet.h"
#include "units/weapons/GuidedMissile.h"
#include "units/weapons/GuidedMissileTrigger.h"
#include "units/weapons/InterceptionMissile.h"

#include <gtest/gtest.h>

namespace kx::test {
namespace {

// Sixty steps a second, so the 5 s flight below takes about 300 steps.
constexpr float FRAME = 1.0f / 60.0f;

// A carried blast waits switched off, with its sphere wired and damage to deal.
void expectCarriedBlast(const Explosion* explosion) {
    // ASSERT macros leave the enclosing function without a value, which is why this helper returns
    // void.
    ASSERT_NE(explosion, nullptr);
    EXPECT_FALSE(explosion->gameObject().activeSelf());
    ASSERT_TRUE(explosion->coll);
    EXPECT_TRUE(explosion->coll->isTrigger());
    EXPECT_GT(explosion->coll->radius(), 1.0f);
    EXPECT_GT(explosion->damage, 0.0f);
    EXPECT_GT(explosion->lifeTime, 0.0f);
    EXPECT_TRUE(explosion->explosionEffect);
}

// GoogleTest builds a new fixture for each test, so each one starts with an engine of its own.
class EffectTemplatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The repository belongs to the class, not to an engine, so units from an earlier test
        // could otherwise still be listed.
        Bot::clearRepo();
        registerContent();
    }

    Engine engine;
};

TEST_F(EffectTemplatesTest, EveryEffectLoadsWithWhatItNeeds) {
    for (const char* path : {EffectPaths::TURTLE_BULLET, EffectPaths::DROID_BULLET,
                             EffectPaths::BERSERKER_BULLET, EffectPaths::PLASMA_BULLET}) {
        SCOPED_TRACE(path);
        const Bullet* bullet = Resources::load<Bullet>(path);
        ASSERT_NE(bullet, nullptr);
        EXPECT_TRUE(bullet->hitMetalEffect);
        // Speed times lifetime is the distance a bullet can cover: 100 a second for 3 s would give
        // 300 and pass.
        EXPECT_GT(bullet->speed * bullet->lifeTime, 200.0f); // reaches across a battle
    }
    const auto* basic = Resources::load<BasicProjectile>(EffectPaths::FORCHER_PROJECTILE);
    ASSERT_NE(basic, nullptr);
    EXPECT_FALSE(basic->finalMesh->activeSelf());
    for (const char* path : {EffectPaths::ELECTRO_SLING_PROJECTILE, EffectPaths::LAUNCHER_PROJECTILE}) {
        SCOPED_TRACE(path);
        const auto* sling = Resources::load<ElectroSlingProjectile>(path);
        ASSERT_NE(sling, nullptr);
        EXPECT_FALSE(sling->notGlow->activeSelf());
        EXPECT_TRUE(sling->raycastPos);
    }

    for (const char* path : {EffectPaths::IRONFIST_SHELL, EffectPaths::CANNON_SHELL}) {
        SCOPED_TRACE(path);
        const auto* shell = Resources::load<ExplosiveBullet>(path);
        ASSERT_NE(shell, nullptr);
        expectCarriedBlast(shell->explosionScript.get());
        // The shell refers to its blast twice, once as an object and once as the component on it;
        // both must lead to the same object.
        EXPECT_EQ(shell->explosion.get(), &shell->explosionScript->gameObject());
    }
    const auto* charge = Resources::load<Explosion>(EffectPaths::DYNAMITE_EXPLOSION);
    ASSERT_NE(charge, nullptr);
    // Unlike the carried blasts, this one is loaded on its own, with its object already switched
    // on.
    EXPECT_TRUE(charge->gameObject().activeSelf());

    const auto* guided = Resources::load<GuidedMissile>(EffectPaths::GUIDED_MISSILE);
    ASSERT_NE(guided, nullptr);
    expectCarriedBlast(guided->explosion.get());
    // As a child of the body, the directioner would be carried along by each of the body's moves
    // and turns.
    EXPECT_FALSE(guided->directioner->isChildOf(guided->rgBody->transform()));
    const auto* fuse = guided->rgBody->getComponentInChildren<GuidedMissileTrigger>();
    ASSERT_NE(fuse, nullptr);
    // The links must close the loop: the fuse found under the body points back to this missile and
    // to the same blast that the missile holds.
    EXPECT_EQ(fuse->guidedMissile.get(), guided);
    EXPECT_EQ(fuse->explosion.get(), &guided->explosion->gameObject());
    EXPECT_FALSE(fuse->jetStreamGasDestroyer->enabled());

    const auto* interceptor = Resources::load<InterceptionMissile>(EffectPaths::INTERCEPTION_MISSILE);
    ASSERT_NE(interceptor, nullptr);
    expectCarriedBlast(interceptor->explosion.get());
    EXPECT_TRUE(interceptor->explosion->canTriggerExplosive);
    // Looked up on the body itself, whereas the guided missile's fuse may sit among the body's
    // children.
    const auto* antiFuse = interceptor->rgBody->getComponent<AntiMissileMissile>();
    ASSERT_NE(antiFuse, nullptr);
    EXPECT_EQ(antiFuse->guidedMissile.get(), interceptor);
}

// A homing missile launched 58 away reaches its target and hurts it; an interceptor launched
// from the target at the same moment meets it on the way and spares the target.
TEST_F(EffectTemplatesTest, HomingMissileHitsUnlessIntercepted) {
    for (const bool intercepted : {false, true}) {
        SCOPED_TRACE(intercepted ? "intercepted" : "unopposed");
        // Both passes share one engine, so the second is flown 100 units to the side, away from
        // whatever the first left behind.
        const float lane = intercepted ? 100.0f : 0.0f;
        TestBot& launcher = makeUnit("saudan", 1, {lane, 0.0f, 0.0f});
        TestBot& target = makeUnit("target", 0, {lane, 0.0f, 60.0f});
        target.gameObject().addComponent<BotDamageTaker>().bot = Handle<Bot>(target);
        // Enough health to outlast a hit, so that the loss can be measured; the unopposed missile
        // must take more than 100 of it.
        target.health = 1000.0f;

        GuidedMissile& missile =
            Object::instantiate(*Resources::load<GuidedMissile>(EffectPaths::GUIDED_MISSILE),
                                {lane, 2.0f, 2.0f}, Quaternion::identity(), &launcher.transform());
        missile.owner = Handle<Transform>(launcher.transform());
        // The blast has an owner field of its own, so setting the missile's alone would leave it
        // without this one.
        missile.explosion->owner = missile.owner;
        missile.target = Handle<Transform>(target.transform());
        // The missile is expected to be destroyed during the run, after which the reference must
        // not be used; a handle can still be asked whether it is valid.
        const Handle<GuidedMissile> flying(missile);
        if (intercepted) {
            // Starts 3 units in front of the target and faces the missile, which is 55 units away
            // at z 2.
            auto& interceptor = Object::instantiate(
                *Resources::load<InterceptionMissile>(EffectPaths::INTERCEPTION_MISSILE), {lane, 2.0f, 57.0f},
                Quaternion::lookRotation(Vector3::back()), &target.transform());
            interceptor.owner = Handle<Transform>(target.transform());
            interceptor.explosion->owner = interceptor.owner;
            // It homes on the transform of the missile's body, not on that of its root object.
            interceptor.target = Handle<Transform>(missile.rgBody->transform());
        }

        // To cover 58 units in this time, the missile must average at least 11.6 a second.
        engine.run(5.0f, FRAME);
        // Gone in both cases, whether by hitting the target or by being intercepted.
        EXPECT_FALSE(flying.valid());
        EXPECT_FLOAT_EQ(launcher.health, 100.0f);
        // An exact match when intercepted, so the interceptor's own blast may not cost the target
        // anything either.
        if (intercepted)
            EXPECT_FLOAT_EQ(target.health, 1000.0f);
        else
            EXPECT_LT(target.health, 900.0f);
    }
}

} // namespace
} // namespace kx::test
