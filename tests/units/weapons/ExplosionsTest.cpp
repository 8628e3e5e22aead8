#include "tests/support/UnitTestKit.h"

#include "platform/core/Engine.h"
#include "platform/physics/SphereCollider.h"
#include "sandbox/Block.h"
#include "units/core/BotComponentDamageTaker.h"
#include "units/core/BotDamageTaker.h"
#include "units/weapons/Explosion.h"
#include "units/weapons/Explosion2.h"
#include "units/weapons/ExplosiveTrigger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kx::test {
namespace {

constexpr float FRAME = 0.02f;

// A fuse that only records how it was set off (null for its timer or a blast).
class CountingFuse : public ExplosiveTrigger {
public:
    std::vector<Collider*>* record = nullptr;

    void detonate(Collider* coll) override { record->push_back(coll); }
};

class ExplosionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Bot::clearRepo();
        IObject::clearRepo();
    }

    // Radius 4, damage 100 at the centre; switched on by the caller once its owner is set.
    Explosion& makeExplosion(const Vector3& centre, Transform* owner, float force = 10.0f) {
        GameObject& object = GameObject::create("explosion");
        object.setActive(false);
        object.transform().setPosition(centre);
        SphereCollider& sphere = object.addComponent<SphereCollider>();
        sphere.setTrigger(true);
        sphere.setRadius(4.0f);
        Explosion& explosion = object.addComponent<Explosion>();
        explosion.coll = Handle<SphereCollider>(sphere);
        explosion.owner = Handle<Transform>(owner);
        explosion.damage = 100.0f;
        explosion.force = force;
        explosion.lifeTime = 0.1f;
        return explosion;
    }

    Block& makeBlock(const Vector3& centre, bool dynamic) {
        GameObject& object = GameObject::create("block");
        object.setLayer(Layers::BLOCKS);
        object.transform().setPosition(centre);
        object.addComponent<BoxCollider>();
        if (dynamic)
            object.addComponent<Rigidbody>().setUseGravity(false);
        Block& block = object.addComponent<Block>();
        block.setDestructable(true);
        block.setHealth(1000.0f);
        return block;
    }

    // A small collider of unit at a world position, marked as the unit's, on a free body if asked.
    GameObject& hitBox(TestBot& unit, const Vector3& position, bool ownBody = false) {
        GameObject& object = GameObject::create("hit box", unit.gameObject());
        object.transform().setPosition(position);
        object.addComponent<BoxCollider>().setSize({0.2f, 0.2f, 0.2f});
        if (ownBody)
            object.addComponent<Rigidbody>().setUseGravity(false);
        object.addComponent<BotDamageTaker>().bot = Handle<Bot>(unit);
        return object;
    }

    CountingFuse& makeFuse(const Vector3& position, std::vector<Collider*>& record, int colliders = 1) {
        GameObject& object = GameObject::create("fuse");
        object.transform().setPosition(position);
        for (int i = 0; i < colliders; ++i) {
            SphereCollider& sphere = object.addComponent<SphereCollider>();
            sphere.setTrigger(true);
            sphere.setRadius(0.3f);
        }
        CountingFuse& fuse = object.addComponent<CountingFuse>();
        fuse.record = &record;
        fuse.selfDetonationTime = 100.0f;
        return fuse;
    }

    Engine engine;
};

// A block takes the fall-off of its surface point nearest the centre: 1 from the centre of a
// radius-4, damage-100 blast is 75. The radius is the sphere's times the x scale, so a sphere
// stretched upward touches a block it does not damage. A block is pushed once, when first met.
TEST_F(ExplosionsTest, BlocksTakeTheFalloffOfTheirNearestSurface) {
    Transform& owner = GameObject::create("owner").transform();
    Explosion& explosion = makeExplosion(Vector3::zero(), &owner);
    explosion.transform().setLocalScale({1.0f, 3.0f, 1.0f});
    Block& near = makeBlock({1.5f, 0.0f, 0.0f}, true);
    Block& beyond = makeBlock({0.0f, 0.0f, 6.5f}, false);
    Block& twoSided = makeBlock({-3.5f, 0.0f, 0.0f}, false);
    GameObject& nearSide = GameObject::create("near side", twoSided.gameObject());
    nearSide.transform().setPosition({-1.5f, 0.0f, 0.0f});
    nearSide.addComponent<BoxCollider>();
    Handle<GameObject> blast(explosion.gameObject());
    explosion.gameObject().setActive(true);
    EXPECT_FLOAT_EQ(explosion.getRadius(), 4.0f);

    engine.runFrame(FRAME);
    EXPECT_FLOAT_EQ(near.getComponent<Rigidbody>()->velocity().x, 7.5f); // 0.75 of the force, outward
    EXPECT_FLOAT_EQ(near.health, 1000.0f);                               // nothing before the end

    engine.run(0.2f, FRAME);
    EXPECT_FLOAT_EQ(near.health, 925.0f);
    EXPECT_FLOAT_EQ(beyond.health, 1000.0f);
    EXPECT_FLOAT_EQ(twoSided.health, 925.0f); // its nearer collider's share, once
    EXPECT_FLOAT_EQ(near.getComponent<Rigidbody>()->velocity().x, 7.5f);
    EXPECT_FALSE(blast.valid());
}

