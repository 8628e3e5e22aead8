/*
 * Checks the templates of body blocks and plain shields in four ways: their structure, their
 * solidity in the physics world, where damage goes, and how paths are read into specs. The
 * catalogue walk sends ghosts to the kit's preview check and parts to one shared check, which
 * branches on whether the path is a shield's. The live tests copy a template into the engine and
 * set up by hand the robot links that damage needs. The spec tests work on paths alone and need no
 * engine.
 */
#include "content/templates/robots/RobotPartTemplates.h"
#include "content/Content.h"
#include "foundation/catalogue/PrefabsManager.h"
#include "foundation/core/Layers.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Resources.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "robots/parts/CustomKranixBodyComponent.h"
#include "robots/parts/CustomKranixShieldComponent.h"
#include "robots/parts/CustomKranixSnapper.h"
#include "tests/content/RobotTemplateTestKit.h"
#include "tests/support/UnitTestKit.h"
#include "units/core/BotComponentDamageTaker.h"
#include "units/core/BotDamageTaker.h"
#include "units/core/NoRgBodyBotComponent.h"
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
using Spec = RobotPartTemplates::Spec;
using Shape = RobotPartTemplates::Shape;

constexpr std::string_view BLOCKS = "CustomKranixComponents/Blocks/";
// Has no trailing slash, unlike the blocks' folder, because it is the start of several folder
// names. Shields/Shields2/Block4 matches, while Shields/AntiPlasmaShield does not and stays out of
// the walk.
constexpr std::string_view PLAIN_SHIELDS = "CustomKranixComponents/Shields/Shields";

// The walk collects rows under two prefixes only, so a row that is not a shield here is a block.
bool isShieldRow(std::string_view path) {
    return path.starts_with(PLAIN_SHIELDS);
}

// Hits on a block go to the robot itself, so each collider needs the robot's marker. An empty
// collider list has already been reported by expectPartPieces, which runs first.
void expectBodyDamageTakers(const CustomKranixBodyComponent& body) {
    EXPECT_FALSE(body.botDamageTakers.empty());
    for (const Handle<Collider>& collider : body.colliders)
        EXPECT_NE(collider->getComponent<BotDamageTaker>(), nullptr) << "a hit here would hurt nobody";
}

// A shield has health of its own. Each collider must lead to that one health component and must
// not carry the robot's marker; a wheel's colliders, by contrast, carry both, and a hit there
// hurts wheel and robot alike.
void expectShieldDamageTakers(const CustomKranixShieldComponent& shield) {
    const NoRgBodyBotComponent* health = shield.noRgBodyBotComponent.get();
    ASSERT_NE(health, nullptr);
    EXPECT_GT(health->initialHealth, 0.0f);
    EXPECT_TRUE(health->botComponent) << "nothing to drop when it breaks";
    for (const Handle<Collider>& collider : shield.colliders) {
        const auto* taker = collider->getComponent<BotComponentDamageTaker>();
        ASSERT_NE(taker, nullptr);
        EXPECT_EQ(taker->botComponent.get(), health);
        EXPECT_EQ(collider->getComponent<BotDamageTaker>(), nullptr) << "a shield hit must spare the robot";
    }
}

// The shield flag comes from the path and the component from the loaded template, so the casts
// below also prove that the two agree: a block component under a shield path casts to null and
// fails.
void expectWellFormedPart(const GameObject& root, bool shield) {
    const CustomKranixComponent* found = thePart(root);
    ASSERT_NE(found, nullptr);
    const CustomKranixComponent& part = *found;
    expectPartPieces(part, root);
    // Passes when there are no snap surfaces at all, since some shapes have no flat face to carry
    // one.
    expectSnappersFaceOut(part, root);
    EXPECT_EQ(part.mirrorEquivalent, 0) << "every block and plain shield is its own mirror";
    if (shield) {
        const auto* s = dynamic_cast<const CustomKranixShieldComponent*>(&part);
        ASSERT_NE(s, nullptr);
        expectShieldDamageTakers(*s);
        // Only the setter and its four colours are required, here and for blocks. Unlike the
        // motion parts, a part whose setter lists no meshes still passes.
        expectTeamColours(s->teamColourSetter);
    } else {
        const auto* b = dynamic_cast<const CustomKranixBodyComponent*>(&part);
        ASSERT_NE(b, nullptr);
        expectBodyDamageTakers(*b);
        expectTeamColours(b->teamColourSetter);
    }
}

