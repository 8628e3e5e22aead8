#include "content/templates/robots/RobotMotionTemplates.h"
#include "content/Content.h"
#include "foundation/catalogue/PrefabsManager.h"
#include "foundation/core/Layers.h"
#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Resources.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "robots/motion/CustomKranixThrusterComponent.h"
#include "robots/motion/CustomKranixWheelComponent.h"
#include "robots/motion/LimbBotComponent.h"
#include "robots/parts/CustomKranixSnapper.h"
#include "tests/support/UnitTestKit.h"
#include "units/core/BotComponentDamageTaker.h"
#include "units/core/BotDamageTaker.h"
#include "units/core/TeamColourSetter.h"
#include "units/weapons/Damage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace kx::test {
namespace {

using Spec = RobotMotionTemplates::Spec;

constexpr std::string_view WHEELS = "CustomKranixComponents/Wheels/";
constexpr std::string_view THRUSTERS = "CustomKranixComponents/Thrusters/";
constexpr std::string_view PREVIEW = "Highlight";
constexpr float STEP = 0.02f;

// The rows of the two folders, chosen by folder alone so that a row the tables miss still
// shows up here.
std::vector<PrefabsManager::Row> motionRows() {
    std::vector<PrefabsManager::Row> rows;
    for (const PrefabsManager::Row& row : PrefabsManager::catalogueRows())
        if (row.path.starts_with(WHEELS) || row.path.starts_with(THRUSTERS))
            rows.push_back(row);
    return rows;
}

bool within(const Transform& t, const GameObject& root) {
    for (const Transform* at = &t; at != nullptr; at = at->parent())
        if (&at->gameObject() == &root)
            return true;
    return false;
}

template <typename T>
void expectAllWithin(const std::vector<Handle<T>>& list, const GameObject& root, const char* what) {
    EXPECT_FALSE(list.empty()) << what;
    for (const Handle<T>& entry : list) {
        ASSERT_TRUE(entry) << what;
        EXPECT_TRUE(within(entry->transform(), root)) << what << " outside the part";
    }
}

// What the robot and the editor read of every motion part.
void expectWellFormedMotionPart(const GameObject& root, const CustomKranixMotionComponent& part) {
    EXPECT_EQ(root.transform().localScale(), Vector3::one()) << "parts are built at unit scale";
    ASSERT_EQ(root.getComponentsInChildren<CustomKranixComponent>(true).size(), 1u);
    EXPECT_EQ(&part.gameObject(), &root);
    for (int n = 1; n <= 10; ++n)
        EXPECT_FALSE(part.isActionLinked(n)) << "the menu links the actions, not the template";
    ASSERT_EQ(part.dockingSpaces.size(), 1u);
    EXPECT_EQ(part.dockingSpaces.front().get(), &root.transform());
    expectAllWithin(part.meshes, root, "meshes");
    expectAllWithin(part.colliders, root, "colliders");
    for (const Handle<Collider>& collider : part.colliders) {
        EXPECT_EQ(collider->gameObject().layer(), Layers::UNIT_PARTS);
        EXPECT_FALSE(collider->isTrigger());
        const auto* taker = collider->getComponent<BotDamageTaker>();
        EXPECT_NE(taker, nullptr) << "a hit here would hurt nobody";
        EXPECT_TRUE(std::ranges::any_of(part.damageTakers, [taker](const Handle<BotDamageTaker>& h) {
            return h.get() == taker;
        })) << "the part's set-up would not tell this marker its robot";
    }
    EXPECT_FALSE(part.snappers.empty());
    for (const Handle<GameObject>& snapper : part.snappers) {
        ASSERT_TRUE(snapper);
        EXPECT_EQ(snapper->getComponent<CustomKranixSnapper>()->dockingSpace.get(), &root.transform());
        const Vector3 out = snapper->transform().position() - root.transform().position();
        EXPECT_GT(Vector3::dot(out, snapper->transform().forward()), 0.0f) << "faces into the part";
    }
    EXPECT_TRUE(part.deleteMarker);
    ASSERT_TRUE(part.teamColourSetter);
    EXPECT_FALSE(part.teamColourSetter->meshes.empty());
    EXPECT_TRUE(part.teamColourSetter->red && part.teamColourSetter->blue);
}

// Off until an action runs; its animator fades it in and out.
void expectSwitchedOffSound(const AudioWrapper* sound, const GameObject& root) {
    ASSERT_NE(sound, nullptr);
    EXPECT_FALSE(sound->enabled());
    ASSERT_TRUE(sound->audioSource);
    EXPECT_TRUE(sound->audioSource->loop());
    EXPECT_TRUE(within(sound->transform(), root));
    ASSERT_TRUE(sound->audioAnimator);
    for (const char* state : {"On", "Off"})
        EXPECT_NE(sound->audioAnimator->controller->layers.front().find(state), nullptr) << state;
}

void expectWellFormedWheel(const GameObject& root, const RobotMotionTemplates::Wheel& size) {
    const auto* wheel = root.getComponent<CustomKranixWheelComponent>();
    ASSERT_NE(wheel, nullptr);
    expectWellFormedMotionPart(root, *wheel);
    ASSERT_TRUE(wheel->rgBody && wheel->joint);
    EXPECT_EQ(&wheel->rgBody->gameObject(), &root) << "the battle start wakes the body on the part";
    EXPECT_TRUE(wheel->rgBody->isKinematic());
    EXPECT_EQ(wheel->rgBody->mass(), size.mass);
    EXPECT_EQ(&wheel->joint->gameObject(), &root);
    EXPECT_EQ(wheel->joint->axis(), Vector3::right()) << "rolls along the part's forward";
    EXPECT_FALSE(wheel->joint->useMotor());
    EXPECT_EQ(wheel->mass, size.mass);
    EXPECT_EQ((std::array{wheel->speed1, wheel->speed2, wheel->speed3, wheel->speed4}), size.speeds);
    const auto* health = dynamic_cast<const LimbBotComponent*>(wheel->limbBotComponent.get());
    ASSERT_NE(health, nullptr);
    EXPECT_EQ(health->initialHealth, size.health);
    EXPECT_EQ(health->connectingJoint.get(), wheel->joint.get());
    EXPECT_EQ(health->motionComponent.get(), wheel);
    for (const Handle<Collider>& collider : wheel->colliders) {
        const auto* taker = collider->getComponent<BotComponentDamageTaker>();
        ASSERT_NE(taker, nullptr) << "hits would spare the wheel";
        EXPECT_EQ(taker->botComponent.get(), health);
    }
    expectSwitchedOffSound(wheel->audioWrapper.get(), root);
}

void expectWellFormedThruster(const GameObject& root, const RobotMotionTemplates::Thruster& size) {
    const auto* jet = root.getComponent<CustomKranixThrusterComponent>();
    ASSERT_NE(jet, nullptr);
    expectWellFormedMotionPart(root, *jet);
    EXPECT_EQ(root.getComponentInChildren<Rigidbody>(true), nullptr) << "it pushes the body it sits on";
    EXPECT_EQ((std::array{jet->thrust1, jet->thrust2, jet->thrust3, jet->thrust4}), size.thrusts);
    ASSERT_TRUE(jet->thrustDirection);
    EXPECT_EQ(jet->thrustDirection->forward(), root.transform().forward());
    ASSERT_TRUE(jet->jetStream);
    EXPECT_FALSE(jet->jetStream->activeSelf()) << "no flame at rest";
    EXPECT_TRUE(within(jet->jetStream->transform(), root));
    EXPECT_LT(jet->jetStream->transform().localPosition().z, 0.0f) << "the flame trails behind the push";
    expectSwitchedOffSound(jet->audioWrapper.get(), root);
}

// The ghost shows the shape and nothing else: it must not catch the placement ray or be a part.
void expectWellFormedPreview(const GameObject& root) {
    EXPECT_FALSE(root.getComponentsInChildren<MeshRenderer>(true).empty());
    EXPECT_TRUE(root.getComponentsInChildren<Collider>(true).empty());
    EXPECT_EQ(root.getComponentInChildren<CustomKranixComponent>(true), nullptr);
    EXPECT_EQ(root.getComponentInChildren<Rigidbody>(true), nullptr);
}

class RobotMotionTemplatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Bot::clearRepo();
        registerContent();
    }
    Engine engine;
};