// A unit met by three colliders is damaged once, by the fall-off of its nearest one, measured
// where that collider is at the end; a part likewise by its own collider.
TEST_F(ExplosionsTest, UnitsAndPartsAreDamagedOnceByTheirNearestColliderAtTheEnd) {
    TestBot& attacker = makeUnit("attacker", 0, {0.0f, 100.0f, 0.0f});
    TestBot& victim = makeUnit("victim", 1, {0.0f, 50.0f, 0.0f});
    GameObject& nearest = hitBox(victim, {1.0f, 0.0f, 0.0f});
    hitBox(victim, {0.0f, 2.5f, 0.0f});
    hitBox(victim, {0.0f, 0.0f, 3.0f});
    TestPart& part = addPart(victim, "arm");
    part.transform().setPosition({-2.0f, 0.0f, 0.0f});
    part.gameObject().addComponent<BotComponentDamageTaker>().botComponent = Handle<BotComponent>(part);
    Explosion& explosion = makeExplosion(Vector3::zero(), &attacker.transform());
    explosion.damage = 40.0f;
    explosion.gameObject().setActive(true);

    engine.runFrame(FRAME);
    nearest.transform().setPosition({2.0f, 0.0f, 0.0f});
    engine.run(0.2f, FRAME);
    EXPECT_FLOAT_EQ(victim.health, 80.0f); // 40 x (1 - 2/4), not 40 x 0.75
    EXPECT_FLOAT_EQ(part.health, 30.0f);
}

// Without the blast's own friendly-fire flag the map's rule spares the owner and its team mates;
// a blast whose owner is no unit spares nobody. Everyone is pushed either way.
TEST_F(ExplosionsTest, TeamsDecideDamageButEveryoneIsPushed) {
    struct Case {
        bool ownerIsUnit;
        bool friendlyFire;
        bool ownSideHurt;
    };
    const Case cases[] = {{true, false, false}, {true, true, true}, {false, false, true}};
    makeSandbox();
    float lane = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "owner unit " << c.ownerIsUnit << " friendly fire " << c.friendlyFire);
        lane += 20.0f;
        TestBot& owner = makeUnit("owner", 0, {lane, 100.0f, 0.0f});
        TestBot& mate = makeUnit("mate", 0, {lane, 110.0f, 0.0f});
        TestBot& enemy = makeUnit("enemy", 1, {lane, 120.0f, 0.0f});
        GameObject& ownerBox = hitBox(owner, {lane + 2.0f, 0.0f, 0.0f}, true);
        GameObject& mateBox = hitBox(mate, {lane - 2.0f, 0.0f, 0.0f}, true);
        GameObject& enemyBox = hitBox(enemy, {lane, 0.0f, 2.0f}, true);
        Transform& launcher = c.ownerIsUnit ? owner.transform() : GameObject::create("launcher").transform();
        Explosion& explosion = makeExplosion({lane, 0.0f, 0.0f}, &launcher);
        explosion.friendlyFire = c.friendlyFire;
        explosion.gameObject().setActive(true);

        engine.run(0.2f, FRAME);
        const float ownSide = c.ownSideHurt ? 50.0f : 100.0f;
        EXPECT_FLOAT_EQ(owner.health, ownSide);
        EXPECT_FLOAT_EQ(mate.health, ownSide);
        EXPECT_FLOAT_EQ(enemy.health, 50.0f);
        EXPECT_GT(ownerBox.getComponent<Rigidbody>()->velocity().x, 4.9f);
        EXPECT_LT(mateBox.getComponent<Rigidbody>()->velocity().x, -4.9f);
        EXPECT_GT(enemyBox.getComponent<Rigidbody>()->velocity().z, 4.9f);
    }
}

