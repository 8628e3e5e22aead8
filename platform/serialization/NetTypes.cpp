/*
 * Works out type names and collection sizes as the .NET base library would have them. hashSize
 * replays the growth of a dictionary by stepping through hashPrime, which scans an ascending prime
 * table first and falls back to isPrime on odd numbers beyond it. The functions keep no state
 * between calls.
 */
#include "platform/serialization/NetTypes.h"

#include <fmt/format.h>

#include <array>

namespace kx {
namespace {

constexpr std::array<int32_t, 72> primes = {
    3,       7,       11,      17,      23,      29,     37,      47,      59,      71,      89,
    107,     131,     163,     197,     239,     293,    353,     431,     521,     631,     761,
    919,     1103,    1327,    1597,    1931,    2333,   2801,    3371,    4049,    4861,    5839,
    7013,    8419,    10103,   12143,   14591,   17519,  21023,   25229,   30293,   36353,   43627,
    52361,   62851,   75431,   90523,   108631,  130363, 156437,  187751,  225307,  270371,  324449,
    389357,  467237,  560689,  672827,  807403,  968897, 1162687, 1395263, 1674319, 2009191, 2411033,
    2893249, 3471899, 4166287, 4999559, 5999471, 7199369};

bool isPrime(int32_t n) {
    if ((n & 1) == 0)
        return n == 2;
    // d is 64-bit because d * d passes INT32_MAX once d reaches 46341.
    for (int64_t d = 3; d * d <= n; d += 2)
        if (n % d == 0)
            return false;
    return true;
}

} // namespace

std::string NetTypes::qualified(std::string_view name, std::string_view library) {
    return fmt::format("{}, {}", name, library);
}

int32_t NetTypes::listCapacity(int32_t count) {
    if (count <= 0)
        return 0;
    int64_t capacity = 4;
    while (capacity < count)
        capacity *= 2;
    // 5 items give 8. Above 2^30 items the doubling reaches 2^31, which int32_t cannot hold, so
    // the count itself is returned.
    return capacity > INT32_MAX ? count : static_cast<int32_t>(capacity);
}

int32_t NetTypes::hashPrime(int32_t min) {
    for (int32_t p : primes)
        if (p >= min)
            return p;
    // Past the table the base library searches odd numbers, skipping those that hash badly.
    for (int32_t n = min | 1; n < INT32_MAX; n += 2)
        if (isPrime(n) && (n - 1) % 101 != 0)
            return n;
    return min;
}

int32_t NetTypes::hashSize(int32_t count) {
    if (count <= 0)
        return 0;
    int32_t size = hashPrime(0);
    // For 4 entries the size starts at 3, is full at added = 3 and becomes hashPrime(6) = 7.
    for (int32_t added = 1; added < count; ++added)
        if (added == size) // full: grows to the prime after twice the count
            size = hashPrime(2 * added);
    return size;
}

} // namespace kx
