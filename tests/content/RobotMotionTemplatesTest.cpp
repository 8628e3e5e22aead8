/*
 * Checks wheel and thruster templates as the catalogue loads them, and then one wheel in play. The
 * catalogue walk picks rows by folder; ghosts go to the kit's preview check, while a part's path
 * is turned into a spec that selects the wheel or the thruster check. Both checks first run the
 * shared motion part check and then compare the template with the numbers in its table row.
 * Further tests look up each table row in the catalogue, break a live wheel on a robot, and read
 * specs from bare paths without loading content.
 */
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
#include "tests/content/RobotTemplateTestKit.h"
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

using namespace template_kit;
using Spec = RobotMotionTemplates::Spec;

// The trailing slash matters twice: rowsUnder uses this as a path prefix, and the catalogue lookup
// appends a table name straight to it.
constexpr std::string_view WHEELS = "CustomKranixComponents/Wheels/";
constexpr std::string_view THRUSTERS = "CustomKranixComponents/Thrusters/";

// What the robot and the editor read of every motion part.
void expectWellFormedMotionPart(const GameObject& root, const CustomKranixMotionComponent& part) {
    // thePart returns null unless the tree, inactive objects included, holds exactly one part
    // component, so this also rules out a second one. A failed ASSERT leaves only this helper; the
    // calling check carries on with its own.
    ASSERT_EQ(thePart(root), &part);
    for (int n = 1; n <= 10; ++n)
        EXPECT_FALSE(part.isActionLinked(n)) << "the menu links the actions, not the template";
    // front() needs a non-empty list, so the size is asserted first. The part docks at its own
    // root, which is what lets expectSnappersFaceOut measure from the root's origin.
    ASSERT_EQ(part.dockingSpaces.size(), 1u);
    EXPECT_EQ(part.dockingSpaces.front().get(), &root.transform());
    // Reports an empty collider list, which the loop below would pass without a word.
    expectPartPieces(part, root);
    for (const Handle<Collider>& collider : part.colliders) {
        // Two conditions for one marker: it sits on the collider that is hit, and it is also
        // listed in the part.
        const auto* taker = collider->getComponent<BotDamageTaker>();
        EXPECT_NE(taker, nullptr) << "a hit here would hurt nobody";
        EXPECT_TRUE(holds(part.damageTakers, taker))
            << "the part's set-up would not tell this marker its robot";
    }
    // The shared piece check accepts a part with no snap surface, so motion parts have to ask for
    // one here.
    EXPECT_FALSE(part.snappers.empty());
    expectSnappersFaceOut(part, root);
    expectTeamColouredMeshes(part.teamColourSetter);
}

// Off until an action runs; its animator fades it in and out.
void expectSwitchedOffSound(const AudioWrapper* sound, const GameObject& root) {
    ASSERT_NE(sound, nullptr);
    // The component is off although its source is set to loop, so a new copy starts silent.
    EXPECT_FALSE(sound->enabled());
    ASSERT_TRUE(sound->audioSource);
    EXPECT_TRUE(sound->audioSource->loop());
    EXPECT_TRUE(within(sound->transform(), root));
    ASSERT_TRUE(sound->audioAnimator);
    // Both states must be in the controller's first layer; other layers are not searched.
    for (const char* state : {"On", "Off"})
        EXPECT_NE(sound->audioAnimator->controller->layers.front().find(state), nullptr) << state;
}

