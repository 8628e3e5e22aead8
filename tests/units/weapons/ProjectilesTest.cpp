#include "tests/support/UnitTestKit.h"

#include "platform/core/Engine.h"
#include "platform/effects/ParticleSystem.h"
#include "units/core/BotComponentDamageTaker.h"
#include "units/core/BotDamageTaker.h"
#include "units/weapons/BasicProjectile.h"
#include "units/weapons/Bullet.h"
#include "units/weapons/BulletShooter.h"
#include "units/weapons/Explosion.h"
#include "units/weapons/ExplosiveBullet.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kx::test {
namespace {

constexpr float FRAME = 0.02f; // 50 frames per second

// Marks the hit effect, so a test can find where it went.
class HitMark : public Component {};

// A projectile that stays where it lands: what a grabbing kind does.
class StayingProjectile : public SolidProjectile {
public:
    static inline int lostOnes = 0; // the timer's hook, counted past the projectile's end
    int pierced = 0;

protected:
    void pierce(const RaycastHit&) override { ++pierced; }
    void selfDestroyExtra() override { ++lostOnes; }
};

void expectNear(const Vector3& actual, const Vector3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.z, expected.z, 1e-3f);
}

class ProjectilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Bot::clearRepo();
        hitEffect = GameObject::createDormant("hit");
        hitEffect->addComponent<HitMark>();
        bulletTemplate = GameObject::createDormant("bullet");
        Bullet& bullet = bulletTemplate->addComponent<Bullet>();
        bullet.hitMetalEffect = Handle<GameObject>(hitEffect.get());
        bullet.speed = 600.0f;
        bullet.damage = 10.0f;
        bullet.hitForce = 5.0f;
        bullet.lifeTime = 2.0f;
        bullet.bulletSizeEffect = 0.5f;
    }

    // A gun at position pointing along +z, scaled 2 (a scaled robot part), with a recoil body.
    BulletShooter& makeGun(const Vector3& position) {
        GameObject& gun = GameObject::create("gun");
        gun.transform().setPosition(position);
        gun.transform().setLocalScale({2.0f, 2.0f, 2.0f});
        BulletShooter& shooter = gun.addComponent<BulletShooter>();
        shooter.bulletPrefab = Handle<GameObject>(bulletTemplate.get());
        shooter.maxAngle = 10.0f;
        shooter.shootingRecoil = 3.0f;
        Rigidbody& recoil = gun.addComponent<Rigidbody>();
        recoil.setUseGravity(false);
        shooter.shootingRecoilRgBody = Handle<Rigidbody>(recoil);
        GameObject& flash = GameObject::create("flash", gun);
        ParticleSystem& particles = flash.addComponent<ParticleSystem>();
        particles.settings().playOnAwake = false;
        shooter.muzzleFlash = Handle<ParticleSystem>(particles);
        return shooter;
    }

    // A free body whose thin plate, facing -z at position, marks both a unit and a unit part.
    GameObject& makeMarkedPlate(const Vector3& position, TestBot& unit, TestPart& part,
                                int layer = Layers::DEFAULT) {
        GameObject& crate = GameObject::create("crate");
        crate.transform().setPosition(position);
        crate.addComponent<Rigidbody>().setUseGravity(false);
        GameObject& plate = GameObject::create("plate", crate);
        plate.setLayer(layer);
        plate.addComponent<BoxCollider>().setSize({4.0f, 4.0f, 0.05f});
        plate.addComponent<BotDamageTaker>().bot = Handle<Bot>(unit);
        plate.addComponent<BotComponentDamageTaker>().botComponent = Handle<BotComponent>(part);
        return crate;
    }

    static int bulletsUnder(const Bot& unit) {
        return static_cast<int>(unit.gameObject().getComponentsInChildren<Bullet>().size());
    }

    Engine engine;
    std::unique_ptr<GameObject> hitEffect;
    std::unique_ptr<GameObject> bulletTemplate;
};