// Gathered fuses are set off at the end, each once: one met by two colliders, one set off by
// something else meanwhile and one gone by then are not set off again. A blast that cannot set
// off fuses leaves them be.
TEST_F(ExplosionsTest, GatheredFusesAreSetOffOnceAtTheEnd) {
    std::vector<Collider*> plain, twice, already, gone, untouched;
    Transform& owner = GameObject::create("owner").transform();
    Explosion& explosion = makeExplosion(Vector3::zero(), &owner);
    explosion.canTriggerExplosive = true;
    makeFuse({1.0f, 0.0f, 0.0f}, plain);
    makeFuse({-1.0f, 0.0f, 0.0f}, twice, 2);
    CountingFuse& setOffMeanwhile = makeFuse({0.0f, 1.0f, 0.0f}, already);
    CountingFuse& destroyed = makeFuse({0.0f, -1.0f, 0.0f}, gone);
    Explosion& harmless = makeExplosion({50.0f, 0.0f, 0.0f}, &owner);
    makeFuse({51.0f, 0.0f, 0.0f}, untouched);
    explosion.gameObject().setActive(true);
    harmless.gameObject().setActive(true);

    engine.runFrame(FRAME);
    EXPECT_TRUE(plain.empty());
    setOffMeanwhile.setOff();
    Object::destroy(destroyed.gameObject());
    engine.run(0.2f, FRAME);
    EXPECT_EQ(plain, std::vector<Collider*>{nullptr});
    EXPECT_EQ(twice, std::vector<Collider*>{nullptr});
    EXPECT_EQ(already, std::vector<Collider*>{nullptr});
    EXPECT_TRUE(gone.empty());
    EXPECT_TRUE(untouched.empty());
}

// Contacts count only after the warm-up, and only solid ones; a contact that began during the
// warm-up never fires the fuse, however long it lasts. The timer fires it without a collider,
// once: a later blast finds it spent.
TEST_F(ExplosionsTest, FuseWarmUpAndSelfDetonationTimer) {
    std::vector<Collider*> record;
    CountingFuse& fuse = makeFuse(Vector3::zero(), record);
    fuse.warmUp = 0.5f;
    fuse.selfDetonationTime = 2.0f;
    GameObject::create("early").addComponent<BoxCollider>();
    GameObject& sensor = GameObject::create("sensor");
    sensor.transform().setPosition({10.0f, 0.0f, 0.0f});
    sensor.addComponent<BoxCollider>().setTrigger(true);
    GameObject& late = GameObject::create("late");
    late.transform().setPosition({20.0f, 0.0f, 0.0f});
    BoxCollider& lateBox = late.addComponent<BoxCollider>();

    engine.run(1.0f, FRAME);
    EXPECT_TRUE(record.empty());
    sensor.transform().setPosition(Vector3::zero());
    engine.run(0.1f, FRAME);
    EXPECT_TRUE(record.empty());
    late.transform().setPosition(Vector3::zero());
    engine.run(0.1f, FRAME);
    EXPECT_EQ(record, std::vector<Collider*>{&lateBox});

    engine.run(1.0f, FRAME);
    EXPECT_EQ(record, (std::vector<Collider*>{&lateBox, nullptr}));
    fuse.setOff();
    EXPECT_EQ(record.size(), 2u);
}

// The fire punch: full damage at first touch, each unit once however many of its colliders
// enter, and nothing under its owner.
TEST_F(ExplosionsTest, ContactBlastSparesItsOwnerAndHitsEachUnitOnce) {
    makeSandbox().enableFriendlyFire(); // so only the owner rule can spare the owner's parts
    TestBot& owner = makeUnit("owner", 1, {0.0f, 100.0f, 0.0f});
    TestPart& ownPart = addPart(owner, "fist");
    ownPart.transform().setPosition({1.0f, 0.0f, 0.0f});
    ownPart.gameObject().addComponent<BotComponentDamageTaker>().botComponent = Handle<BotComponent>(ownPart);
    hitBox(owner, {0.0f, 1.0f, 0.0f});
    TestBot& enemy = makeUnit("enemy", 0, {0.0f, 50.0f, 0.0f});
    hitBox(enemy, {-1.0f, 0.0f, 0.0f});
    hitBox(enemy, {0.0f, 0.0f, 1.0f});
    GameObject& object = GameObject::create("fire");
    object.setActive(false);
    SphereCollider& sphere = object.addComponent<SphereCollider>();
    sphere.setTrigger(true);
    sphere.setRadius(3.0f);
    Explosion2& fire = object.addComponent<Explosion2>();
    fire.coll = Handle<SphereCollider>(sphere);
    fire.owner = Handle<Transform>(owner.transform());
    fire.damage = 30.0f;
    fire.lifeTime = 0.2f;
    Handle<GameObject> blast(object);
    object.setActive(true);

    engine.run(0.1f, FRAME);
    EXPECT_FLOAT_EQ(enemy.health, 70.0f);
    EXPECT_FLOAT_EQ(owner.health, 100.0f);
    EXPECT_FLOAT_EQ(ownPart.health, 50.0f);
    engine.run(0.2f, FRAME);
    EXPECT_FALSE(blast.valid());
}

} // namespace
} // namespace kx::test
