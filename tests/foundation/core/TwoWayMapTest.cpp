/*
 * Exercises a map that can be searched and emptied from either side, first with ints and strings
 * and then with scene objects as values. The cases check that both sides stay in step after an
 * add, a removal or a refused call.
 */
#include "foundation/core/TwoWayMap.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

#include <gtest/gtest.h>

#include <string>

namespace kx {
namespace {

TEST(TwoWayMapTest, BothSidesFindEachOtherAndRemoveTogether) {
    TwoWayMap<int, std::string> map;
    EXPECT_TRUE(map.add(1, "a"));
    EXPECT_TRUE(map.add(2, "b"));
    EXPECT_EQ(map.getByValue("b"), 2);
    EXPECT_EQ(map.getByKey(1), "a");
    EXPECT_EQ(map.count(), 2);

    // The two removals come from opposite sides, because each way has to clear the other side as
    // well.
    EXPECT_TRUE(map.removeByValue("a"));
    EXPECT_FALSE(map.containsKey(1));
    EXPECT_FALSE(map.containsValue("a"));
    EXPECT_EQ(map.count(), 1);
    EXPECT_TRUE(map.removeByKey(2));
    EXPECT_EQ(map.count(), 0);
    EXPECT_TRUE(map.getMap2().empty());
}

TEST(TwoWayMapTest, RefusedCallsChangeNeitherSide) {
    TwoWayMap<int, std::string> map;
    map.add(1, "a");
    EXPECT_FALSE(map.add(1, "b")); // key taken
    EXPECT_FALSE(map.add(2, "a")); // value taken: neither side takes the pair
    EXPECT_FALSE(map.removeByKey(3));
    EXPECT_FALSE(map.removeByValue("z"));
    EXPECT_EQ(map.getByKey(3), std::nullopt);
    EXPECT_EQ(map.getByValue("z"), std::nullopt);
    EXPECT_EQ(map.getMap1().size(), 1u);
    EXPECT_EQ(map.getMap2().size(), 1u);
    EXPECT_EQ(map.getByValue("a"), 1);
    EXPECT_FALSE(map.containsKey(2));
}

TEST(TwoWayMapTest, SceneObjectsAreKeyedByIdentityEvenOnceGone) {
    Engine engine;
    TwoWayMap<int, Handle<GameObject>> map;
    // Equal names show that a lookup goes by object and not by name.
    GameObject& a = GameObject::create("same name");
    GameObject& b = GameObject::create("same name");
    map.add(1, a);
    map.add(2, b);
    EXPECT_EQ(map.getByValue(Handle<GameObject>(b)), 2);
    // Taken while the object still exists, so that it can serve for the lookup after the frame has
    // removed it.
    Handle<GameObject> gone(a);
    Object::destroy(a);
    Object::destroy(b);
    engine.runFrame(0.0f);
    // Both handles read as none now, yet each still names its own entry.
    EXPECT_EQ(map.getByValue(gone), 1);
    EXPECT_EQ(map.count(), 2);
}

} // namespace
} // namespace kx
