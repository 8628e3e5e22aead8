/*
 * Checks the origin a building prefab works out from its object records, and that a prefab comes
 * back from the record stream unchanged. Both tests build their records with at() and compare
 * origins exactly, without a tolerance.
 */
#include "sandbox/BuildingPrefab.h"
#include "platform/serialization/RecordStream.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace kx {
namespace {

// Only the position varies, so the cases differ in nothing else that could affect the origin.
std::shared_ptr<Map::ObjectRecord> at(float x, float y, float z) {
    return std::make_shared<Map::ObjectRecord>(1, 1.0f, x, y, z, 0.0f, 0.0f, 0.0f, 1.0f);
}

// The middle is taken between the extremes, not as an average: x values 0, 10 and 4 give 5, z
// values 0, -6 and 2 give -2, and the lowest y is 1. With no records, x and z are 0 and y is
// 1000000.
TEST(BuildingPrefabTest, OriginIsTheMiddleAcrossXAndZAtTheLowestY) {
    const struct {
        std::vector<std::shared_ptr<Map::ObjectRecord>> records;
        Vector3 origin;
    } cases[] = {
        {{at(2.0f, 3.0f, -4.0f)}, {2.0f, 3.0f, -4.0f}},
        {{at(0.0f, 5.0f, 0.0f), at(10.0f, 1.0f, -6.0f), at(4.0f, 2.0f, 2.0f)}, {5.0f, 1.0f, -2.0f}},
        {{at(-8.0f, -2.0f, 3.0f), at(-2.0f, 4.0f, 3.0f)}, {-5.0f, -2.0f, 3.0f}},
        {{}, {0.0f, 1000000.0f, 0.0f}},
    };
    for (const auto& c : cases) {
        const BuildingPrefab prefab("tower", c.records);
        const Vector3 origin = prefab.getOrigin();
        EXPECT_TRUE(origin.exactlyEquals(c.origin)) << origin.x << ", " << origin.y << ", " << origin.z;
    }
}

TEST(BuildingPrefabTest, RoundTripKeepsBytesAndTheSavedOrigin) {
    auto block = at(1.0f, 0.5f, 2.0f);
    // Mass and the dynamic flag are set on the first record only and read back at index 0, which
    // also relies on the records keeping their order.
    block->setMass(5);
    block->setDynamic(true);
    const auto prefab = std::make_shared<BuildingPrefab>(
        "gate", std::vector<std::shared_ptr<Map::ObjectRecord>>{block, at(3.0f, 0.0f, 2.0f)});
    const auto bytes = RecordStream::write(prefab);
    ASSERT_TRUE(bytes.ok()) << bytes.error();
    auto back = RecordStream::read<BuildingPrefab>(bytes.value());
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(RecordStream::write(back.value()).value(), bytes.value());
    EXPECT_EQ(back.value()->getName(), "gate");
    EXPECT_TRUE(back.value()->getOrigin().exactlyEquals({2.0f, 0.0f, 2.0f}));
    ASSERT_EQ(back.value()->getObjectRecords().size(), 2u);
    EXPECT_EQ(back.value()->getObjectRecords()[0]->getMass(), 5);
    EXPECT_TRUE(back.value()->getObjectRecords()[0]->dynamic());
}

} // namespace
} // namespace kx
