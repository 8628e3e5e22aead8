#pragma once

#include "foundation/core/Layers.h"
#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "sandbox/MapManager.h"
#include "sandbox/SandboxMainScript.h"
#include "units/control/ControlMenu.h"
#include "units/core/Bot.h"
#include "units/core/BotComponent.h"
#include "units/perception/TargetPoints.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

namespace kx::test {

// The smallest unit type: counts its hooks and lets a test run code in its physics step.
class TestBot : public Bot {
public:
    float baseHealth = 100.0f;
    bool robot = false;
    int aiTicks = 0, frames = 0, steps = 0, kills = 0, activations = 0;
    std::function<void(TestBot&)> onStep;

    using Bot::activateObject;
    using Bot::balancingBack;
    using Bot::balancingBelly;
    using Bot::balancingUpright;
    using Bot::directionUpright;
    using Bot::getAimerTarget;
    using Bot::getTargetPosFromControls;
    using Bot::playAnimation;
    using Bot::playTransformSound;

    int price() override { return 100; }
    float getAmmoMeter() override { return 1.0f; }
    float initHealth() override { return baseHealth; }
    void controlProcessing(Camera&, Transform&) override {}
    void moveCommand(const Vector3&) override {}
    void attackCommand(Bot*) override {}
    bool showStandardAimer() override { return true; }
    void killExtra() override { ++kills; }
    void AIProcessing() override { ++aiTicks; }
    void startExtra() override {}
    void updateExtra() override { ++frames; }
    void fixedUpdateExtra() override {
        ++steps;
        if (onStep)
            onStep(*this);
    }
    void activateForBattleExtra() override { ++activations; }
    void takeControlExtra() override {}
    void releaseControlExtra() override {}
    float stationaryHeightToGround() override { return 1.0f; }
    bool loseBalancingDueToHeight() override { return false; }
    bool isCustomKranix() const override { return robot; }
};

class TestPart : public BotComponent {
public:
    float baseHealth = 50.0f;
    int extraHits = 0, kills = 0;

    float initHealth() override { return baseHealth; }
    void killExtra() override { ++kills; }
    void doDamageExtra(float) override { ++extraHits; }
};

// The unit's main body: a frozen box on the unit-parts layer, a child of root.
inline GameObject& frozenBody(GameObject& root, Bot& unit, const Vector3& size = Vector3::one()) {
    GameObject& body = GameObject::create("Body", root);
    body.setLayer(Layers::UNIT_PARTS);
    Rigidbody& rb = body.addComponent<Rigidbody>();
    rb.setUseGravity(false);
    rb.setConstraints(FreezeAll);
    body.addComponent<BoxCollider>().setSize(size);
    unit.mainRgBody = Handle<Rigidbody>(rb);
    return body;
}

// A unit whose root carries the unit, its main body and a unit-layer box collider.
inline TestBot& makeUnit(const std::string& name, int team, const Vector3& position = {}) {
    GameObject& root = GameObject::create(name);
    root.setLayer(Layers::UNIT_PARTS);
    root.transform().setPosition(position);
    Rigidbody& body = root.addComponent<Rigidbody>();
    body.setUseGravity(false);
    root.addComponent<BoxCollider>();
    TestBot& unit = root.addComponent<TestBot>();
    unit.mainRgBody = Handle<Rigidbody>(body);
    unit.init(team, 1.0f, 1.0f, 50.0f, 100.0f, 0.0f, 1.0f, 1.0f, AIMode::GUARD);
    return unit;
}

// A unit box of the given size whose aim points sit at its centre: an enemy, or a team mate.
inline TestBot& makeTarget(const std::string& name, int team, const Vector3& at, float size = 1.0f) {
    TestBot& u = makeUnit(name, team, at);
    u.getComponent<BoxCollider>()->setSize(Vector3::one() * size);
    TargetPoints& points = u.gameObject().addComponent<TargetPoints>();
    points.highestPoint = Handle<Transform>(u.transform());
    points.points.emplace_back(u.transform());
    u.targetPoints = Handle<TargetPoints>(points);
    return u;
}

// A part of unit on a child object, with a health bar of its own.
inline TestPart& addPart(TestBot& unit, const std::string& name) {
    GameObject& object = GameObject::create(name, unit.gameObject());
    object.setLayer(Layers::UNIT_PARTS);
    object.addComponent<BoxCollider>();
    TestPart& part = object.addComponent<TestPart>();
    part.bot = Handle<Bot>(unit);
    part.healthBar = Handle<GameObject>(GameObject::create(name + " bar", object));
    unit.botComponents.emplace_back(part);
    part.init(unit.healthMultiplier);
    return part;
}

// The sandbox's battle controller with a fresh map.
inline Map& makeSandbox() {
    GameObject& object = GameObject::create("sandbox");
    MapManager& manager = object.addComponent<MapManager>();
    manager.map = std::make_shared<Map>("Test Map");
    SandboxMainScript& script = object.addComponent<SandboxMainScript>();
    script.mapManager = Handle<MapManager>(manager);
    return *manager.map;
}

// Scene time.
inline float now() {
    return Time::timeSinceLevelLoad();
}

// A part of a unit's template: a child on the unit-parts layer.
inline GameObject& partAt(GameObject& parent, const char* name, const Vector3& at) {
    GameObject& o = GameObject::create(name, parent);
    o.setLayer(Layers::UNIT_PARTS);
    o.transform().setLocalPosition(at);
    return o;
}

// A test of units frame by frame at 50 frames a second: frame() steps the engine, then observe()
// looks at what happened.
class UnitFixture : public ::testing::Test {
protected:
    static constexpr float STEP = 0.02f;

