#pragma once

#include "content/Content.h"
#include "content/templates/TurtleTemplate.h"
#include "foundation/catalogue/PrefabIndex.h"
#include "foundation/catalogue/PrefabsManager.h"
#include "foundation/core/Layers.h"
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
#include "units/core/Bot.h"
#include "units/core/BotComponentDamageTaker.h"
#include "units/core/BotDamageTaker.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

namespace kx::test {

// A battle on flat ground: 120 by 120 with its navigation mesh, in a sandbox with every template
// registered, and the checks each unit template must pass.
class UnitBattleFixture : public ::testing::Test {
protected:
    static constexpr float STEP = 0.02f;

    void SetUp() override {
        Random::global().seed(4242);
        registerContent();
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

    // A unit from its template, as the map places it: shooting range 40, sight 60.
    template <typename T>
    static T& place(int index, int team, const Vector3& at, const Vector3& facing) {
        GameObject* object = PrefabsManager::createItem(index, at, Quaternion::lookRotation(facing));
        EXPECT_NE(object, nullptr);
        T& unit = *object->getComponent<T>();
        unit.init(index, team, 1.0f, 1.0f, 40.0f, 60.0f, 2.0f, 1.0f, 1.0f, AIMode::GUARD);
        return unit;
    }

    // Whether a point lies inside one of the unit's own solid colliders (its force fields aside).
    static bool touchesItself(const Bot& unit, const Vector3& point) {
        for (const Collider* c :
             Physics::overlapSphere(point, 0.05f, Physics::AllLayers, QueryTriggerInteraction::Ignore))
            if (c->transform().isChildOf(unit.transform()) && c->gameObject().layer() != Layers::FORCE_FIELD)
                return true;
        return false;
    }

    // Balancing and steering settle at the fixed step only with I >= 2 x F x dt about each axis;
    // the root carries no body; every shootable collider takes damage for the unit or one of its parts.
    static void expectSoundBody(const Bot& unit, float balancingForce, float directionForce) {
        const Vector3 inertia = unit.mainRgBody->inertiaTensor();
        EXPECT_GE(inertia.x, 2.0f * balancingForce * STEP);
        EXPECT_GE(inertia.z, 2.0f * balancingForce * STEP);
        EXPECT_GE(inertia.y, 2.0f * directionForce * STEP);
        EXPECT_EQ(unit.gameObject().getComponent<Rigidbody>(), nullptr) << "the root carries no body";
        for (const Collider* collider : unit.gameObject().getComponentsInChildren<Collider>(true)) {
            const bool shootable = !collider->isTrigger() && (SandboxMainScript::SHOOT_LAYERS &
                                                              Layers::mask(collider->gameObject().layer()));
            EXPECT_TRUE(!shootable || collider->getComponent<BotDamageTaker>() ||
                        collider->getComponent<BotComponentDamageTaker>())
                << collider->gameObject().name();
        }
    }

    // An animator state the code plays, and the time its clip must fit in.
    struct Clip {
        const Animator* animator;
        const char* state;
        float within;
    };
    static void expectClips(std::initializer_list<Clip> clips) {
        for (const Clip& c : clips) {
            SCOPED_TRACE(c.state);
            ASSERT_NE(c.animator, nullptr);
            const AnimatorState* s = c.animator->controller->layers.front().find(c.state);
            ASSERT_NE(s, nullptr);
            EXPECT_LE(s->duration(), c.within);
        }
    }

    // Activates both for battle and runs until one dies or the limit passes; true when exactly one died.
    bool fightToADeath(Bot& a, Bot& b, float limit) {
        engine.runFrame(STEP);
        a.activateForBattle();
        b.activateForBattle();
        for (float t = 0.0f; t < limit && a.isAlive() && b.isAlive(); t += STEP)
            engine.runFrame(STEP);
        return a.isAlive() != b.isAlive();
    }

    Engine engine;
};

} // namespace kx::test
