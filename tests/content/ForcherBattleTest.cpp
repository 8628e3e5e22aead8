#include "content/PhysicsLayers.h"
#include "content/templates/EffectTemplates.h"
#include "content/templates/ForcherTemplate.h"
#include "content/templates/TurtleTemplate.h"
#include "foundation/PrefabsManager.h"
#include "foundation/Utils.h"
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
#include "units/ForceShieldBotComponent.h"
#include "units/Forcher.h"
#include "units/Turtle.h"

#include <gtest/gtest.h>

#include <memory>

namespace kx {
namespace {

constexpr float STEP = 0.02f;
constexpr float BATTLE_LIMIT = 150.0f;

class ForcherBattleTest : public ::testing::Test {
protected:
    void SetUp() override {
        Random::global().seed(4242);
        registerPhysicsLayers();
        registerEffectTemplates();
        registerTurtleTemplates();
        registerForcherTemplates();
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
            if (c->transform().isChildOf(unit.transform()) && c->gameObject().layer() != Layers::FORCE_FIELD)
                return true;
        return false;
    }

    Engine engine;
};

// Inertia enough for the unit's torques, standing on its wheels, every animation within the timing
// it serves, a damage marker on every shootable collider, and launchers and eyes out of the unit's
// colliders with clear lines ahead at every turret angle.
TEST_F(ForcherBattleTest, TheTemplateStandsAimsAndTakesHits) {
    Forcher& f = place<Forcher>(ForcherTemplates::UNIT_INDEX, 0, {}, Vector3::forward());
    EXPECT_NE(PrefabsManager::createItem(ForcherTemplates::GHOST_INDEX, {20.0f, 0.0f, 0.0f},
                                         Quaternion::identity()),
              nullptr);
    engine.run(1.0f, STEP);

    const Vector3 inertia = f.mainRgBody->inertiaTensor();
    EXPECT_GE(inertia.x, 2.0f * Forcher::BALANCING_FORCE * STEP);
    EXPECT_GE(inertia.z, 2.0f * Forcher::BALANCING_FORCE * STEP);
    EXPECT_GE(inertia.y, 2.0f * Forcher::DIRECTION_FORCE * STEP);
    EXPECT_EQ(f.gameObject().getComponent<Rigidbody>(), nullptr) << "the root carries no body";

    struct Clip {
        const Animator* animator;
        const char* state;
        float within;
    };
    const Clip clips[] = {
        {f.bodyAnimator.get(), "Transform", Forcher::TRANSFORM_TIME},
        {f.bodyAnimator.get(), "DeTransform", Forcher::DETRANSFORM_TIME - Forcher::BODY_CLOSE_DELAY},
        {f.bodyAnimator.get(), "Reload", Forcher::RE_ARM_TIME},
        {f.connsAnimator.get(), "ConnsUp", Forcher::TRANSFORM_TIME - Forcher::CONNS_UP_DELAY},
        {f.connsAnimator.get(), "ConnsDown", Forcher::DETRANSFORM_TIME},
        {f.projSepAnimator[0].get(), "Reload", Forcher::RE_ARM_TIME},
        {f.vroomAnimator.get(), "VRoomOn0", 1.0f},
        {f.vroomAnimator.get(), "VRoomOff2", 1.0f},
        {f.vroomAnimator.get(), "VRoomMute", 1.0f},
    };
    for (const Clip& c : clips) {
        SCOPED_TRACE(c.state);
        const AnimatorState* s = c.animator->controller->layers.front().find(c.state);
        ASSERT_NE(s, nullptr);
        EXPECT_LE(s->duration(), c.within);
    }

    for (const Collider* collider : f.gameObject().getComponentsInChildren<Collider>(true)) {
        const bool shootable = !collider->isTrigger() && (SandboxMainScript::SHOOT_LAYERS &
                                                          Layers::mask(collider->gameObject().layer()));
        EXPECT_TRUE(!shootable || collider->getComponent<BotDamageTaker>() ||
                    collider->getComponent<BotComponentDamageTaker>())
            << collider->gameObject().name();
    }
    EXPECT_NEAR(f.getPos().y, Forcher::STATIONARY_HEIGHT, 0.05f) << "standing on its wheels";

    f.transformBot();
    engine.run(Forcher::TRANSFORM_TIME, STEP);
    Transform& turret = *f.hozDirector;
    for (int yaw = 0; yaw < 360; yaw += 30) {
        turret.setLocalEulerAngles({0.0f, static_cast<float>(yaw), 0.0f});
        EXPECT_FALSE(touchesItself(f, f.enemyDetector->transform().position())) << yaw;
        for (const Handle<GameObject>& slot : f.projPos) {
            const Transform& at = slot->transform();
            EXPECT_FALSE(touchesItself(f, at.position())) << yaw;
            for (const RaycastHit& h : Physics::raycastAll(at.position(), at.forward(), 30.0f,
                                                           SandboxMainScript::SHOOT_IGNORE_FORCE_FIELD_LAYERS,
                                                           QueryTriggerInteraction::Ignore))
                EXPECT_FALSE(h.collider->transform().isChildOf(f.transform())) << yaw;
        }
    }
}

// The wheels carry it to a move order's destination, and it stops there on its wheels.
TEST_F(ForcherBattleTest, ItDrivesToAMoveOrder) {
    Forcher& f = place<Forcher>(ForcherTemplates::UNIT_INDEX, 0, {}, Vector3::forward());
    engine.runFrame(STEP);
    f.activateForBattle();
    engine.run(1.0f, STEP);
    const Vector3 destination{12.0f, 0.0f, 12.0f};
    f.moveCommand(destination);
    ASSERT_EQ(f.state, 5);
    for (float t = 0.0f; t < 20.0f && f.state != 0; t += STEP)
        engine.runFrame(STEP);
    EXPECT_EQ(f.state, 0) << "still driving at " << f.getPos().x << ", " << f.getPos().z;
    EXPECT_LT(Utils::getHozDistance(f.getPos(), destination), 1.5f);
    EXPECT_NEAR(f.getPos().y, Forcher::STATIONARY_HEIGHT, 0.05f);
}

// The two fight until one of them dies: the Forcher's projectiles hit the Turtle and the Turtle's
// bullets spend the force field before the hull.
TEST_F(ForcherBattleTest, AForcherAndATurtleFightToADeath) {
    Forcher& forcher =
        place<Forcher>(ForcherTemplates::UNIT_INDEX, 0, {-12.0f, 0.0f, 0.0f}, Vector3::right());
    Turtle& turtle = place<Turtle>(TurtleTemplates::UNIT_INDEX, 1, {12.0f, 0.0f, 0.0f}, Vector3::left());
    engine.runFrame(STEP);
    forcher.activateForBattle();
    turtle.activateForBattle();
    const float shieldHealth = forcher.forceShieldBotComponent->getHealth();

    for (float t = 0.0f; t < BATTLE_LIMIT && forcher.isAlive() && turtle.isAlive(); t += STEP)
        engine.runFrame(STEP);
    ASSERT_NE(forcher.isAlive(), turtle.isAlive()) << "no single death in " << BATTLE_LIMIT << " s: Forcher "
                                                   << forcher.health << ", Turtle " << turtle.health;
    EXPECT_LT(turtle.health, Turtle::INIT_HEALTH) << "the Forcher never hit";
    EXPECT_LT(forcher.forceShieldBotComponent->getHealth(), shieldHealth) << "the field took no bullet";
}

} // namespace
} // namespace kx