TEST_F(RobotMotionTemplatesTest, EveryWheelAndThrusterRowHasAWellFormedTemplate) {
    const std::vector<PrefabsManager::Row> rows = motionRows();
    ASSERT_EQ(rows.size(), 28u) << "11 wheels and 7 of their ghosts, 5 thrusters and theirs";
    for (const PrefabsManager::Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.index) + " " + std::string(row.path));
        const std::optional<Spec> spec = RobotMotionTemplates::specOf(row.path);
        ASSERT_TRUE(spec.has_value()) << "no table row";
        const GameObject* root = Resources::load(row.path);
        ASSERT_NE(root, nullptr) << "no template";
        if (row.path.ends_with(PREVIEW))
            expectWellFormedPreview(*root);
        else if (spec->wheel)
            expectWellFormedWheel(*root, *spec->wheel);
        else
            expectWellFormedThruster(*root, *spec->thruster);
    }
}

TEST_F(RobotMotionTemplatesTest, EveryTableRowIsInTheCatalogue) {
    auto listed = [](std::string_view folder, std::string_view name) {
        return std::ranges::any_of(PrefabsManager::catalogueRows(), [&](const PrefabsManager::Row& row) {
            return row.path == std::string(folder) + std::string(name);
        });
    };
    for (const auto& wheel : RobotMotionTemplates::wheels())
        EXPECT_TRUE(listed(WHEELS, wheel.name)) << wheel.name;
    for (const auto& thruster : RobotMotionTemplates::thrusters())
        EXPECT_TRUE(listed(THRUSTERS, thruster.name)) << thruster.name;
}

