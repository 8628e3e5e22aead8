/*
 * Runs three small developer scripts and checks the cursor state, positions and angles they leave
 * behind. Tests that need objects create an Engine first, wire GameObjects to the script, step
 * frames of 0.02 s and read the transforms back. The pitch limit is tested directly as a static
 * function and again through the aiming script, so a failure in the second alone points to the
 * aiming.
 */
#include "foundation/dev/BotCreatorSceneTest.h"
#include "foundation/dev/CopyHozTrans.h"
#include "foundation/dev/Test2.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"

#include <gtest/gtest.h>

#include <vector>

namespace kx {
namespace {

constexpr float Near = 1e-3f;

void expectNear(const Vector3& actual, const Vector3& expected) {
    EXPECT_NEAR(actual.x, expected.x, Near);
    EXPECT_NEAR(actual.y, expected.y, Near);
    EXPECT_NEAR(actual.z, expected.z, Near);
}

TEST(DevScriptsTest, BotCreatorSceneTestConfinesTheCursor) {
    Engine engine;
    Input::setCursorLockState(CursorLockMode::None);
    // No frame is run here, so the cursor has to be confined while the component is being added.
    GameObject::create("Test").addComponent<BotCreatorSceneTest>();
    EXPECT_EQ(Input::cursorLockState(), CursorLockMode::Confined);
}

TEST(DevScriptsTest, CopyHozTransFollowsOverTheGroundAtItsOwnHeight) {
    Engine engine;
    GameObject& source = GameObject::create("Source");
    source.transform().setPosition({4, 10, -2});
    GameObject& follower = GameObject::create("Follower");
    // The height of 1.5 differs from both source heights, 10 and -3, so a copied y would show.
    follower.transform().setPosition({0, 1.5f, 0});
    follower.addComponent<CopyHozTrans>().source = source.transform();

    engine.runFrame(0.02f);
    expectNear(follower.transform().position(), {4, 1.5f, -2});
    source.transform().setPosition({-7, -3, 8});
    engine.runFrame(0.02f);
    expectNear(follower.transform().position(), {-7, 1.5f, 8});
}

TEST(DevScriptsTest, Test2PitchIsHeldTo30DegreesEitherWay) {
    struct Case {
        float pitch, limited;
    };
    // Angles run from 0 to 360 and the two sides meet at 180: 179 is cut to 30, 180 to 330, and
    // 359 (one degree up) passes unchanged.
    const std::vector<Case> cases = {{0, 0},     {30, 30},   {30.5f, 30}, {179, 30},
                                     {180, 330}, {329, 330}, {330, 330},  {359, 359}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(Test2::limitPitch(c.pitch), c.limited) << c.pitch;
}

TEST(DevScriptsTest, Test2AimsTheRotatorsAtTheTarget) {
    Engine engine;
    GameObject& ballista = GameObject::create("Ballista");
    GameObject& rotator1 = GameObject::create("Rotator1", ballista);
    GameObject& rotator2 = GameObject::create("Rotator2", ballista);
    GameObject& target = GameObject::create("Target");
    auto& rig = ballista.addComponent<Test2>();
    rig.ballista = ballista.transform();
    rig.rotator1Ref = rotator1.transform();
    rig.rotator2Ref = rotator2.transform();
    rig.target = target.transform();

    // To the right and slightly up: aimed straight at it.
    target.transform().setPosition({10, 1, 0});
    engine.runFrame(0.02f);
    const Vector3 aim = rotator1.transform().localEulerAngles();
    EXPECT_NEAR(aim.y, 90.0f, Near);
    // The pitch is atan(1 / 10) = 5.7106 degrees; upward counts as negative and is read back as
    // 354.2894.
    EXPECT_NEAR(aim.x, 360.0f - 5.7106f, 1e-2f);
    EXPECT_NEAR(aim.z, 0.0f, Near);
    // The second rotator takes the yaw only, its pitch staying 0.
    expectNear(rotator2.transform().localEulerAngles(), {0, aim.y, 0});

    // Far above: the pitch stops at 30 degrees up (330), the yaw still follows.
    target.transform().setPosition({0, 100, 10});
    engine.runFrame(0.02f);
    // Unlimited, this target would need atan(100 / 10), about 84.3 degrees up.
    EXPECT_NEAR(rotator1.transform().localEulerAngles().x, 330.0f, Near);
    EXPECT_NEAR(rotator1.transform().localEulerAngles().y, 0.0f, Near);

    // Far below: 30 degrees down.
    target.transform().setPosition({0, -100, -10});
    engine.runFrame(0.02f);
    EXPECT_NEAR(rotator1.transform().localEulerAngles().x, 30.0f, Near);
    EXPECT_NEAR(rotator1.transform().localEulerAngles().y, 180.0f, Near);
    EXPECT_NEAR(rotator2.transform().localEulerAngles().y, 180.0f, Near);
}

} // namespace
} // namespace kx
