#include "content/PhysicsLayers.h"
#include "content/templates/EffectTemplates.h"
#include "content/templates/HotHeadTemplate.h"
#include "content/templates/TurtleTemplate.h"
#include "foundation/PrefabsManager.h"
#include "platform/animation/Animator.h"
#include "platform/base/Random.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "sandbox/MapManager.h"
#include "sandbox/SandboxMainScript.h"
#include "units/BotComponentDamageTaker.h"
#include "units/BotDamageTaker.h"
#include "units/EnemyDetector.h"
#include "units/HotHead.h"
#include "units/HotHeadBotComponent.h"
#include "units/HotHeadHitMaster.h"
#include "units/HotHeadHitTrigger.h"
#include "units/Turtle.h"

#include <gtest/gtest.h>

#include <memory>

namespace kx {
namespace {

constexpr float STEP = 0.02f;
constexpr float BATTLE_LIMIT = 150.0f;

class HotHeadBattleTest : public ::testing::Test {
protected:
    void SetUp() override {
        Random::global().seed(4242);
        registerPhysicsLayers();
        registerEffectTemplates();
        registerTurtleTemplates();
        registerHotHeadTemplates();
        PrefabsManager::resetCacheForTests();
        Bot::clearRepo();
        GameObject& sandbox = GameObject::create("Sandbox");
        MapManager& manager = sandbox.addComponent<MapManager>();
        manager.map = std::make_shared<Map>("Flat");
        sandbox.addComponent<SandboxMainScript>().mapManager = Handle<MapManager>(manager);
        GameObject& ground = GameObject::create("Ground");
        ground.setLayer(Layers::GROUND);
        ground.transform().setPosition({0.0f, -0.5f, 0.0f});
        ground.addComponent<BoxCollider>().setSize({120.0f, 1.0f, 120.0f});
        NavMeshSurface& surface = ground.addComponent<NavMeshSurface>();
        surface.agentType = turtleAgentType();
        surface.layerMask = SandboxMainScript::CAN_STAND_ON_LAYERS;
        EXPECT_TRUE(surface.build());
    }

    template <typename T>
    static T& place(int index, int team, const Vector3& at, const Vector3& facing) {
        GameObject* object = PrefabsManager::createItem(index, at, Quaternion::lookRotation(facing));
        EXPECT_NE(object, nullptr);
        T& unit = *object->getComponent<T>();
        unit.init(index, team, 1.0f, 1.0f, 40.0f, 60.0f, 2.0f, 1.0f, 1.0f, AIMode::GUARD);
        return unit;
    }

    static bool touchesItself(const Bot& unit, const Vector3& point) {
        for (const Collider* c :
             Physics::overlapSphere(point, 0.05f, Physics::AllLayers, QueryTriggerInteraction::Ignore))
            if (c->transform().isChildOf(unit.transform()))
                return true;
        return false;
    }