// A copy of a wheel set up on a robot: hits hurt both the wheel and the robot, and a wheel shot
// off leaves no hinge behind.
TEST_F(RobotMotionTemplatesTest, AWheelCopyTakesHitsAndComesLooseWhenBroken) {
    TestBot& robot = makeUnit("robot", 0);
    TestBot& enemy = makeUnit("enemy", 1, {10.0f, 0.0f, 0.0f});
    const GameObject* original = Resources::load("CustomKranixComponents/Wheels/Wheel2");
    ASSERT_NE(original, nullptr);
    GameObject& copy = Object::instantiate(*original, robot.transform());
    auto* wheel = copy.getComponent<CustomKranixWheelComponent>();
    ASSERT_NE(wheel, nullptr);
    wheel->init(&robot);
    BotComponent& health = *wheel->limbBotComponent;
    health.init(1.0f);
    engine.runFrame(STEP);
    EXPECT_EQ(wheel->joint->connectedBody(), robot.mainRgBody.get());
    EXPECT_NE(std::ranges::find(robot.teamColourSetters, wheel->teamColourSetter),
              robot.teamColourSetters.end())
        << "the wheel would keep the template's colours in every team";
    const float robotHealth = robot.health;
    const Collider& tyre = *wheel->colliders.front();
    Damage::hit(tyre, 10.0f, &enemy);
    EXPECT_FLOAT_EQ(health.getHealth(), health.initHealth() - 10.0f);
    EXPECT_FLOAT_EQ(robot.health, robotHealth - 10.0f);
    Damage::hit(tyre, health.initHealth(), &enemy);
    engine.runFrame(STEP);
    EXPECT_FALSE(wheel->IsAlive());
    EXPECT_EQ(copy.getComponent<HingeJoint>(), nullptr) << "a tether in space";
}

TEST(RobotMotionSpecTest, ReadsTheTableRowAndPreviewFromThePath) {
    struct Case {
        std::string_view path;
        std::string_view name; // empty: refused
        bool preview = false;
    };
    const Case cases[] = {
        {.path = "CustomKranixComponents/Wheels/Wheel1", .name = "Wheel1"},
        {.path = "CustomKranixComponents/Wheels/Wheel3B", .name = "Wheel3B"},
        {.path = "CustomKranixComponents/Wheels/Wheel7Highlight", .name = "Wheel7", .preview = true},
        {.path = "CustomKranixComponents/Thrusters/Thruster5", .name = "Thruster5"},
        {.path = "CustomKranixComponents/Thrusters/Thruster2Highlight", .name = "Thruster2", .preview = true},
        {.path = "CustomKranixComponents/Wheels/Wheel8", .name = ""},
        {.path = "CustomKranixComponents/Wheels/Thruster1", .name = ""},
        {.path = "CustomKranixComponents/Weapons/SawWheel", .name = ""},
        {.path = "CustomKranixComponents/Blocks/Blocks1/Block1", .name = ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const std::optional<Spec> spec = RobotMotionTemplates::specOf(c.path);
        ASSERT_EQ(spec.has_value(), !c.name.empty());
        if (!spec)
            continue;
        EXPECT_EQ(spec->wheel ? spec->wheel->name : spec->thruster->name, c.name);
        EXPECT_EQ(spec->preview, c.preview);
    }
}

} // namespace
} // namespace kx::test