// At 600 per second and 50 frames per second a bullet covers 12 a frame and sees 18 ahead, so a
// plate thinner than a frame's travel is never skipped: it is hit in the frame it comes within 18.
TEST_F(ProjectilesTest, BulletHitsWithinOneAndAHalfFramesOfFlight) {
    struct Case {
        float distance;
        int framesToHit;
    };
    const Case cases[] = {{17.5f, 1}, {18.5f, 2}, {29.9f, 2}, {30.5f, 3}};
    TestBot& shooter = makeUnit("shooter", 0, {0.0f, 0.0f, -50.0f});
    shooter.damageMultiplier = 2.0f;
    float lane = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "plate " << c.distance << " ahead");
        lane += 10.0f;
        TestBot& target = makeUnit("target", 1, {lane, 0.0f, 100.0f});
        TestPart& part = addPart(target, "arm");
        makeMarkedPlate({lane, 0.0f, c.distance}, target, part);
        BulletShooter& gun = makeGun({lane, 0.0f, 0.0f});
        ASSERT_TRUE(gun.shoot({lane, 0.0f, 50.0f}, gun.transform(), 0.0f, shooter));
        for (int frame = 1; frame < c.framesToHit; ++frame)
            engine.runFrame(FRAME);
        EXPECT_FLOAT_EQ(target.health, 100.0f);
        engine.runFrame(FRAME);
        EXPECT_FLOAT_EQ(target.health, 80.0f);
        EXPECT_FLOAT_EQ(part.health, 30.0f);
    }
    EXPECT_EQ(bulletsUnder(shooter), 0);
}

// Both markers on the hit collider take the damage, multiplied once by the shooter; the effect
// outlives the bullet under the body that was hit, at the hit point, facing back along the path.
TEST_F(ProjectilesTest, BulletHitDamagesBothMarkersAndLeavesItsEffectOnTheBody) {
    TestBot& shooter = makeUnit("shooter", 0, {0.0f, 0.0f, -50.0f});
    shooter.damageMultiplier = 2.0f;
    TestBot& target = makeUnit("target", 1, {0.0f, 0.0f, 100.0f});
    TestPart& part = addPart(target, "arm");
    GameObject& crate = makeMarkedPlate({0.0f, 0.0f, 10.0f}, target, part);
    BulletShooter& gun = makeGun({0.0f, 0.0f, 0.0f});
    ASSERT_TRUE(gun.shoot({0.0f, 0.0f, 50.0f}, gun.transform(), 0.0f, shooter));

    Bullet* bullet = shooter.gameObject().getComponentInChildren<Bullet>();
    ASSERT_NE(bullet, nullptr);
    EXPECT_FLOAT_EQ(bullet->damage, 20.0f);
    EXPECT_FLOAT_EQ(bulletTemplate->getComponent<Bullet>()->damage, 10.0f);
    EXPECT_FLOAT_EQ(bullet->transform().localScale().x, 2.0f);
    expectNear(bullet->transform().forward(), Vector3::forward());

    engine.runFrame(FRAME);
    engine.runFrame(FRAME);
    EXPECT_FLOAT_EQ(target.health, 80.0f);
    EXPECT_FLOAT_EQ(part.health, 30.0f);
    EXPECT_EQ(bulletsUnder(shooter), 0);
    EXPECT_GT(crate.getComponent<Rigidbody>()->velocity().z, 0.0f);

    HitMark* effect = crate.getComponentInChildren<HitMark>();
    ASSERT_NE(effect, nullptr);
    Transform& e = effect->transform();
    EXPECT_EQ(e.parent(), &crate.transform());
    EXPECT_NEAR(e.lossyScale().x, 1.0f, 1e-4f); // its own 0.5 times the bullet's 2
    EXPECT_NEAR(e.forward().z, -1.0f, 1e-3f);
    const Vector3 before = e.position();
    EXPECT_NEAR(before.z, crate.transform().position().z - 0.025f, 0.05f);
    crate.transform().setPosition(crate.transform().position() + Vector3(5.0f, 0.0f, 0.0f));
    EXPECT_NEAR(e.position().x, before.x + 5.0f, 1e-3f);
}

