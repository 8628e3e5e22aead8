#include "content/Content.h"
#include "content/templates/EffectTemplates.h"
#include "content/templates/TurtleTemplate.h"
#include "foundation/catalogue/PrefabIndex.h"
#include "foundation/catalogue/PrefabsManager.h"
#include "platform/animation/Animator.h"
#include "platform/base/Random.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Resources.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "sandbox/MapManager.h"
#include "sandbox/SandboxMainScript.h"
#include "units/core/BotComponent.h"
#include "units/core/BotComponentDamageTaker.h"
#include "units/core/BotDamageTaker.h"
#include "units/perception/EnemyDetector.h"
#include "units/perception/TargetPoints.h"
#include "units/presets/Turtle.h"
#include "units/weapons/Bullet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace kx {
namespace {

constexpr float STEP = 0.02f; // 50 frames and physics steps per second
constexpr float BATTLE_LIMIT = 120.0f;

// Rides on every damage entry of a unit: a second marker beside each unit marker hears every
// accepted hit with its full damage, and takes no harm from it.
class DamageCounter : public BotComponent {
public:
    float total = 0.0f;
    int hits = 0;

    float initHealth() override { return 1e9f; }
    void killExtra() override {}
    void doDamageExtra(float damage) override {
        total += damage;
        ++hits;
    }
};

class TurtleBattleTest : public ::testing::Test {
protected:
    void SetUp() override {
        Random::global().seed(1138);
        registerContent();
        PrefabsManager::resetCacheForTests();
        Bot::clearRepo();
        GameObject& sandbox = GameObject::create("Sandbox");
        MapManager& manager = sandbox.addComponent<MapManager>();
        manager.map = std::make_shared<Map>("Flat");
        sandbox.addComponent<SandboxMainScript>().mapManager = Handle<MapManager>(manager);
    }

    // A flat ground with its navigation mesh built at run time, as a battle start does.
    static void buildGround() {
        GameObject& ground = GameObject::create("Ground");
        ground.setLayer(Layers::GROUND);
        ground.transform().setPosition({0.0f, -0.5f, 0.0f});
        ground.addComponent<BoxCollider>().setSize({120.0f, 1.0f, 120.0f});
        NavMeshSurface& surface = ground.addComponent<NavMeshSurface>();
        surface.agentType = turtleAgentType();
        surface.layerMask = SandboxMainScript::CAN_STAND_ON_LAYERS;
        ASSERT_TRUE(surface.build());
    }

    static Turtle& place(int team, const Vector3& at, const Vector3& facing, float damageMultiplier = 1.0f) {
        GameObject* object =
            PrefabsManager::createItem(PrefabIndex::TURTLE, at, Quaternion::lookRotation(facing));
        EXPECT_NE(object, nullptr);
        Turtle& turtle = *object->getComponent<Turtle>();
        turtle.init(PrefabIndex::TURTLE, team, damageMultiplier, 1.0f, 40.0f, 60.0f, 2.0f, 1.0f, 1.0f,
                    AIMode::GUARD);
        return turtle;
    }

    static DamageCounter& countDamage(Turtle& turtle) {
        DamageCounter& counter = turtle.gameObject().addComponent<DamageCounter>();
        counter.bot = Handle<Bot>(turtle);
        counter.init(1.0f);
        for (BotDamageTaker* marker : turtle.gameObject().getComponentsInChildren<BotDamageTaker>(true))
            marker->gameObject().addComponent<BotComponentDamageTaker>().botComponent =
                Handle<BotComponent>(counter);
        return counter;
    }

    // The first collider a ray from outside meets on its way to point belongs to the unit.
    static void expectRayMeets(const Turtle& turtle, const Vector3& from, const Vector3& point) {
        RaycastHit hit;
        ASSERT_TRUE(Physics::raycast(from, point - from, hit, 100.0f, SandboxMainScript::SHOOT_LAYERS,
                                     QueryTriggerInteraction::Ignore));
        EXPECT_TRUE(hit.collider->transform().isChildOf(turtle.transform()))
            << hit.collider->gameObject().name();
    }

    static bool touchesItself(const Turtle& turtle, const Vector3& point) {
        for (const Collider* c :
             Physics::overlapSphere(point, 0.05f, Physics::AllLayers, QueryTriggerInteraction::Ignore))
            if (c->transform().isChildOf(turtle.transform()))
                return true;
        return false;
    }

    // Every turret angle and gun pitch within the limits: no muzzle inside the unit, no muzzle's
    // line through it, and the eyes out of it.
    static void expectMuzzlesAndEyesClear(Turtle& turtle, const char* pose) {
        SCOPED_TRACE(pose);
        Transform& turret = turtle.upperBody->transform();
        const Quaternion base = turtle.mainRgBody->transform().rotation();
        for (int yaw = 0; yaw < 360; yaw += 30)
            for (const float pitch : {-40.0f, 0.0f, 40.0f}) {
                turret.setRotation(base * Quaternion::euler(0.0f, static_cast<float>(yaw), 0.0f));
                turtle.gunDir->setLocalEulerAngles({pitch, 0.0f, 0.0f});
                EXPECT_FALSE(touchesItself(turtle, turtle.enemyDetector->transform().position())) << yaw;
                for (const Transform* muzzle :
                     {turtle.shootPoint1.get(), turtle.shootPoint2.get(), turtle.shootPoint3.get()}) {
                    EXPECT_FALSE(touchesItself(turtle, muzzle->position())) << yaw << " " << pitch;
                    for (const RaycastHit& h : Physics::raycastAll(muzzle->position(), muzzle->forward(),
                                                                   30.0f, SandboxMainScript::SHOOT_LAYERS,
                                                                   QueryTriggerInteraction::Ignore))
                        EXPECT_FALSE(h.collider->transform().isChildOf(turtle.transform()))
                            << yaw << " " << pitch;
                }
            }
        turret.setRotation(base);
    }

