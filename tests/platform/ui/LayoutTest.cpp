#include "UiTestScene.h"

#include "platform/ui/Text.h"

namespace kx::test {
namespace {

using LayoutTest = UiTest;

void expectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_FLOAT_EQ(r.x, x);
    EXPECT_FLOAT_EQ(r.y, y);
    EXPECT_FLOAT_EQ(r.width, w);
    EXPECT_FLOAT_EQ(r.height, h);
}

TEST_F(LayoutTest, RectsFollowAnchorsPivotAndParent) {
    canvas.getComponent<Canvas>()->setScreenSize({800, 600});
    expectRect(canvas.getComponent<RectTransform>()->rect(), 0, 0, 800, 600);

    // A centred 400x200 panel, pivot in its middle.
    GameObject& panelObject = GameObject::create("panel", canvas);
    auto& parent = panelObject.addComponent<RectTransform>();
    parent.setSizeDelta({400, 200});
    parent.setAnchoredPosition({50, -20});
    expectRect(parent.rect(), 250, 180, 400, 200);

    // Stretched to the parent's corners with insets, whatever the pivot.
    auto& child = GameObject::create("child", panelObject).addComponent<RectTransform>();
    child.setPivot({0.25f, 1.0f});
    child.stretchToParent(10, 20, 30, 40);
    expectRect(child.rect(), 260, 200, 360, 140);
    EXPECT_FLOAT_EQ(child.size().x, 360);

    // Anchored to the top-right corner, pivot there too.
    auto& corner = GameObject::create("corner", panelObject).addComponent<RectTransform>();
    corner.setAnchorMin({1, 1});
    corner.setAnchorMax({1, 1});
    corner.setPivot({1, 1});
    corner.setSizeDelta({40, 30});
    expectRect(corner.rect(), 610, 350, 40, 30);

    // Sizes set against the current anchors: stretched rects absorb the parent's span.
    child.setSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 100);
    child.setSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 50);
    EXPECT_FLOAT_EQ(child.rect().width, 100);
    EXPECT_FLOAT_EQ(child.rect().height, 50);
    EXPECT_FLOAT_EQ(child.sizeDelta().x, -300);

    // The parent moves: children follow.
    parent.setAnchoredPosition({0, 0});
    expectRect(corner.rect(), 560, 370, 40, 30);
}

TEST_F(LayoutTest, TextLinesWrapAtTheRectWidthAndIgnoreTags) {
    // fontSize 20: a character is 10 wide, a line 24 tall; the box fits 10 characters.
    auto& text = place(GameObject::create("text", canvas), 0, 0, 100, 50).addComponent<Text>();
    text.setFontSize(20);
    struct Case {
        std::string text;
        int lines;
    };
    for (const Case& c :
         {Case{"", 0}, Case{"ready", 1}, Case{"ready set", 1}, Case{"ready set go", 2},
          Case{"<b>ready</b> <color=#ff0000>set</color>", 1}, Case{"<size=40>ready</size> set go", 2},
          Case{"one\ntwo", 2}, Case{"one\n\nthree", 3}, Case{"trailing\n", 2}, Case{"unbreakableword", 1},
          Case{"a unbreakableword b", 3}, Case{"1 < 2 <b>bold", 1}}) {
        text.setText(c.text);
        EXPECT_EQ(text.lineCount(), c.lines) << c.text;
        EXPECT_FLOAT_EQ(text.preferredHeight(), 24.0f * c.lines) << c.text;
    }
    text.setText("<i>ab</i> <zz>");
    EXPECT_EQ(text.plainText(), "ab <zz>");
    text.setRichText(false);
    EXPECT_EQ(text.lineCount(), 2); // the tags now take room
    EXPECT_EQ(Text::stripTags("<color=#00ff00>go</color>"), "go");
}

} // namespace
} // namespace kx::test
