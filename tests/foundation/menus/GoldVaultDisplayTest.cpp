/*
 * Checks how the gold box arranges itself for the amount it shows: the size of the number picks
 * one of four fixed layouts of box, icon and button. The fixture wires one vault with its parts,
 * each test calls setAmount without running a frame, and expectLayout compares the result exactly.
 * Amounts of five or more digits change the text only, so the outcome then depends on the amount
 * set before.
 */
#include "foundation/menus/GoldVaultDisplay.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kx {
namespace {

class GoldVaultDisplayTest : public ::testing::Test {
protected:
    GoldVaultDisplayTest() {
        GameObject& box = GameObject::create("GoldVault");
        vault = &box.addComponent<GoldVaultDisplay>();
        vault->background = box.addComponent<RectTransform>();
        // The icon is a widget, placed by its rect; the button a plain object.
        GameObject& icon = GameObject::create("Gold", box);
        icon.addComponent<RectTransform>();
        vault->gold = icon.transform();
        vault->button = GameObject::create("Plus", box).transform();
        vault->amountText = GameObject::create("Amount", box).addComponent<Text>();
    }

    void expectLayout(Vector2 size, Vector3 gold, Vector3 button) const {
        EXPECT_EQ(vault->background->sizeDelta(), size);
        EXPECT_EQ(vault->gold->localPosition(), gold);
        // The icon's rect must report the same x and y as its transform.
        EXPECT_EQ(vault->gold->gameObject().getComponent<RectTransform>()->anchoredPosition(),
                  Vector2(gold.x, gold.y));
        EXPECT_EQ(vault->button->localPosition(), button);
    }

    // Members are built before the constructor body runs, so the objects created there already
    // have an engine.
    Engine engine;
    GoldVaultDisplay* vault = nullptr;
};

TEST_F(GoldVaultDisplayTest, BoxFitsTheNumberOfDigits) {
    struct Case {
        int amount;
        const char* text;
        Vector2 size;
        Vector3 gold;
        Vector3 button;
    };
    // Each pair holds the smallest and largest amount of one digit count. -250 takes the one-digit
    // layout although its text has four characters, so the value decides and not the text length.
    const std::vector<Case> cases = {
        {-250, "-250", {600, 207}, {-170, -7, 0}, {170, -9, 0}},
        {0, "0", {600, 207}, {-170, -7, 0}, {170, -9, 0}},
        {9, "9", {600, 207}, {-170, -7, 0}, {170, -9, 0}},
        {10, "10", {700, 207}, {-220, -7, 0}, {220, -9, 0}},
        {99, "99", {700, 207}, {-220, -7, 0}, {220, -9, 0}},
        {100, "100", {800, 207}, {-266, -7, 0}, {270, -9, 0}},
        {999, "999", {800, 207}, {-266, -7, 0}, {270, -9, 0}},
        {1000, "1000", {910, 207}, {-315, -7, 0}, {322, -9, 0}},
        {9999, "9999", {910, 207}, {-315, -7, 0}, {322, -9, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        vault->setAmount(c.amount);
        EXPECT_EQ(vault->amountText->text(), c.text);
        expectLayout(c.size, c.gold, c.button);
    }
}

TEST_F(GoldVaultDisplayTest, FiveDigitsChangeTheTextButKeepTheBox) {
    vault->setAmount(9999);
    vault->setAmount(10000);
    EXPECT_EQ(vault->amountText->text(), "10000");
    expectLayout({910, 207}, {-315, -7, 0}, {322, -9, 0});

    // Coming from 5, the seven-digit amount stays in the 600 wide box; it does not switch to the
    // widest one.
    vault->setAmount(5);
    vault->setAmount(1234567);
    EXPECT_EQ(vault->amountText->text(), "1234567"); // no grouping
    expectLayout({600, 207}, {-170, -7, 0}, {170, -9, 0});
}

TEST_F(GoldVaultDisplayTest, MissingPartsAreLeftAlone) {
    vault->gold = nullptr;
    vault->amountText = nullptr;
    // With icon and text unset, the two-digit layout must still reach the box and the button.
    vault->setAmount(42);
    EXPECT_EQ(vault->background->sizeDelta(), Vector2(700, 207));
    EXPECT_EQ(vault->button->localPosition(), Vector3(220, -9, 0));
}

} // namespace
} // namespace kx