    Engine engine;
};

// The template is built to balance, aim and be hit: inertia enough for the unit's torques, a turret
// capped at 1 rad/s, muzzles and eyes out of the unit's own colliders at every aim, aim points that
// rays meet on the unit, a damage marker on every collider shots can hit, and body animations that
// end within the transformation's timings.
TEST_F(TurtleBattleTest, TheTemplateBalancesAimsAndTakesHits) {
    buildGround();
    Turtle& turtle = place(0, {0.0f, 0.0f, 0.0f}, Vector3::right());
    engine.runFrame(STEP);

    const Vector3 inertia = turtle.mainRgBody->inertiaTensor();
    EXPECT_GE(inertia.x, 2.0f * Turtle::BALANCING_FORCE * STEP);
    EXPECT_GE(inertia.z, 2.0f * Turtle::BALANCING_FORCE * STEP);
    EXPECT_GE(inertia.y, 2.0f * Turtle::DIRECTION_FORCE * STEP);
    EXPECT_FLOAT_EQ(turtle.upperBody->maxAngularVelocity(), Turtle::UPPER_BODY_MAX_TURN);

    const AnimatorLayer& body = turtle.bodyAnimator->controller->layers.front();
    ASSERT_NE(body.find(TurtleAnim::TRANSFORM), nullptr);
    ASSERT_NE(body.find(TurtleAnim::DETRANSFORM), nullptr);
    EXPECT_LE(body.find(TurtleAnim::TRANSFORM)->duration(), Turtle::TRANSFORM_TIME);
    EXPECT_LE(body.find(TurtleAnim::DETRANSFORM)->duration(), Turtle::DETRANSFORM_TIME);
    for (const char* legs : {TurtleAnim::LEGS_IDLE, TurtleAnim::LEGS_WALK, TurtleAnim::LEGS_WALK_FAST})
        EXPECT_TRUE(turtle.legsAnimator->hasState(legs)) << legs;
    EXPECT_TRUE(turtle.gunRotatorAnimator->hasState(TurtleAnim::SHOOT));

    for (const Collider* collider : turtle.gameObject().getComponentsInChildren<Collider>(true)) {
        const bool shootable = !collider->isTrigger() && (SandboxMainScript::SHOOT_LAYERS &
                                                          Layers::mask(collider->gameObject().layer()));
        EXPECT_TRUE(!shootable || collider->getComponent<BotDamageTaker>()) << collider->gameObject().name();
    }
    const TargetPoints& points = *turtle.targetPoints;
    for (const Transform* point : {points.highestPoint.get(), points.points.front().get()})
        for (const Vector3& side : {Vector3::forward(), Vector3::back(), Vector3::left(), Vector3::right()})
            expectRayMeets(turtle, point->position() + side * 20.0f, point->position());

    expectMuzzlesAndEyesClear(turtle, "closed");
    turtle.transformBot();
    engine.run(Turtle::TRANSFORM_TIME, STEP);
    expectMuzzlesAndEyesClear(turtle, "open");
}

// Both Turtles' books are read at the first death, when no shot can have landed on a dead unit.
TEST_F(TurtleBattleTest, TwoTurtlesFightUntilOneDiesAndEveryHitIsPaidInHealth) {
    buildGround();
    constexpr float RED_MULTIPLIER = 1.5f;
    Turtle& red = place(0, {-15.0f, 0.0f, 0.0f}, Vector3::right(), RED_MULTIPLIER);
    Turtle& blue = place(1, {15.0f, 0.0f, 0.0f}, Vector3::left());
    DamageCounter& redHits = countDamage(red);
    DamageCounter& blueHits = countDamage(blue);
    engine.runFrame(STEP);
    red.activateForBattle();
    blue.activateForBattle();

    for (float t = 0.0f; t < BATTLE_LIMIT && red.isAlive() && blue.isAlive(); t += STEP)
        engine.runFrame(STEP);
    ASSERT_TRUE(!red.isAlive() || !blue.isAlive())
        << "nobody died in " << BATTLE_LIMIT << " s: red " << red.health << ", blue " << blue.health;
    EXPECT_NE(red.isAlive(), blue.isAlive());

    const float bulletDamage = Resources::load<Bullet>(EffectPaths::TURTLE_BULLET)->damage;
    struct Books {
        const Turtle* victim;
        const DamageCounter* hits;
        float perHit; // the bullet's damage times the shooter's multiplier, once
    };
    for (const Books& b :
         {Books{&red, &redHits, bulletDamage}, Books{&blue, &blueHits, bulletDamage * RED_MULTIPLIER}}) {
        SCOPED_TRACE(b.victim->team == 0 ? "red" : "blue");
        EXPECT_FLOAT_EQ(b.hits->total, Turtle::INIT_HEALTH - b.victim->health);
        EXPECT_FLOAT_EQ(b.hits->total, static_cast<float>(b.hits->hits) * b.perHit);
        EXPECT_GT(b.victim->getPos().y, 0.3f) << "standing on its feet";
    }
}

} // namespace
} // namespace kx
