/*
 * Checks the registry that holds gold and named ints, first in memory and then through its
 * serialized form. The file and byte tests write a registry, read it back and compare gold and
 * keys with what went in.
 */
#include "foundation/ShopRegistry.h"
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

    // Capturing starts here so that only the next lookup is counted. Reading a missing key gives
    // zero, logs one error and must not add the key.
    LogCapture log;
    EXPECT_EQ(s.GetInt("map4won"), 0);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].first, LogLevel::Error);
    EXPECT_FALSE(s.HasKey("map4won"));
}

TEST(ShopRegistryTest, AShorterStoreReplacesTheFileWhole) {
    const auto dir = std::filesystem::temp_directory_path() / ("kx-shop-" + std::to_string(::getpid()));
    const std::string path = (dir / "progress").string();
    // The first store is the longer one on purpose. If the second write did not cut the file down,
    // the old tail would stay behind, and because the reader ignores bytes after the stream's end,
    // only the file size check below would notice.
    ASSERT_TRUE(RecordStream::writeFile(path, store(900, {{"a", 1}, {"b", 2}, {"campaign1", 3}})).ok());
    const auto shorter = store(40, {{"adsToday", 5}});
    ASSERT_TRUE(RecordStream::writeFile(path, shorter).ok());

    auto back = RecordStream::readFile<ShopRegistry>(path);
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(back.value()->getGoldAmount(), 40);
    EXPECT_EQ(back.value()->keyValues, shorter->keyValues);
    EXPECT_EQ(std::filesystem::file_size(path), RecordStream::write(shorter).value().size());
    std::filesystem::remove_all(dir);
}

TEST(ShopRegistryTest, BytesAfterTheStreamEndAreIgnored) {
    const auto original = store(123, {{"x", -7}, {"y", 8}});
    auto bytes = RecordStream::write(original).value();
    // The extra bytes stand in for leftovers behind a complete stream; the read must succeed and
    // give the same contents as without them.
    bytes.insert(bytes.end(), {0xde, 0xad, 0xbe, 0xef, 0x00, 0x0b});
    auto back = RecordStream::read<ShopRegistry>(bytes);
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(back.value()->getGoldAmount(), 123);
    EXPECT_EQ(back.value()->keyValues, original->keyValues);
}

} // namespace
} // namespace kx