    virtual void observe() {}
    void frame() {
        engine.runFrame(STEP);
        observe();
    }
    void runFor(float seconds) {
        for (float t = 0.0f; t < seconds - STEP / 2.0f; t += STEP)
            frame();
    }
    // Frames until the condition holds; false when it does not within the limit.
    template <typename F>
    bool runUntil(F done, float limit) {
        for (float t = 0.0f; t < limit; t += STEP) {
            frame();
            if (done())
                return true;
        }
        return false;
    }
    // Woken for battle at once, between two frames.
    void wakeNow(Bot& unit) {
        engine.runFrame(STEP);
        unit.activateForBattleImmediate();
        engine.runFrame(STEP);
    }

    Engine engine;
};

// Runs the unit's direct control every frame while it is controlled, as the unit controller does.
class Pilot : public Component {
public:
    Handle<Bot> unit;
    Handle<Camera> camera;
    Handle<Transform> aimer;

    void update() override {
        if (unit && unit->isControlled() && camera && aimer)
            unit->controlProcessing(*camera, *aimer);
    }
};

// The seat of a unit under direct control: the main camera 1 up and 4 behind the origin, the aimer
// at the screen's centre, a pilot running the unit's direct control, and the control pad.
inline ControlMenu& pilotSeat(Bot& unit) {
    GameObject& eye = GameObject::create("Main Camera");
    eye.setTag("MainCamera");
    eye.transform().setPosition({0.0f, 1.0f, -4.0f});
    Pilot& pilot = GameObject::create("Pilot").addComponent<Pilot>();
    pilot.unit = Handle<Bot>(unit);
    pilot.camera = Handle<Camera>(eye.addComponent<Camera>());
    pilot.aimer = Handle<Transform>(GameObject::create("Aimer").transform());
    pilot.aimer->setPosition({Screen::width() / 2.0f, Screen::height() / 2.0f, 0.0f});
    return GameObject::create("ControlPad").addComponent<ControlMenu>();
}

// An animator of one layer with empty states of these names, the first the default.
inline Animator& stateAnimator(GameObject& on, std::initializer_list<const char*> names) {
    auto c = std::make_shared<AnimatorController>();
    c->layers.emplace_back();
    for (const char* name : names) {
        AnimatorState s;
        s.name = name;
        c->layers.back().states.push_back(s);
    }
    Animator& a = on.addComponent<Animator>();
    a.controller = c;
    return a;
}

inline Transform& childAt(GameObject& parent, const char* name, const Vector3& at) {
    Transform& t = GameObject::create(name, parent).transform();
    t.setLocalPosition(at);
    return t;
}

} // namespace kx::test
