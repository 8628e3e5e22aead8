/*
 * Runs OrderedMap beside a simple vector-based model and requires the same return values, order
 * and contents. Random but repeatable steps drive both through growth and shrinking, and after a
 * phase the two are compared in full. A second test checks that a copied or cleared map does not
 * go on using lookup data from its earlier state.
 */
#include "platform/serialization/OrderedMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kx {
namespace {

// The plain model of an insertion-ordered map: a vector searched from the front.
class Model {
public:
    // Overwriting keeps the entry where it stands; only a new key goes to the back. OrderedMap has
    // to match this, since the comparison includes order.
    void set(int32_t key, const std::string& value) {
        if (auto* e = find(key))
            e->second = value;
        else
            entries_.emplace_back(key, value);
    }
    bool remove(int32_t key) {
        const auto it =
            std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.first == key; });
        if (it == entries_.end())
            return false;
        // Erasing closes the gap, so the remaining entries keep their relative order.
        entries_.erase(it);
        return true;
    }
    // The pointer lasts only until the next set or remove, which can move the vector's elements.
    std::pair<int32_t, std::string>* find(int32_t key) {
        const auto it =
            std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.first == key; });
        return it == entries_.end() ? nullptr : &*it;
    }
    const std::vector<std::pair<int32_t, std::string>>& entries() const { return entries_; }

private:
    std::vector<std::pair<int32_t, std::string>> entries_;
};

// Sets, adds and removes in a mix that grows the table past the size where it starts indexing,
// shrinks it below again and grows it back; every key is looked up after each step of a phase.
TEST(OrderedMap, AgreesWithAPlainOrderedListThroughGrowthAndRemoval) {
    OrderedMap<int32_t, std::string> map;
    Model model;
    // A fixed seed makes a failure repeat exactly. The generator wraps at 32 bits, and the low
    // eight bits are dropped because they repeat in short cycles. The first step gives 87628868,
    // so the first key is 342300 % 30 = 0.
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t bound) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int32_t>((seed >> 8) % bound);
    };
    const struct {
        int steps;
        uint32_t keys;
        int removeOneIn; // 0: never
    } phases[] = {
        {.steps = 40, .keys = 30, .removeOneIn = 0},     {.steps = 400, .keys = 60, .removeOneIn = 2},
        {.steps = 3000, .keys = 2000, .removeOneIn = 5}, {.steps = 3000, .keys = 2000, .removeOneIn = 1},
        {.steps = 200, .keys = 40, .removeOneIn = 3},
    };
    for (const auto& phase : phases) {
        for (int i = 0; i < phase.steps; ++i) {
            const int32_t key = next(phase.keys);
            // With removeOneIn = n, one step in about n + 1 removes, so the phase with 1 removes
            // on half of its steps. At 0 the test stops before drawing a number. The steps left
            // over are split evenly between add and set.
            if (phase.removeOneIn > 0 && next(static_cast<uint32_t>(phase.removeOneIn) + 1) == 0) {
                ASSERT_EQ(map.remove(key), model.remove(key)) << key;
            } else if (next(2) == 0) {
                // Looked up before the model changes. add() must refuse a key that is present and
                // keep its old value, so the model is updated only for a fresh one.
                const bool fresh = model.find(key) == nullptr;
                ASSERT_EQ(map.add(key, std::to_string(i)), fresh) << key;
                if (fresh)
                    model.set(key, std::to_string(i));
            } else {
                map.set(key, std::to_string(i));
                model.set(key, std::to_string(i));
            }
        }
        // This full comparison runs once per phase, after its last step; during the steps only the
        // results of remove and add are checked.
        ASSERT_EQ(map.entries(), model.entries());
        // Walks the whole key range of the phase, not just the stored keys, so that removed or
        // never added keys found by mistake are noticed too.
        for (int32_t key = 0; key < static_cast<int32_t>(phase.keys); ++key) {
            const auto* expected = model.find(key);
            const std::string* found = map.find(key);
            ASSERT_EQ(found != nullptr, expected != nullptr) << key;
            if (found != nullptr) {
                EXPECT_EQ(*found, expected->second) << key;
            }
            EXPECT_EQ(map.contains(key), expected != nullptr) << key;
        }
    }
}

TEST(OrderedMap, CopiesAndClearedMapsLookUpOnTheirOwn) {
    OrderedMap<std::string, int32_t> map;
    for (int32_t i = 0; i < 100; ++i)
        map.set("key" + std::to_string(i), i);
    OrderedMap<std::string, int32_t> copy = map;
    // Removing the first entry shifts the position of all the others in the copy. An index shared
    // with the original would now point one place off.
    copy.remove("key0");
    copy.set("key1", -1);
    copy.set("extra", 7);
    EXPECT_EQ(*map.find("key0"), 0);
    EXPECT_EQ(*map.find("key1"), 1);
    EXPECT_FALSE(map.contains("extra"));
    EXPECT_EQ(*copy.find("key99"), 99);
    EXPECT_EQ(copy.entries().front().first, "key1");
    EXPECT_EQ(copy.entries().back().first, "extra");
    EXPECT_NE(map, copy);

    map.clear();
    EXPECT_TRUE(map.empty());
    // Lookup data left over from before clear() would still find this key, or make the add below
    // refuse it.
    EXPECT_FALSE(map.contains("key5"));
    EXPECT_TRUE(map.add("key5", 5));
    EXPECT_FALSE(map.add("key5", 6));
    EXPECT_EQ(*map.find("key5"), 5);
}

} // namespace
} // namespace kx
