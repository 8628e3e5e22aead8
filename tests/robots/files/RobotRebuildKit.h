#pragma once

#include "foundation/catalogue/PrefabIndex.h"
#include "foundation/catalogue/PrefabsManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Resources.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "robots/files/CustomKranixRecord.h"
#include "robots/joints/TransformationJointScaler.h"
#include "robots/motion/CustomKranixThrusterComponent.h"
#include "robots/motion/LimbBotComponent.h"
#include "robots/parts/CustomKranixBodyComponent.h"
#include "robots/parts/CustomKranixShieldComponent.h"
#include "tests/robots/core/RobotTestKit.h"
#include "units/core/BotDamageTaker.h"
#include "units/core/NoRgBodyBotComponent.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace kx::test {

// The catalogue rows the rebuilding tests dock, each with a small template of the right kind
// registered at the row's path. They stand in for the game's own robot templates: once those
// are in the test build, registerRebuildTemplates() can go and the rows stay.
enum RebuildRow : int {
    BASE_ROW = PrefabIndex::CUSTOM_KRANIX_BASE, // docking spaces: the main body itself, up, down
    BLOCK_ROW = PrefabIndex::BLOCKS1_BLOCK1,    // two docking spaces, one hit collider
    SHIELD_ROW = PrefabIndex::SHIELDS1_SHIELD1,
    GUN_ROW = PrefabIndex::WEAPONS_CANNON1,                 // one docking space
    SCALER_ROW = PrefabIndex::TRANSFORMATION_JOINTS_SCALER, // one docking space, on its moving part
    WHEEL_ROW = PrefabIndex::WHEELS_WHEEL1,                 // one docking space
    LEG_ROW = PrefabIndex::LEGS_LEG1,
    THRUSTER_ROW = PrefabIndex::THRUSTERS_THRUSTER1,
    NO_PART_ROW = PrefabIndex::BLOCKS1_BLOCK2,               // a template without a part component
    NO_TEMPLATE_ROW = PrefabIndex::BLOCKS1_BLOCK1_HIGHLIGHT, // a row nothing is registered for
};

constexpr float BASE_MASS = 10.0f;
using TestThruster = CustomKranixThrusterComponent;

inline Transform& addChild(GameObject& parent, const std::string& name, const Vector3& at = Vector3::zero()) {
    Transform& child = GameObject::create(name, parent).transform();
    child.setLocalPosition(at);
    return child;
}

inline void addDockingSpaces(CustomKranixComponent& part, int count) {
    for (int i = 0; i < count; ++i)
        part.dockingSpaces.emplace_back(addChild(part.gameObject(), "Dock" + std::to_string(i)));
}

inline std::string rowPath(int row) {
    PrefabsManager::buildTables();
    return PrefabsManager::prefabNames().at(row);
}

inline void registerBase() {
    Resources::registerTemplate(rowPath(BASE_ROW), [](GameObject& root) {
        Rigidbody& body = root.addComponent<Rigidbody>();
        body.setUseGravity(false);
        body.setMass(1.0f);
        root.addComponent<BoxCollider>();
        TestRobot& robot = root.addComponent<TestRobot>();
        robot.mainRgBody = Handle<Rigidbody>(body);
        robot.dockingSpaces = {Handle<Transform>(root.transform()),
                               Handle<Transform>(addChild(root, "Up", {0, 1, 0})),
                               Handle<Transform>(addChild(root, "Down", {0, -1, 0}))};
    });
}

inline void registerBodyParts() {
    Resources::registerTemplate(rowPath(BLOCK_ROW), [](GameObject& root) {
        auto& block = root.addComponent<CustomKranixBodyComponent>();
        GameObject& hit = GameObject::create("Hit", root);
        hit.addComponent<BoxCollider>();
        block.botDamageTakers.emplace_back(hit.addComponent<BotDamageTaker>());
        addDockingSpaces(block, 2);
    });
    Resources::registerTemplate(rowPath(SHIELD_ROW), [](GameObject& root) {
        auto& shield = root.addComponent<CustomKranixShieldComponent>();
        shield.noRgBodyBotComponent = Handle<NoRgBodyBotComponent>(root.addComponent<NoRgBodyBotComponent>());
    });
    Resources::registerTemplate(
        rowPath(GUN_ROW), [](GameObject& root) { addDockingSpaces(root.addComponent<TestWeapon>(), 1); });
    Resources::registerTemplate(rowPath(NO_PART_ROW),
                                [](GameObject& root) { root.addComponent<BoxCollider>(); });
}

inline void registerMovingParts() {
    Resources::registerTemplate(rowPath(SCALER_ROW), [](GameObject& root) {
        auto& scaler = root.addComponent<TransformationJointScaler>();
        Transform& moving = addChild(root, "Moving");
        scaler.movingPart = Handle<Transform>(moving);
        scaler.dockingSpaces.emplace_back(addChild(moving.gameObject(), "Dock"));
    });
    Resources::registerTemplate(rowPath(WHEEL_ROW), [](GameObject& root) {
        auto& wheel = root.addComponent<TestWheel>();
        wheel.limbBotComponent = Handle<BotComponent>(root.addComponent<LimbBotComponent>());
        addDockingSpaces(wheel, 1);
    });
    Resources::registerTemplate(rowPath(LEG_ROW), [](GameObject& root) {
        auto& leg = root.addComponent<TestLimb>();
        leg.limbBotComponent = Handle<BotComponent>(root.addComponent<LimbBotComponent>());
    });
    Resources::registerTemplate(rowPath(THRUSTER_ROW),
                                [](GameObject& root) { root.addComponent<TestThruster>(); });
}

inline void registerRebuildTemplates() {
    PrefabsManager::resetCacheForTests();
    registerBase();
    registerBodyParts();
    registerMovingParts();
}

// A robot record of the base row with its required keys and one empty list per docking space.
inline std::shared_ptr<CustomKranixRecord> baseRecord() {
    auto record = std::make_shared<CustomKranixRecord>();
    record->setPrefabIndex(BASE_ROW);
    record->setQuaternion(Quaternion::identity());
    record->setInitHealth(250.0f);
    record->setPrice(1200);
    record->setMainBodyMass(BASE_MASS);
    for (int32_t k = 0; k < 3; ++k)
        record->children.add(k, {});
    for (int i = 0; i < CustomKranix::AI_FUNCTION_COUNT; ++i)
        record->aiFunctions.push_back(std::make_shared<CustomKranixAIFunction>());
    return record;
}

// A part record at a pose, with one empty list per docking space of its template.
inline std::shared_ptr<CustomKranixComponentRecord> partRecord(int row, int dockingSpaces,
                                                               float scale = 1.0f) {
    auto part = std::make_shared<CustomKranixComponentRecord>();
    part->setPrefabIndex(row);
    part->setScale(scale);
    part->setPos({0.5f, 0.25f, -1.0f});
    for (int i = 0; i < dockingSpaces; ++i)
        part->addChildren({});
    return part;
}

// A scene with an engine, the templates registered and nothing else.
class RebuildScene : public ::testing::Test {
protected:
    void SetUp() override { registerRebuildTemplates(); }
    Engine engine;
};

} // namespace kx::test
