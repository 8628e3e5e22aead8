/*
 * Checks that an anti-plasma shield part goes dark on either of two deaths: its robot's, which
 * reaches the part through kill(), or its own, when damage uses up the health component. The
 * fixture builds both components over one set of shield objects and one light animator, so both
 * paths act on the same state. The tests drive one path or both and then read that shared state,
 * at once and again after later frames.
 */
#include "tests/support/UnitTestKit.h"

#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "robots/parts/CustomKranixAntiPlasmaShield.h"
#include "robots/parts/CustomKranixAntiPlasmaShieldBotComponent.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace kx::test {
namespace {

constexpr float SHIELD_HEALTH = 40.0f;

// An anti-plasma shield part on a unit: its health component, two shield objects and a light,
// which the part and its health component both name.
class AntiPlasmaShieldTest : public UnitFixture {
protected:
    void SetUp() override {
        Bot::clearRepo();
        makeSandbox();
        robot = &makeUnit("robot", 1);
        GameObject& part = GameObject::create("AntiPlasmaShield", robot->gameObject());
        GameObject& visible = GameObject::create("Visible", part);
        shitShield = &GameObject::create("ShitShield", visible);
        shield = &GameObject::create("Shield", visible);
        light = &stateAnimator(GameObject::create("Light", visible), {"Idle", "Die"});

        shieldPart = &part.addComponent<CustomKranixAntiPlasmaShield>();
        health = &part.addComponent<CustomKranixAntiPlasmaShieldBotComponent>();
        health->bot = Handle<Bot>(*robot);
        health->botComponent = Handle<GameObject>(visible);
        health->newRgBodyMass = 1.0f;
        health->initialHealth = SHIELD_HEALTH;
        health->init(1.0f);
        shieldPart->noRgBodyBotComponent = Handle<NoRgBodyBotComponent>(*health);
        // Both components hold the same handles, so whichever one answers a death, the result
        // shows on the same two objects and the same animator.
        shieldPart->shitShield = health->shitShield = Handle<GameObject>(*shitShield);
        shieldPart->shield = health->shield = Handle<GameObject>(*shield);
        shieldPart->lightAnimator = health->lightAnimator = Handle<Animator>(*light);
        frame();
    }

    // activeSelf() reads each object's own flag, so switching off only their parent "Visible"
    // would not be enough here.
    void expectSwitchedOff(const std::string& why) const {
        EXPECT_TRUE(light->isCurrentState("Die")) << why;
        EXPECT_FALSE(shitShield->activeSelf()) << why;
        EXPECT_FALSE(shield->activeSelf()) << why;
    }

    TestBot* robot = nullptr;
    GameObject* shitShield = nullptr;
    GameObject* shield = nullptr;
    Animator* light = nullptr;
    CustomKranixAntiPlasmaShield* shieldPart = nullptr;
    CustomKranixAntiPlasmaShieldBotComponent* health = nullptr;
};

// Shot down, the shield goes dark and drops off while its robot fights on.
TEST_F(AntiPlasmaShieldTest, ShotDownShieldSwitchesOffAndTheRobotFightsOn) {
    // Two hits of 40 / 2 = 20: the first leaves 20 health and the shield up, the second takes the
    // rest.
    health->doDamage(SHIELD_HEALTH / 2.0f, nullptr);
    EXPECT_TRUE(shield->activeSelf()) << "half its health left";
    health->doDamage(SHIELD_HEALTH / 2.0f, nullptr);
    EXPECT_FALSE(health->alive);
    expectSwitchedOff("health gone");
    // Looking again half a second later catches an update that would wake the shield or take the
    // robot down with it.
    runFor(0.5f);
    EXPECT_TRUE(robot->isAlive());
    expectSwitchedOff("frames later");
}

// Either death switches the shield off, and the other one after it changes nothing.
TEST_F(AntiPlasmaShieldTest, EitherDeathSwitchesItOff) {
    struct Case {
        const char* name;
        std::function<void()> die;
    };
    // kill() is called on the part directly, so the robot itself stays alive in this case.
    const Case cases[] = {{.name = "robot died", .die = [this] { shieldPart->kill(); }},
                          {.name = "shot down", .die = [this] { health->doDamage(SHIELD_HEALTH, nullptr); }}};
    // The part is not rebuilt between the cases: the full 40 damage of the second one meets a
    // shield that is already off.
    for (const Case& c : cases) {
        c.die();
        expectSwitchedOff(c.name);
        frame();
    }
    expectSwitchedOff("both");
}

} // namespace
} // namespace kx::test
