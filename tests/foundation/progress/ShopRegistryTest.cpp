/*
 * Checks that a store of gold and integer keys comes back unchanged from RecordStream. Most tests
 * build a store in memory, write it to bytes or to a file, read it back and compare the gold or
 * keyValues with the original. The last one also edits the parsed node graph between writing and
 * reading, to make a stream that the typed read must refuse.
 */
#include "foundation/progress/ShopRegistry.h"
#include "platform/base/Log.h"
#include "platform/serialization/RecordStream.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kx {
namespace {

std::shared_ptr<ShopRegistry> store(int32_t gold, const std::vector<std::pair<std::string, int32_t>>& keys) {
    auto s = std::make_shared<ShopRegistry>();
    s->overrideGoldAmount(gold);
    for (const auto& [key, value] : keys)
        s->SetInt(key, value);
    return s;
}

TEST(ShopRegistryTest, SetIntReplacesAndMissingKeysReadAsZero) {
    ShopRegistry s;
    s.SetInt("map3won", 1);
    s.SetInt("map3won", 2);
    EXPECT_EQ(s.keyValues.size(), 1u);
    EXPECT_EQ(s.GetInt("map3won"), 2);
    EXPECT_TRUE(s.HasKey("map3won"));
    EXPECT_FALSE(s.HasKey("map4won"));

    // Capturing starts after the HasKey calls, so the one Error line belongs to the GetInt below.
    LogCapture log;
    EXPECT_EQ(s.GetInt("map4won"), 0);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].first, LogLevel::Error);
    // Reading a missing key must not insert it with the value 0.
    EXPECT_FALSE(s.HasKey("map4won"));
}

TEST(ShopRegistryTest, AShorterStoreReplacesTheFileWhole) {
    // The process id keeps test processes running at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("kx-shop-" + std::to_string(::getpid()));
    const std::string path = (dir / "progress").string();
    ASSERT_TRUE(RecordStream::writeFile(path, store(900, {{"a", 1}, {"b", 2}, {"campaign1", 3}})).ok());
    const auto shorter = store(40, {{"adsToday", 5}});
    ASSERT_TRUE(RecordStream::writeFile(path, shorter).ok());

    auto back = RecordStream::readFile<ShopRegistry>(path);
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(back.value()->getGoldAmount(), 40);
    EXPECT_EQ(back.value()->keyValues, shorter->keyValues);
    // The size is checked apart from the contents: a tail left over from the longer first file
    // would not show in the read, which ignores bytes after the stream end.
    EXPECT_EQ(std::filesystem::file_size(path), RecordStream::write(shorter).value().size());
    std::filesystem::remove_all(dir);
}

TEST(ShopRegistryTest, BytesAfterTheStreamEndAreIgnored) {
    const auto original = store(123, {{"x", -7}, {"y", 8}});
    auto bytes = RecordStream::write(original).value();
    bytes.insert(bytes.end(), {0xde, 0xad, 0xbe, 0xef, 0x00, 0x0b});
    auto back = RecordStream::read<ShopRegistry>(bytes);
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(back.value()->getGoldAmount(), 123);
    EXPECT_EQ(back.value()->keyValues, original->keyValues);
}

// Progress files grow a key for every won map and paid reward: a big one reads back whole and in
// order, and a key repeated anywhere in the stream is refused as the base library refuses it.
TEST(ShopRegistryTest, ABigStoreReadsInOrderAndARepeatedKeyIsRefused) {
    constexpr int keys = 50000;
    auto big = std::make_shared<ShopRegistry>();
    // 7919 and 50000 share no factor, so the product modulo 50000 hits each number once: 50000
    // different keys in scrambled order. With i = 1 the key is "map7919won" and its value 1, which
    // is looked up below.
    for (int i = 0; i < keys; ++i)
        big->SetInt("map" + std::to_string((i * 7919) % keys) + "won", i);
    const auto bytes = RecordStream::write(big).value();
    auto back = RecordStream::read<ShopRegistry>(bytes);
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(back.value()->keyValues, big->keyValues);
    EXPECT_EQ(back.value()->GetInt("map7919won"), 1);
    EXPECT_EQ(RecordStream::write(back.value()).value(), bytes);

    // Index 1 repeats the key right beside the first pair, index 49999 at the far end, so
    // comparing neighbours alone would not pass.
    for (const size_t repeatAt : {size_t{1}, size_t{keys - 1}}) {
        // Parsed afresh in each round, because the edit below changes the graph.
        auto graph = std::move(NrbfReader::read(bytes).value());
        NrbfNode* pairs = nullptr;
        for (size_t i = 0; i < graph.nodeCount() && pairs == nullptr; ++i)
            if (graph.node(i).kind == NrbfNode::Kind::Array && graph.node(i).values.size() == keys)
                pairs = &graph.node(i);
        ASSERT_NE(pairs, nullptr);
        // The pair's key takes the string of the first pair's key.
        pairs->values[repeatAt].node->values[0] = pairs->values[0].node->values[0];
        auto repeated = RecordStream::read<ShopRegistry>(NrbfWriter::write(graph).value());
        ASSERT_FALSE(repeated.ok()) << repeatAt;
        EXPECT_NE(repeated.error().find("ShopRegistry.keyValues: dictionary key repeated"), std::string::npos)
            << repeated.error();
    }
}

} // namespace
} // namespace kx