class RobotPartTemplatesTest : public TemplateTest {};

TEST_F(RobotPartTemplatesTest, EveryBodyPartAndPlainShieldRowHasAWellFormedTemplate) {
    const std::vector<PrefabsManager::Row> rows = rowsUnder({BLOCKS, PLAIN_SHIELDS});
    // Without this, a renamed folder would leave the walk with nothing to check and the test would
    // pass.
    ASSERT_FALSE(rows.empty());
    expectEveryRowWellFormed(rows, [](const PrefabsManager::Row& row, const GameObject& root) {
        expectWellFormedPart(root, isShieldRow(row.path));
    });
}

// The lists name objects of the template: a copy must name its own objects, or the editor would
// highlight and hide the template instead.
TEST_F(RobotPartTemplatesTest, ACopyOfAPartNamesItsOwnObjects) {
    TestBot& robot = makeUnit("robot", 0);
    GameObject& copy = instance("CustomKranixComponents/Blocks/Blocks1/Block2", robot.transform());
    auto* part = copy.getComponent<CustomKranixBodyComponent>();
    ASSERT_NE(part, nullptr);
    // Runs the template check with the copy as root. A list entry still pointing at the template
    // would have no path up to the copy and would fail as outside the part.
    expectWellFormedPart(copy, false);
    EXPECT_TRUE(part->canBeHighlighted);
    part->hide();
    EXPECT_FALSE(part->meshes.front()->enabled());
    part->show();
    EXPECT_TRUE(part->meshes.front()->enabled());
}

// Each shape's collider stands in the physics world where its mesh is drawn: a shot from above
// meets the part's top on the unit-parts layer, and the editor's ray meets a snap surface first
// where the shape has a flat top.
TEST_F(RobotPartTemplatesTest, EveryShapeIsSolidWhereItIsDrawn) {
    // One row per shape, with the height at which a vertical ray through its origin should land.
    // For the wedge in Blocks3/Block3 that is halfway down the slope, hence 0.
    struct Case {
        std::string_view path;
        float top;    // height of the shape's top above its origin
        bool flatTop; // carries a snap surface there
    };
    const Case cases[] = {
        {.path = "CustomKranixComponents/Blocks/Blocks1/Block4", .top = 0.5f, .flatTop = true},
        {.path = "CustomKranixComponents/Blocks/Blocks3/Block3", .top = 0.0f, .flatTop = false}, // mid-slope,
        {.path = "CustomKranixComponents/Blocks/Blocks3/Block2B", .top = 0.1875f, .flatTop = false},
        {.path = "CustomKranixComponents/Blocks/Blocks5/Block2", .top = 0.375f, .flatTop = true},
        {.path = "CustomKranixComponents/Blocks/Blocks6/Block3", .top = 0.375f, .flatTop = false},
    };
    // The rays start 5 above the origin and run twice that far, down to -5, so they pass every
    // height in the table.
    constexpr float HEIGHT = 5.0f;
    constexpr float TOLERANCE = 0.02f;
    float x = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Earlier copies stay in the world, so each shape gets its own spot 10 further along x,
        // from 10 to 50, and its ray meets no other shape.
        x += 10.0f;
        const GameObject* original = Resources::load(c.path);
        ASSERT_NE(original, nullptr);
        GameObject& copy = Object::instantiate(*original, {x, 0.0f, 0.0f}, Quaternion::identity());
        // The frame comes before the rays so that the engine has stepped once with the new copy in
        // place.
        engine.runFrame(STEP);
        const auto* part = copy.getComponent<CustomKranixComponent>();
        ASSERT_NE(part, nullptr);
        RaycastHit hit;
        // Looks at the unit-parts layer alone, so a snap surface lying on top cannot hide the
        // solid collider being tested.
        ASSERT_TRUE(Physics::raycast({x, HEIGHT, 0.0f}, Vector3::down(), hit, 2.0f * HEIGHT,
                                     Layers::mask(Layers::UNIT_PARTS)));
        // The collider that stops the shot must be listed in the part, not merely be somewhere in
        // its tree.
        EXPECT_TRUE(std::ranges::any_of(part->colliders,
                                        [&](const Handle<Collider>& h) { return h.get() == hit.collider; }));
        EXPECT_NEAR(hit.point.y, c.top, TOLERANCE);
        // The same ray with the snap layer added. The nearest hit wins, so on a flat top the snap
        // surface must come before the solid collider and still lie within the tolerance of the
        // same height.
        ASSERT_TRUE(Physics::raycast({x, HEIGHT, 0.0f}, Vector3::down(), hit, 2.0f * HEIGHT,
                                     Layers::mask(RobotPartTemplates::SNAP_LAYER) |
                                         Layers::mask(Layers::UNIT_PARTS)));
        // Works both ways: a flat top must answer with a snapper, and a sloped or round one must
        // not.
        EXPECT_EQ(hit.collider->getComponent<CustomKranixSnapper>() != nullptr, c.flatTop);
        EXPECT_NEAR(hit.point.y, c.top, TOLERANCE);
    }
}

