#include "platform/core/TransformChanges.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace kx {
namespace {

class TransformChangesTest : public ::testing::Test {
protected:
    Engine engine;
    TransformChanges changes{TransformChanges::Physics};

    std::vector<const Transform*> taken() {
        const auto& list = changes.take();
        return {list.begin(), list.end()};
    }
    static bool holds(const std::vector<const Transform*>& list, const Transform& t) {
        return std::count(list.begin(), list.end(), &t) == 1;
    }
};

TEST_F(TransformChangesTest, AMovedAncestorListsEveryWatchedTransformBelowItOnce) {
    GameObject& root = GameObject::create("root");
    GameObject& middle = GameObject::create("middle", root);
    GameObject& leaf = GameObject::create("leaf", middle);
    GameObject& still = GameObject::create("still");
    changes.watch(leaf.transform());
    changes.watch(still.transform());
    changes.watch(middle.transform());
    EXPECT_TRUE(changes.empty());

    // Moved, turned and moved again before anyone looks: each watched transform below once.
    root.transform().setPosition({1, 0, 0});
    root.transform().setRotation(Quaternion::euler({0, 90, 0}));
    leaf.transform().setLocalPosition({0, 2, 0});
    root.transform().setPosition({0, 0, 0});
    const auto list = taken();
    EXPECT_EQ(list.size(), 2u);
    EXPECT_TRUE(holds(list, middle.transform()));
    EXPECT_TRUE(holds(list, leaf.transform()));
    EXPECT_TRUE(changes.empty());

    // Taken transforms are clean again: the next change reaches them.
    root.transform().setLocalScale({2, 2, 2});
    EXPECT_EQ(taken().size(), 2u);
    EXPECT_TRUE(taken().empty());
}

TEST_F(TransformChangesTest, WatchingIsCountedAndReparentingCounts) {
    GameObject& a = GameObject::create("a");
    GameObject& b = GameObject::create("b");
    changes.watch(a.transform());
    changes.watch(a.transform());
    changes.unwatch(a.transform());
    b.transform().setPosition({0, 5, 0});
    a.transform().setParent(&b.transform(), false);
    EXPECT_TRUE(holds(taken(), a.transform()));

    changes.unwatch(a.transform());
    EXPECT_FALSE(changes.watches(a.transform()));
    a.transform().setLocalPosition({1, 1, 1});
    EXPECT_TRUE(taken().empty());
}

TEST_F(TransformChangesTest, ADestroyedTransformLeavesTheList) {
    GameObject& doomed = GameObject::create("doomed");
    GameObject& kept = GameObject::create("kept");
    changes.watch(doomed.transform());
    changes.watch(kept.transform());
    doomed.transform().setPosition({1, 0, 0});
    kept.transform().setPosition({2, 0, 0});
    Object::destroy(doomed);
    engine.runFrame(0.02f);
    EXPECT_EQ(changes.size(), 1u);
    const auto list = taken();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0], &kept.transform());
}

TEST_F(TransformChangesTest, AListGoneFirstLeavesItsTransformsUnwatchedSafely) {
    GameObject& o = GameObject::create("o");
    {
        TransformChanges shortLived{TransformChanges::Navigation};
        shortLived.watch(o.transform());
        o.transform().setPosition({1, 0, 0});
    }
    o.transform().setPosition({2, 0, 0}); // must not reach the list that is gone
    EXPECT_FLOAT_EQ(o.transform().position().x, 2.0f);
}

} // namespace
} // namespace kx
