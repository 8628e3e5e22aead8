/*
 * Checks the list of moved transforms that TransformChanges keeps for its user. Transforms are
 * watched by count, and a change is listed at the transform where it was made if something watched
 * lies there or below. Changes pile up until take hands them over and empties the list, after
 * which watchedBelow finds the transforms affected by an origin. The tests change poses, scales
 * and parents, then compare what was taken.
 */
#include "platform/core/TransformChanges.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

#include <gtest/gtest.h>

#include <vector>

namespace kx {
namespace {

class TransformChangesTest : public ::testing::Test {
protected:
    Engine engine;
    // Declared after engine and therefore destroyed before it, while the transforms still exist.
    TransformChanges changes{TransformChanges::Navigation};

    std::vector<TransformChanges::Change> taken() {
        // Copied out, so a test can keep the result while further changes are recorded and taken.
        const auto& list = changes.take();
        return {list.begin(), list.end()};
    }
    std::vector<const Transform*> below(const Transform& origin) const {
        std::vector<const Transform*> out;
        changes.watchedBelow(origin, out);
        return out;
    }
};

TEST_F(TransformChangesTest, AChangeIsListedOnceAtItsOriginWithTheWatchedTransformsBelowIt) {
    GameObject& root = GameObject::create("root");
    GameObject& middle = GameObject::create("middle", root);
    GameObject& leaf = GameObject::create("leaf", middle);
    GameObject& bare = GameObject::create("bare", root); // nothing watched below it
    changes.watch(leaf.transform());
    changes.watch(middle.transform());

    // Moved, turned and moved back before anyone looks: one change, at the root.
    root.transform().setPosition({1, 0, 0});
    root.transform().setRotation(Quaternion::euler({0, 90, 0}));
    root.transform().setPosition({0, 0, 0});
    bare.transform().setPosition({5, 0, 0});
    auto list = taken();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].origin, &root.transform());
    EXPECT_FALSE(list[0].reshaped);
    // The parent comes before its child although leaf was watched first, so the order follows the
    // hierarchy. The root itself is not watched and is left out.
    EXPECT_EQ(below(root.transform()),
              (std::vector<const Transform*>{&middle.transform(), &leaf.transform()}));
    EXPECT_TRUE(changes.empty());

    // Each origin once, in the order they first changed; a scale change reshapes.
    leaf.transform().setLocalPosition({0, 2, 0});
    // The leaf changes both before and after this line, but keeps its first place in the list and
    // gets no second entry.
    middle.transform().setLocalScale({2, 2, 2});
    leaf.transform().setLocalPosition({0, 3, 0});
    list = taken();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].origin, &leaf.transform());
    EXPECT_EQ(list[1].origin, &middle.transform());
    EXPECT_TRUE(list[1].reshaped);
    EXPECT_TRUE(taken().empty());
}

TEST_F(TransformChangesTest, WatchingIsCountedAndTheCountsFollowAReparentedSubtree) {
    GameObject& first = GameObject::create("first");
    GameObject& second = GameObject::create("second");
    GameObject& part = GameObject::create("part", first);
    changes.watch(part.transform());
    changes.watch(part.transform());
    // Two watches less one unwatch leave one, so the transform is still watched.
    changes.unwatch(part.transform());
    EXPECT_TRUE(changes.watches(part.transform()));

    part.transform().setParent(&second.transform());
    auto list = taken();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].origin, &part.transform());
    // A new parent counts as a reshape, since it can alter the scale seen in the world.
    EXPECT_TRUE(list[0].reshaped);
    first.transform().setPosition({1, 0, 0}); // nothing watched there any more
    second.transform().setPosition({1, 0, 0});
    list = taken();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].origin, &second.transform());

    // This removes the last watch, so the count must also vanish from second, where part now
    // hangs; otherwise the next move would be listed.
    changes.unwatch(part.transform());
    EXPECT_FALSE(changes.watches(part.transform()));
    second.transform().setPosition({2, 0, 0});
    EXPECT_TRUE(taken().empty());
}

TEST_F(TransformChangesTest, MutedChangesAreNotListedButATouchIs) {
    GameObject& o = GameObject::create("o");
    changes.watch(o.transform());
    changes.setMuted(true);
    o.transform().setPosition({1, 0, 0});
    EXPECT_TRUE(changes.empty());
    // An explicit touch gets through while muting is still on.
    changes.touch(o.transform());
    changes.setMuted(false);
    const auto list = taken();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].origin, &o.transform());
}

TEST_F(TransformChangesTest, ADestroyedTransformLeavesTheList) {
    GameObject& doomed = GameObject::create("doomed");
    GameObject& kept = GameObject::create("kept");
    changes.watch(doomed.transform());
    changes.watch(kept.transform());
    doomed.transform().setPosition({1, 0, 0});
    kept.transform().setPosition({2, 0, 0});
    // Both transforms are already listed at this point. The frame carries out the destruction,
    // which must remove the entry before anyone takes a dangling origin.
    Object::destroy(doomed);
    engine.runFrame(0.02f);
    EXPECT_EQ(changes.size(), 1u);
    const auto list = taken();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].origin, &kept.transform());
}

TEST(TransformChangesLifetimeTest, AListGoneFirstLeavesItsTransformsSafe) {
    Engine engine;
    GameObject& parent = GameObject::create("parent");
    GameObject& o = GameObject::create("o", parent);
    {
        TransformChanges shortLived{TransformChanges::Navigation};
        shortLived.watch(o.transform());
        o.transform().setPosition({1, 0, 0});
    }
    parent.transform().setPosition({2, 0, 0}); // must not reach the list that is gone
    // Uses the same channel as the list that is gone. A count left on parent by the earlier watch
    // would make the next move show up here.
    TransformChanges next{TransformChanges::Navigation};
    parent.transform().setPosition({3, 0, 0});
    EXPECT_TRUE(next.empty()); // no counts were left behind
    // The child was placed at x 1 while its parent stood at 0, so its local x is 1; with the
    // parent at 3 it ends at 4.
    EXPECT_FLOAT_EQ(o.transform().position().x, 4.0f);
}

} // namespace
} // namespace kx
