#include "platform/physics/CharacterController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

class CharacterControllerTest : public ::testing::Test {
protected:
    Engine engine;

    static BoxCollider& block(const Vector3& position, const Vector3& size) {
        GameObject& o = GameObject::create("block");
        o.transform().setPosition(position);
        BoxCollider& b = o.addComponent<BoxCollider>();
        b.setSize(size);
        return b;
    }

    // A mover with a collider of its own, as the camera rig has.
    CharacterController& mover(const Vector3& position) {
        GameObject& o = GameObject::create("mover");
        o.transform().setPosition(position);
        o.addComponent<CapsuleCollider>();
        return o.addComponent<CharacterController>();
    }
};

TEST_F(CharacterControllerTest, StopsAtAWallAndSlidesAlongIt) {
    block({3, 1, 0}, {1, 4, 20}); // a wall at x in [2.5, 3.5]
    CharacterController& c = mover({0, 1, 0});
    EXPECT_EQ(c.move({5, 0, 0}), CollidedSides);
    const float stop = c.transform().position().x;
    EXPECT_GT(stop, 1.8f);
    EXPECT_LT(stop, 2.0f); // radius 0.5 and the skin short of the wall

    // Into the wall at 45 degrees: the sideways part carries on.
    c.move({2, 0, 2});
    EXPECT_NEAR(c.transform().position().x, stop, 0.05f);
    EXPECT_NEAR(c.transform().position().z, 2.0f, 0.05f);
}

TEST_F(CharacterControllerTest, LandsOnTheFloorAndIsGrounded) {
    block({0, -0.5f, 0}, {20, 1, 20});
    CharacterController& c = mover({0, 3, 0});
    EXPECT_FALSE(c.isGrounded());
    c.move({0, -10, 0});
    EXPECT_TRUE(c.isGrounded());
    EXPECT_NEAR(c.transform().position().y, 1.0f + c.skinWidth, 0.05f);
    c.move({1, 0, 0}); // level ground: free to walk
    EXPECT_FALSE(c.isGrounded());
    EXPECT_NEAR(c.transform().position().x, 1.0f, 1e-4f);
}

TEST_F(CharacterControllerTest, SwitchedOffItLeavesTheObjectAloneToBePlaced) {
    block({3, 1, 0}, {1, 4, 20});
    CharacterController& c = mover({0, 1, 0});
    c.setEnabled(false);
    EXPECT_EQ(c.move({1, 0, 0}), CollidedNone);
    EXPECT_NEAR(c.transform().position().x, 0.0f, 1e-6f);
    c.transform().setPosition({6, 1, 0}); // past the wall
    c.setEnabled(true);
    c.move({1, 0, 0});
    EXPECT_NEAR(c.transform().position().x, 7.0f, 1e-4f);
}

} // namespace
} // namespace kx