TEST_F(RobotPartTemplatesTest, HitsOnABlockReachTheRobotThatBindsIt) {
    TestBot& robot = makeUnit("robot", 0);
    TestBot& enemy = makeUnit("enemy", 1, {10.0f, 0.0f, 0.0f});
    GameObject& copy = instance("CustomKranixComponents/Blocks/Blocks10/Block3B", robot.transform());
    auto* part = copy.getComponent<CustomKranixBodyComponent>();
    ASSERT_NE(part, nullptr);
    // No robot has set this part up, so the test names the robot on each marker itself; the wheel
    // test leaves that to the wheel's init.
    for (const Handle<BotDamageTaker>& taker : part->botDamageTakers)
        taker->bot = Handle<Bot>(robot);
    const float before = robot.health;
    Damage::hit(*part->colliders.front(), 25.0f, &enemy);
    EXPECT_FLOAT_EQ(robot.health, before - 25.0f);
}

TEST_F(RobotPartTemplatesTest, AShieldTakesItsOwnHitsAndDropsItsPlateWhenBroken) {
    TestBot& robot = makeUnit("robot", 0);
    TestBot& enemy = makeUnit("enemy", 1, {10.0f, 0.0f, 0.0f});
    GameObject& copy = instance("CustomKranixComponents/Shields/Shields2/Block4", robot.transform());
    auto* shield = copy.getComponent<CustomKranixShieldComponent>();
    ASSERT_NE(shield, nullptr);
    NoRgBodyBotComponent& health = *shield->noRgBodyBotComponent;
    // The shield's health is a component apart from the robot's, so it is given its robot and
    // initialised on its own before the first hit.
    health.bot = Handle<Bot>(robot);
    health.init(1.0f);
    const float robotHealth = robot.health;
    const Collider& plate = *shield->colliders.front();
    // Half the health goes in the first hit. Finding exactly half left also shows that the shield
    // started at SHIELD_HEALTH, and the robot's unchanged health shows that nothing was passed on.
    Damage::hit(plate, RobotPartTemplates::SHIELD_HEALTH / 2.0f, &enemy);
    EXPECT_FLOAT_EQ(health.getHealth(), RobotPartTemplates::SHIELD_HEALTH / 2.0f);
    EXPECT_FLOAT_EQ(robot.health, robotHealth);
    // Only half is left, so a full SHIELD_HEALTH is more than enough to break it.
    Damage::hit(plate, RobotPartTemplates::SHIELD_HEALTH, &enemy);
    EXPECT_FALSE(health.alive);
    // The plate's object outlives the break and now has a rigid body of its own, which is what
    // lets it drop. No frame is run in between, so this must happen within the hit.
    EXPECT_NE(plate.getComponent<Rigidbody>(), nullptr);
}

