#include "platform/serialization/NetTypes.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

TEST(NetTypes, GrowthMatchesAddingOneAtATime) {
    const std::pair<int32_t, int32_t> buckets[] = {{0, 0},   {1, 3},   {3, 3},   {4, 7},   {7, 7},   {8, 17},
                                                   {17, 17}, {18, 37}, {37, 37}, {38, 89}, {90, 197}};
    for (auto [count, size] : buckets)
        EXPECT_EQ(NetTypes::hashSize(count), size) << count;
    const std::pair<int32_t, int32_t> capacities[] = {{0, 0}, {1, 4}, {4, 4}, {5, 8}, {17, 32}};
    for (auto [count, capacity] : capacities)
        EXPECT_EQ(NetTypes::listCapacity(count), capacity) << count;
    // Past the table: odd primes, skipping those one above a multiple of 101.
    EXPECT_EQ(NetTypes::hashPrime(7199370), 7199371);
}

} // namespace
} // namespace kx