    Engine engine;
};

// Inertia enough for the unit's torques, standing at its height, every animation within the timing
// it serves and the jump's legs landing by themselves, a damage marker on every shootable collider,
// the head's hit triggers listed on the head, and the eye out of the unit's colliders.
TEST_F(HotHeadBattleTest, TheTemplateStandsAndTakesHits) {
    HotHead& h = place<HotHead>(HotHeadTemplates::UNIT_INDEX, 0, {}, Vector3::forward());
    EXPECT_NE(PrefabsManager::createItem(HotHeadTemplates::GHOST_INDEX, {20.0f, 0.0f, 0.0f},
                                         Quaternion::identity()),
              nullptr);
    engine.run(1.0f, STEP);

    const Vector3 inertia = h.mainRgBody->inertiaTensor();
    EXPECT_GE(inertia.x, 2.0f * HotHead::BALANCING_FORCE * STEP);
    EXPECT_GE(inertia.z, 2.0f * HotHead::BALANCING_FORCE * STEP);
    EXPECT_GE(inertia.y, 2.0f * HotHead::DIRECTION_FORCE * STEP);
    EXPECT_EQ(h.gameObject().getComponent<Rigidbody>(), nullptr) << "the root carries no body";

    struct Clip {
        const Animator* animator;
        const char* state;
        float within;
    };
    const Clip clips[] = {
        {h.bodyAnimator.get(), "Transform", HotHead::TRANSFORM_TIME},
        {h.bodyAnimator.get(), "DeTransform", HotHead::DETRANSFORM_TIME},
        {h.gunLAnimator.get(), "Hide", HotHead::TRANSFORM_TIME},
        {h.gunRAnimator.get(), "Show", HotHead::DETRANSFORM_TIME - HotHead::GUNS_SHOW_DELAY},
        {h.legsAnimator.get(), "LegsJump", HotHead::JUMP_GAP},
        {h.legsAnimator.get(), "LegsIdle", 2.0f},
        {h.legsAnimator.get(), "LegsWalk", 2.0f},
        {h.legsAnimator.get(), "LegsRun2", 2.0f},
        {h.legsAnimator.get(), "LegsWalkBackwards", 2.0f},
    };
    for (const Clip& c : clips) {
        SCOPED_TRACE(c.state);
        const AnimatorState* s = c.animator->controller->layers.front().find(c.state);
        ASSERT_NE(s, nullptr);
        EXPECT_LE(s->duration(), c.within);
    }
    EXPECT_EQ(h.legsAnimator->controller->layers.front().find("LegsJump")->nextState, "LegsIdle");

    for (const Collider* collider : h.gameObject().getComponentsInChildren<Collider>(true)) {
        const bool shootable = !collider->isTrigger() && (SandboxMainScript::SHOOT_LAYERS &
                                                          Layers::mask(collider->gameObject().layer()));
        EXPECT_TRUE(!shootable || collider->getComponent<BotDamageTaker>() ||
                    collider->getComponent<BotComponentDamageTaker>())
            << collider->gameObject().name();
    }
    const auto* head = h.gameObject().getComponentInChildren<HotHeadBotComponent>();
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->hitTriggers.size(),
              head->gameObject().getComponentsInChildren<HotHeadHitTrigger>().size());
    EXPECT_FALSE(head->hitTriggers.empty());
    EXPECT_FALSE(h.hitMaster->enabled());
    EXPECT_NEAR(h.getPos().y, HotHead::STATIONARY_HEIGHT, 0.05f) << "standing on its feet";
    EXPECT_FALSE(touchesItself(h, h.enemyDetector->transform().position()));
}

// The two fight until one of them dies: the HotHead's jumps hit the Turtle; whichever survives, a
// HotHead dies from damage and loses its head.
TEST_F(HotHeadBattleTest, AHotHeadAndATurtleFightToADeath) {
    HotHead& hothead =
        place<HotHead>(HotHeadTemplates::UNIT_INDEX, 0, {-12.0f, 0.0f, 0.0f}, Vector3::right());
    Turtle& turtle = place<Turtle>(TurtleTemplates::UNIT_INDEX, 1, {12.0f, 0.0f, 0.0f}, Vector3::left());
    engine.runFrame(STEP);
    hothead.activateForBattle();
    turtle.activateForBattle();

    for (float t = 0.0f; t < BATTLE_LIMIT && hothead.isAlive() && turtle.isAlive(); t += STEP)
        engine.runFrame(STEP);
    ASSERT_NE(hothead.isAlive(), turtle.isAlive()) << "no single death in " << BATTLE_LIMIT << " s: HotHead "
                                                   << hothead.health << ", Turtle " << turtle.health;
    EXPECT_GT(hothead.nextTimeCanJump, 0.0f) << "the HotHead never jumped";
    EXPECT_LT(turtle.health, Turtle::INIT_HEALTH) << "the HotHead never hit";

    if (hothead.isAlive())
        hothead.doDamage(hothead.health + 1.0f, &turtle);
    engine.runFrame(STEP);
    EXPECT_FALSE(hothead.isAlive());
    const auto* head = hothead.gameObject().getComponentInChildren<HotHeadBotComponent>(true);
    ASSERT_NE(head, nullptr);
    EXPECT_NE(head->botComponent->getComponent<Rigidbody>(), nullptr) << "the head stayed on";
}

} // namespace
} // namespace kx
