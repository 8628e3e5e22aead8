/*
 * Checks values that a robot works out or hands over: its damage target point, collider centres,
 * AI function lists, starting health and total mass. The fixture puts a robot at a fixed spot away
 * from the origin. The damage target test then makes a new robot for each row of its table, docks
 * parts on it and compares the result with an offset from the main body. The collider centre test
 * needs no robot, just an engine and one object per collider type.
 */
#include "tests/robots/core/RobotTestKit.h"

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/SphereCollider.h"
#include "robots/parts/CustomKranixBodyComponent.h"
#include "units/core/BotDamageTaker.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace kx::test {
namespace {

// Not zero on any axis, so a target left in world space would not match the expected offsets.
constexpr Vector3 MAIN_BODY_AT = {4.0f, 1.0f, -2.0f};

// A body part under parent whose one hit marker has a box collider centred at a world point
// (every object of the robot stays unturned and unscaled at the main body's position).
CustomKranixBodyComponent& bodyPartWithBoxAt(GameObject& parent, const Vector3& worldCentre) {
    auto& part = addRobotPart<CustomKranixBodyComponent>(parent, "part");
    GameObject& marker = GameObject::create("hit", part.gameObject());
    // setCenter takes a centre local to the marker, so the world point (3, 1, -2) becomes (-1, 0,
    // 0). The plain subtraction holds only while nothing above the marker is turned or scaled.
    marker.addComponent<BoxCollider>().setCenter(worldCentre - MAIN_BODY_AT);
    part.botDamageTakers.emplace_back(marker.addComponent<BotDamageTaker>());
    return part;
}

class RobotSettings : public ::testing::Test {
protected:
    void SetUp() override {
        robot_ = &makeRobot<TestRobot>();
        robot_->transform().setPosition(MAIN_BODY_AT);
    }