// The numbers are compared exactly, without a tolerance, so the template has to carry the table's
// values unchanged.
void expectWellFormedWheel(const GameObject& root, const RobotMotionTemplates::Wheel& size) {
    const auto* wheel = root.getComponent<CustomKranixWheelComponent>();
    ASSERT_NE(wheel, nullptr);
    expectWellFormedMotionPart(root, *wheel);
    ASSERT_TRUE(wheel->rgBody && wheel->joint);
    EXPECT_EQ(&wheel->rgBody->gameObject(), &root) << "the battle start wakes the body on the part";
    EXPECT_TRUE(wheel->rgBody->isKinematic());
    // The mass is kept twice, on the body here and on the wheel component below, and both must
    // match the table.
    EXPECT_EQ(wheel->rgBody->mass(), size.mass);
    EXPECT_EQ(&wheel->joint->gameObject(), &root);
    EXPECT_EQ(wheel->joint->axis(), Vector3::right()) << "rolls along the part's forward";
    EXPECT_FALSE(wheel->joint->useMotor());
    EXPECT_EQ(wheel->mass, size.mass);
    // Packing the fields into an array compares all four at once and in order: speed1 against the
    // first table entry, speed4 against the last.
    EXPECT_EQ((std::array{wheel->speed1, wheel->speed2, wheel->speed3, wheel->speed4}), size.speeds);
    // The cast gives null both for an empty handle and for another kind of component, so one
    // assertion covers the two cases.
    const auto* health = dynamic_cast<const LimbBotComponent*>(wheel->limbBotComponent.get());
    ASSERT_NE(health, nullptr);
    EXPECT_EQ(health->initialHealth, size.health);
    EXPECT_EQ(health->connectingJoint.get(), wheel->joint.get());
    EXPECT_EQ(health->motionComponent.get(), wheel);
    // These colliders already carry the robot's marker from the shared check. The second marker
    // here is what makes one hit count against the wheel as well.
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
    // Inactive children are searched too, so a body under the switched-off jet stream would be
    // found.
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

class RobotMotionTemplatesTest : public TemplateTest {};

TEST_F(RobotMotionTemplatesTest, EveryWheelAndThrusterRowHasAWellFormedTemplate) {
    const std::vector<PrefabsManager::Row> rows = rowsUnder({WHEELS, THRUSTERS});
    // 11 + 7 + 5 + 5 = 28. The rows are counted by folder alone, so adding or removing a catalogue
    // row there means changing this number.
    ASSERT_EQ(rows.size(), 28u) << "11 wheels and 7 of their ghosts, 5 thrusters and theirs";
    // Ghost rows are included on purpose: the walk below sends them to the preview check, which
    // never asks for their spec.
    for (const PrefabsManager::Row& row : rows)
        EXPECT_TRUE(RobotMotionTemplates::specOf(row.path).has_value()) << row.path << ": no table row";
    expectEveryRowWellFormed(rows, [](const PrefabsManager::Row& row, const GameObject& root) {
        const std::optional<Spec> spec = RobotMotionTemplates::specOf(row.path);
        ASSERT_TRUE(spec.has_value());
        if (spec->wheel)
            expectWellFormedWheel(root, *spec->wheel);
        else
            expectWellFormedThruster(root, *spec->thruster);
    });
}

// The reverse of the walk above: a table row that no catalogue path names would go unnoticed
// there. Paths must match in full, so a Wheel1Highlight row does not stand in for Wheel1.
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
    // The robot is handed over before the frame runs; after that frame the hinge must hold the
    // robot's main body and the robot must list the wheel's colour setter.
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
    // The wheel has already lost 10, so a hit of its full starting health overshoots by 10 and is
    // sure to break it.
    Damage::hit(tyre, health.initHealth(), &enemy);
    engine.runFrame(STEP);
    EXPECT_FALSE(wheel->IsAlive());
    // Searches the copy for a hinge instead of going through wheel->joint, because the hinge
    // itself is expected to be gone.
    EXPECT_EQ(copy.getComponent<HingeJoint>(), nullptr) << "a tether in space";
}

TEST(RobotMotionSpecTest, ReadsTheTableRowAndPreviewFromThePath) {
    struct Case {
        std::string_view path;
        std::string_view name; // empty: refused
        bool preview = false;
    };
    // The folder and the name must agree: Thruster1 is refused under Wheels. A trailing B belongs
    // to the name, while Highlight is cut off and sets preview, so Wheel7Highlight reads as
    // Wheel7.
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
        // An empty expected name means refusal, so past this assertion a missing spec is the
        // expected result and the rest is skipped.
        ASSERT_EQ(spec.has_value(), !c.name.empty());
        if (!spec)
            continue;
        EXPECT_EQ(spec->wheel ? spec->wheel->name : spec->thruster->name, c.name);
        EXPECT_EQ(spec->preview, c.preview);
    }
}

} // namespace
} // namespace kx::test
