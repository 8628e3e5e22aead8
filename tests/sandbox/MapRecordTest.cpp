/*
 * Checks a map's settings and the records of the units and blocks placed on it, both in memory and
 * through a write and read of the byte stream. Settings live in Props as text under integer keys,
 * in the order they were set, and typed getters read them. The stream tests share furnishedMap,
 * which holds one record of each placed kind.
 */
#include "platform/serialization/RecordStream.h"
#include "sandbox/Map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace kx {
namespace {

// Lists the keys in stored order without sorting, so that a test can pin the order itself.
std::vector<int32_t> keysOf(const Props& props) {
    std::vector<int32_t> keys;
    for (const auto& [key, text] : props)
        keys.push_back(key);
    return keys;
}

// Looks for the text as an unbroken run of bytes, wherever it stands in the stream.
bool contains(const std::vector<uint8_t>& bytes, const std::string& text) {
    return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

// Blocks get their settings in the order the block menu writes them.
std::shared_ptr<Map::ObjectRecord> block() {
    auto b = std::make_shared<Map::ObjectRecord>(4, 2.0f, 1.0f, 0.5f, -3.0f, 0.0f, 0.0f, 0.0f, 1.0f);
    // This order gives the keys 2, 3, 0, 1, which the round trip must bring back unsorted.
    b->setDynamic(true);
    b->setDestructable(false);
    b->setMass(20);
    b->setHealth(150.5f);
    return b;
}

std::shared_ptr<Map> furnishedMap() {
    auto map = std::make_shared<Map>("arena");
    map->setCamInitPos(1.0f, 2.0f, 3.0f);
    map->setTimeLimit(120);
    map->enableFriendlyFire();

    auto unit = std::make_shared<Map::UnitRecord>(7, 5.0f, 0.0f, 5.0f, 0.0f, 1.0f, 0.0f, 0.0f);
    unit->setTeam(1);
    unit->setDamageMultiplier(1.5f);
    unit->setReactionTime(0.1f);
    map->setUnitRecords({unit});
    map->setObjectRecords({block()});

    auto robot = std::make_shared<CustomKranixRecord>();
    robot->setPrefabIndex(3);
    robot->setInitHealth(80.0f);
    // Added without any set-up, so the ten states found after reading are the function's defaults.
    robot->aiFunctions.push_back(std::make_shared<CustomKranixAIFunction>());
    // Placed at the origin, while the record around it gets -4, 1, 2, so the round trip shows that
    // getPosition reads the outer one.
    auto robotUnit = std::make_shared<Map::UnitRecord>(0, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
    robotUnit->setTeam(2);
    map->setCustomUnitRecords({std::make_shared<Map::CustomUnitRecord>(robot, robotUnit, -4.0f, 1.0f, 2.0f,
                                                                       0.0f, 0.0f, 0.0f, 1.0f)});
    return map;
}

TEST(MapRecordTest, NewMapHoldsTheDefaultSettingsInKeyOrder) {
    const Map map("new");
    EXPECT_EQ(keysOf(map.props), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(map.getDescription(), "");
    EXPECT_EQ(map.getTerrain(), 1);
    EXPECT_EQ(map.getLighting(), 0);
    EXPECT_EQ(map.getVictoryCondition(), 0);
    EXPECT_EQ(map.getTimeLimit(), 60);
    EXPECT_EQ(map.getPlayerTeam(), 0);
    // Read as stored, which is text and not a number or a flag.
    EXPECT_EQ(*map.props.find(6), "0");
    EXPECT_EQ(*map.props.find(7), "1");
    EXPECT_TRUE(map.healthBarsEnabled());
    EXPECT_FALSE(map.canSeeThroughWalls());
    EXPECT_FALSE(map.friendlyFire());
}

TEST(MapRecordTest, MapsWithoutTheNewerKeysReadAsNo) {
    Map map;
    // Stands for a map whose props lack keys 8 and 9: a missing key must read as false and not
    // fail.
    map.props.remove(8);
    map.props.remove(9);
    EXPECT_FALSE(map.canSeeThroughWalls());
    EXPECT_FALSE(map.friendlyFire());
    map.enableSeeThroughWalls();
    EXPECT_TRUE(map.canSeeThroughWalls());
    // With 8 and 9 gone the list ended at 7, so switching the setting on appends key 8 at the end.
    EXPECT_EQ(map.props.entries().back().first, 8);
}

TEST(MapRecordTest, RoundTripKeepsBytesAndBlockKeyOrder) {
    const auto bytes = RecordStream::write(furnishedMap());
    ASSERT_TRUE(bytes.ok()) << bytes.error();
    auto back = RecordStream::read<Map>(bytes.value());
    ASSERT_TRUE(back.ok()) << back.error();
    // Writing the map again must give identical bytes, which also covers fields that have no check
    // of their own below.
    EXPECT_EQ(RecordStream::write(back.value()).value(), bytes.value());

    const Map& map = *back.value();
    EXPECT_EQ(map.getMapName(), "arena");
    EXPECT_EQ(map.getTimeLimit(), 120);
    EXPECT_TRUE(map.friendlyFire());
    ASSERT_EQ(map.getObjectRecords().size(), 1u);
    const auto& b = *map.getObjectRecords()[0];
    EXPECT_EQ(keysOf(b.props), (std::vector<int32_t>{2, 3, 0, 1}));
    EXPECT_TRUE(b.dynamic());
    EXPECT_FALSE(b.destructable());
    EXPECT_EQ(b.getHealth(), 150.5f);
    ASSERT_EQ(map.getUnitRecords().size(), 1u);
    // Compared exactly on purpose: 0.1 has no exact binary form, so this demands the very same
    // float after reading.
    EXPECT_EQ(map.getUnitRecords()[0]->getReactionTime(), 0.1f);
    ASSERT_EQ(map.getCustomUnitRecords().size(), 1u);
    const auto& placed = *map.getCustomUnitRecords()[0];
    ASSERT_TRUE(placed.getCustomKranixRecord());
    EXPECT_EQ(placed.getCustomKranixRecord()->getInitHealth(), 80.0f);
    EXPECT_EQ(placed.getCustomKranixRecord()->aiFunctions.at(0)->states.size(), 10u);
    EXPECT_EQ(placed.getUnitRecord()->getTeam(), 2);
    EXPECT_TRUE(placed.getPosition().exactlyEquals({-4.0f, 1.0f, 2.0f}));
}

TEST(MapRecordTest, NestedRecordsCarryTheirOuterClassName) {
    const auto bytes = RecordStream::write(furnishedMap()).value();
    // A nested record is named by its outer class, a plus sign and its own name, while a top-level
    // class stands alone. "Map+UnitRecord" is not part of "Map+CustomUnitRecord", so one name
    // cannot pass for the other.
    for (const char* name :
         {"Map+UnitRecord", "Map+CustomUnitRecord", "Map+ObjectRecord", "CustomKranixRecord"})
        EXPECT_TRUE(contains(bytes, name)) << name;
}

} // namespace
} // namespace kx