// A target exactly at maxAngle is fired at; past it the gun does nothing at all.
TEST_F(ProjectilesTest, GunRefusesTargetsBeyondMaxAngle) {
    TestBot& shooter = makeUnit("shooter", 0, {0.0f, 0.0f, -50.0f});
    BulletShooter& gun = makeGun({0.0f, 0.0f, 0.0f});
    const Vector3 target(3.0f, 1.0f, 20.0f);
    const float angle = Vector3::angle(target, Vector3::forward());
    struct Case {
        float maxAngle;
        bool fires;
    };
    for (const Case c : {Case{angle, true}, Case{angle - 1.0f, false}}) {
        SCOPED_TRACE(::testing::Message() << "max angle " << c.maxAngle);
        const int bullets = bulletsUnder(shooter);
        Rigidbody& recoil = *gun.shootingRecoilRgBody;
        recoil.setVelocity(Vector3::zero());
        gun.muzzleFlash->stop();
        gun.maxAngle = c.maxAngle;
        EXPECT_EQ(gun.shoot(target, gun.transform(), 0.0f, shooter), c.fires);
        EXPECT_EQ(bulletsUnder(shooter), bullets + (c.fires ? 1 : 0));
        EXPECT_EQ(gun.muzzleFlash->isPlaying(), c.fires);
        EXPECT_FLOAT_EQ(recoil.velocity().z, c.fires ? -3.0f : 0.0f);
    }
}

class SolidProjectilesTest : public ProjectilesTest {
protected:
    // A projectile of kind P (30 per second, 10 damage) launched along +z from under shooter.
    template <typename P>
    P& launch(TestBot& shooter, const Vector3& from, const std::function<void(P&)>& extra = {}) {
        templates.push_back(GameObject::createDormant("projectile"));
        P& script = templates.back()->addComponent<P>();
        script.speed = 30.0f;
        script.damage = 10.0f;
        script.selfDestroyTime = 1.0f;
        script.hitPosOffset = 0.2f;
        if (extra)
            extra(script);
        GameObject& copy =
            Object::instantiate(*templates.back(), from, Quaternion::identity(), &shooter.transform());
        P& projectile = *copy.getComponent<P>();
        projectile.init(&shooter, shooter.transform(), shooter.damageMultiplier);
        return projectile;
    }

    std::vector<std::unique_ptr<GameObject>> templates;
};

// The final mesh stays with the firing unit when the ground was hit, else with what was hit.
TEST_F(SolidProjectilesTest, BasicProjectileLeavesItsMeshByLayer) {
    TestBot& shooter = makeUnit("shooter", 0, {0.0f, 0.0f, -50.0f});
    shooter.damageMultiplier = 3.0f;
    float lane = 0.0f;
    for (const int layer : {Layers::GROUND, Layers::DEFAULT}) {
        SCOPED_TRACE(::testing::Message() << "layer " << layer);
        lane += 10.0f;
        TestBot& target = makeUnit("target", 1, {lane, 0.0f, 100.0f});
        TestPart& part = addPart(target, "arm");
        GameObject& crate = makeMarkedPlate({lane, 0.0f, 2.0f}, target, part, layer);
        BasicProjectile& projectile =
            launch<BasicProjectile>(shooter, {lane, 0.0f, 0.0f}, [](BasicProjectile& p) {
                GameObject& mesh = GameObject::create("mesh", p.gameObject());
                mesh.setActive(false);
                p.finalMesh = Handle<GameObject>(mesh);
            });
        GameObject* left = projectile.finalMesh.get();

        engine.run(0.2f, FRAME);
        EXPECT_FLOAT_EQ(target.health, 70.0f);
        EXPECT_FLOAT_EQ(part.health, 20.0f);
        EXPECT_EQ(shooter.gameObject().getComponentsInChildren<BasicProjectile>().size(), 0u);
        ASSERT_NE(left, nullptr);
        EXPECT_TRUE(left->activeSelf());
        const Transform& expectedParent =
            layer == Layers::GROUND ? shooter.transform() : crate.transform().child(0);
        EXPECT_EQ(left->transform().parent(), &expectedParent);
    }
}