    Engine engine;
    TestRobot* robot_ = nullptr;
};

struct DamageTargetCase {
    const char* name;
    std::function<void(GameObject& mainBody)> build;
    // An offset from the main body, not a world point.
    Vector3 expected;
};

TEST_F(RobotSettings, IsTheHitColliderNearestTheMiddleOfThePartsOnTheMainBody) {
    const DamageTargetCase cases[] = {
        {.name = "two parts equally near the middle: the first wins",
         .build =
             [](GameObject& body) {
                 // The middle is at offset 0 and both boxes are 1 away from it, so the order of
                 // docking decides.
                 bodyPartWithBoxAt(body, MAIN_BODY_AT + Vector3(-1, 0, 0));
                 bodyPartWithBoxAt(body, MAIN_BODY_AT + Vector3(1, 0, 0));
             },
         .expected = {-1, 0, 0}},
        {.name = "a part docked on another part does not count",
         .build =
             [](GameObject& body) {
                 // Two deep parts are needed to tell the rule apart. If they counted, the middle
                 // would be x = (1 + 10 + 10) / 3 = 7 and a box at 10 would win. With a single
                 // deep part the middle would be 5.5, a tie that the direct part wins anyway.
                 auto& direct = bodyPartWithBoxAt(body, MAIN_BODY_AT + Vector3(1, 0, 0));
                 auto& deep = bodyPartWithBoxAt(direct.gameObject(), MAIN_BODY_AT + Vector3(10, 0, 0));
                 bodyPartWithBoxAt(deep.gameObject(), MAIN_BODY_AT + Vector3(10, 0, 0));
             },
         .expected = {1, 0, 0}},
        {.name = "no body parts", .build = [](GameObject&) {}, .expected = {0, 0, 0}},
        {.name = "no collider within 1000 of the middle",
         .build =
             [](GameObject& body) {
                 // The middle is 0 and both boxes are 2000 from it, so the target falls back to
                 // zero, as it does without parts.
                 bodyPartWithBoxAt(body, MAIN_BODY_AT + Vector3(-2000, 0, 0));
                 bodyPartWithBoxAt(body, MAIN_BODY_AT + Vector3(2000, 0, 0));
             },
         .expected = {0, 0, 0}},
        {.name = "trigger and switched-off colliders count",
         .build =
             [](GameObject& body) {
                 auto& part = bodyPartWithBoxAt(body, MAIN_BODY_AT + Vector3(0, 3, 0));
                 auto* box = part.gameObject().child(0).getComponent<BoxCollider>();
                 box->setTrigger(true);
                 box->setEnabled(false);
             },
         .expected = {0, 3, 0}},
    };
    for (const DamageTargetCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new robot keeps the parts of earlier rows out of the result, and it has to be placed
        // again because SetUp moved a different one.
        robot_ = &makeRobot<TestRobot>(c.name);
        robot_->transform().setPosition(MAIN_BODY_AT);
        // Matches no expected value, so the rows that expect zero prove that zero was written.
        robot_->damageTargetPos = {7, 7, 7};
        c.build(robot_->gameObject());
        robot_->computeDamageTargetPos();
        EXPECT_TRUE(robot_->getDamageTargetPos() == c.expected) << robot_->getDamageTargetPos().x;
    }
}

struct ColliderCentreCase {
    const char* name;
    std::function<Collider&(GameObject&)> add;
    Vector3 expected;
};

// On an object at (2, 0, 0), scaled 2 and turned 90 degrees about y, every centre set to (0, 0, 1).
TEST(RobotColliderCentre, IsTheShapesOwnCentreExceptForAMeshColliderAtItsTransform) {
    Engine engine;
    const ColliderCentreCase cases[] = {
        {.name = "box",
         .add = [](GameObject& o) -> Collider& { return o.addComponent<BoxCollider>(); },
         .expected = {4, 0, 0}},
        {.name = "sphere",
         .add = [](GameObject& o) -> Collider& { return o.addComponent<SphereCollider>(); },
         .expected = {4, 0, 0}},
        {.name = "capsule",
         .add = [](GameObject& o) -> Collider& { return o.addComponent<CapsuleCollider>(); },
         .expected = {4, 0, 0}},
        {.name = "mesh",
         .add = [](GameObject& o) -> Collider& { return o.addComponent<MeshCollider>(); },
         .expected = {2, 0, 0}},
    };
    for (const ColliderCentreCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& object = GameObject::create(c.name);
        object.transform().setPosition({2, 0, 0});
        object.transform().setLocalScale({2, 2, 2});
        object.transform().setEulerAngles({0, 90, 0});
        Collider& collider = c.add(object);
        // The local centre (0, 0, 1) scales to (0, 0, 2), turns to (2, 0, 0) and moves to (4, 0,
        // 0). The mesh row stays at the object's position, (2, 0, 0).
        collider.setCenter({0, 0, 1});
        const Vector3 centre = CustomKranix::getColliderCenter(collider);
        EXPECT_NEAR(centre.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(centre.y, c.expected.y, 1e-5f);
        EXPECT_NEAR(centre.z, c.expected.z, 1e-5f);
    }
}

TEST_F(RobotSettings, ClearAIGivesFiveEmptyFunctionsAndLeavesListsHeldElsewhere) {
    const CustomKranix::AIFunctionList held = robot_->getAI();
    // Marks a state that the held list shares with the robot, to show below that clearAI puts new
    // functions in place instead of emptying the old ones.
    held[0]->states[2]->description = "chase";
    robot_->clearAI();
    ASSERT_EQ(robot_->getAI().size(), 5u);
    for (const auto& function : robot_->getAI()) {
        EXPECT_EQ(function->states.size(), 10u);
        EXPECT_TRUE(function->states[2]->logicStatements.empty());
        EXPECT_NE(function, held[0]);
    }
    EXPECT_EQ(robot_->getAI()[0]->states[2]->description, std::nullopt);
    EXPECT_EQ(held[0]->states[2]->description, "chase");

    robot_->setAI(held); // handed over, not copied
    EXPECT_EQ(robot_->getAI()[0], held[0]);
}

TEST_F(RobotSettings, NewInitHealthCountsFromTheNextInitOn) {
    robot_->setInitHealth(100.0f);
    robot_->init(0, 1.0f, 1.0f, 10.0f, 10.0f, 0.0f, 0.0f, 0.0f, AIMode::GUARD);
    robot_->setInitHealth(40.0f);
    EXPECT_EQ(robot_->getHealth(), 100.0f);
    // Only the third argument differs from the first init, and it multiplies the new initial
    // health: 40 * 2 = 80.
    robot_->init(0, 1.0f, 2.0f, 10.0f, 10.0f, 0.0f, 0.0f, 0.0f, AIMode::GUARD);
    EXPECT_EQ(robot_->getHealth(), 80.0f);
}

TEST_F(RobotSettings, TotalMassAddsEveryRigidBodyOfTheRobotAndIsKept) {
    robot_->setMainBodyMass(10.0f);
    GameObject& arm = GameObject::create("arm", robot_->gameObject());
    arm.addComponent<Rigidbody>().setMass(2.0f);
    // A grandchild of the main body, so the sum has to go deeper than direct children: 10 + 2 + 3
    // = 15.
    GameObject::create("hand", arm).addComponent<Rigidbody>().setMass(3.0f);
    EXPECT_EQ(robot_->mainBodyMass(), 10.0f);
    EXPECT_EQ(robot_->computeAndGetTotalMass(), 15.0f);
    EXPECT_EQ(robot_->totalMass, 15.0f);
}

} // namespace
} // namespace kx::test