TEST(RobotPartSpecTest, ReadsFamilyColourAndFinishFromThePath) {
    // Refused rows leave the last three fields at their defaults, as these are compared only when
    // a spec comes back.
    struct Case {
        std::string_view path;
        bool accepted;
        Shape shape = Shape::Box;
        bool teamColour = false;
        bool preview = false;
    };
    // Team colour comes from the TeamColour folder for a block, but Shields3/Block5 has it with no
    // such folder. Refusals cover a number past the family's end, an unknown finish letter, colour
    // folder or family, and a family under the wrong parent folder.
    const Case cases[] = {
        {.path = "CustomKranixComponents/Blocks/Blocks1/Block1", .accepted = true},
        {.path = "CustomKranixComponents/Blocks/Blocks1/Block1Highlight", .accepted = true, .preview = true},
        {.path = "CustomKranixComponents/Blocks/Blocks1/TeamColour/Block3",
         .accepted = true,
         .teamColour = true},
        // In Blocks3 the letter after the number is a shape, the one after "_" a finish.
        {.path = "CustomKranixComponents/Blocks/Blocks3/Block2B", .accepted = true, .shape = Shape::Pyramid},
        {.path = "CustomKranixComponents/Blocks/Blocks3/Block2B_C",
         .accepted = true,
         .shape = Shape::Pyramid},
        {.path = "CustomKranixComponents/Blocks/Blocks3/Block2_C", .accepted = true, .shape = Shape::Wedge},
        {.path = "CustomKranixComponents/Shields/Shields3/Block5",
         .accepted = true,
         .shape = Shape::Cylinder,
         .teamColour = true},
        {.path = "CustomKranixComponents/Blocks/Blocks1/Block7", .accepted = false}, // past the family
        {.path = "CustomKranixComponents/Blocks/Blocks1/Block1D", .accepted = false},
        {.path = "CustomKranixComponents/Blocks/Blocks1/Col13/Block1", .accepted = false},
        {.path = "CustomKranixComponents/Blocks/Blocks99/Block1", .accepted = false},
        {.path = "CustomKranixComponents/Shields/AntiPlasmaShield", .accepted = false}, // not a plain shield
        {.path = "CustomKranixComponents/Blocks/Shields1/Shield1", .accepted = false},
        {.path = "Objects/Blocks/Blocks1/Block1", .accepted = false}, // a map block
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const std::optional<Spec> spec = RobotPartTemplates::specOf(c.path);
        // Acceptance is settled first, so the skip below is reached only by rows that were meant
        // to be refused.
        ASSERT_EQ(spec.has_value(), c.accepted);
        if (!spec)
            continue;
        EXPECT_EQ(spec->shape, c.shape);
        EXPECT_EQ(spec->teamColour, c.teamColour);
        EXPECT_EQ(spec->preview, c.preview);
    }
}

TEST(RobotPartSpecTest, FinishesAndColourFoldersGiveTheirOwnLookAndKeepTheShape) {
    const auto plain = RobotPartTemplates::specOf("CustomKranixComponents/Blocks/Blocks2/Block4");
    const auto dark = RobotPartTemplates::specOf("CustomKranixComponents/Blocks/Blocks2/Block4B");
    const auto light = RobotPartTemplates::specOf("CustomKranixComponents/Blocks/Blocks2/Block4C");
    const auto red = RobotPartTemplates::specOf("CustomKranixComponents/Blocks/Blocks2/Col1/Block4");
    const auto bigger = RobotPartTemplates::specOf("CustomKranixComponents/Blocks/Blocks2/Block5");
    // All five are dereferenced below, so a single refused path has to end the test here.
    ASSERT_TRUE(plain && dark && light && red && bigger);
    // The list holds pointers to the optionals, hence the double step in (*other)->size. A finish
    // or colour folder may change the material but not the size.
    for (const auto* other : {&dark, &light, &red}) {
        EXPECT_EQ((*other)->size, plain->size);
        EXPECT_NE((*other)->material, plain->material);
    }
    // The red channel serves as the measure of brightness: B must be darker than the plain finish
    // and C lighter. For the Col1 folder only a different material is asked.
    EXPECT_LT(dark->material->color().r, plain->material->color().r);
    EXPECT_GT(light->material->color().r, plain->material->color().r);
    // Within this family the higher number is the longer block along z, which shows that the
    // number reaches the size.
    EXPECT_GT(bigger->size.z, plain->size.z);
    // One material per look, shared by every part that wears it.
    EXPECT_EQ(RobotPartTemplates::specOf("CustomKranixComponents/Blocks/Blocks5/Block1B")->material,
              dark->material);
}

} // namespace
} // namespace kx::test