// The hit cancels the self-destroy timer: a kind that keeps its projectile has it stay where it
// landed, still; an unhit projectile goes when its time is up.
TEST_F(SolidProjectilesTest, HitCancelsTheSelfDestroyTimer) {
    TestBot& shooter = makeUnit("shooter", 0, {0.0f, 0.0f, -50.0f});
    GameObject& wall = GameObject::create("wall");
    wall.transform().setPosition({0.0f, 0.0f, 3.0f});
    wall.addComponent<BoxCollider>().setSize({4.0f, 4.0f, 0.2f});
    StayingProjectile::lostOnes = 0;
    StayingProjectile& landed = launch<StayingProjectile>(shooter, {0.0f, 0.0f, 0.0f});
    Handle<StayingProjectile> lost(launch<StayingProjectile>(shooter, {20.0f, 0.0f, 0.0f}));

    engine.run(2.0f, FRAME);
    EXPECT_EQ(landed.pierced, 1);
    EXPECT_FALSE(landed.isMoving());
    expectNear(landed.transform().position(), {0.0f, 0.0f, 3.1f}); // hit point + 0.2 along
    EXPECT_FALSE(lost.valid());
    EXPECT_EQ(StayingProjectile::lostOnes, 1);
}

// Hitting nothing, a shell explodes where it is when its timer runs out; the blast goes on under
// the firing unit with the template's damage times the multiplier.
TEST_F(ProjectilesTest, ExplosiveBulletDetonatesByItselfWhereItIs) {
    TestBot& shooter = makeUnit("shooter", 0, {0.0f, 0.0f, -50.0f});
    std::unique_ptr<GameObject> shellTemplate = GameObject::createDormant("shell");
    ExplosiveBullet& shell = shellTemplate->addComponent<ExplosiveBullet>();
    shell.speed = 10.0f;
    shell.selfDetonateTime = 0.5f;
    GameObject& blast = GameObject::create("blast", *shellTemplate);
    blast.setActive(false);
    Explosion& explosion = blast.addComponent<Explosion>();
    explosion.damage = 50.0f;
    explosion.lifeTime = 5.0f;
    shell.explosion = Handle<GameObject>(blast);
    shell.explosionScript = Handle<Explosion>(explosion);

    GameObject& copy =
        Object::instantiate(*shellTemplate, Vector3::zero(), Quaternion::identity(), &shooter.transform());
    ExplosiveBullet& live = *copy.getComponent<ExplosiveBullet>();
    live.init(shooter.transform(), 2.0f);
    Explosion* liveBlast = live.explosionScript.get();
    engine.run(0.4f, FRAME);
    EXPECT_FALSE(liveBlast->gameObject().activeSelf());
    engine.run(0.2f, FRAME);
    ASSERT_TRUE(liveBlast->gameObject().activeInHierarchy());
    EXPECT_EQ(liveBlast->transform().parent(), &shooter.transform());
    EXPECT_NEAR(liveBlast->transform().position().z, 5.0f, 0.5f); // half a second at 10, give or take a frame
    EXPECT_FLOAT_EQ(liveBlast->damage, 100.0f);
    EXPECT_EQ(liveBlast->owner.get(), &shooter.transform());
    EXPECT_EQ(shooter.gameObject().getComponentsInChildren<ExplosiveBullet>().size(), 0u);
}

} // namespace
} // namespace kx::test
