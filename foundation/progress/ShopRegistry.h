#pragma once

#include "platform/serialization/OrderedMap.h"
#include "platform/serialization/RecordClass.h"

#include <cstdint>
#include <string>

namespace kx {

// What the player has earned across runs: the gold balance and named flags and counters (won
// maps, completed campaigns, paid rewards, the daily advert count). This is the progress file.
class ShopRegistry {
public:
    int32_t goldAmount = 0;
    OrderedMap<std::string, int32_t> keyValues;

    static const RecordClass<ShopRegistry>& recordClass();

    bool HasKey(const std::string& key) const { return keyValues.contains(key); }
    // 0, with a logged error, for a key never set: callers ask HasKey first.
    int32_t GetInt(const std::string& key) const;
    void SetInt(const std::string& key, int32_t value) { keyValues.set(key, value); }

    int32_t getGoldAmount() const { return goldAmount; }
    void overrideGoldAmount(int32_t amount) { goldAmount = amount; }
    void addGoldAmount(int32_t amount) { goldAmount += amount; }
};

} // namespace kx
