#pragma once

#include <cstdint>

namespace kx {

// Seedable uniform generator (xoshiro128**). One process-wide instance serves game code; tests seed it.
class Random {
public:
    explicit Random(uint32_t seed = 0x2545F491u);

    void seed(uint32_t seed);
    uint32_t nextU32();
    // [0, 1]
    float value();
    // Between min and max; callers must not rely on either end. Swapped ends are allowed.
    float range(float min, float max);
    // [min, max): max excluded; returns min when max <= min.
    int range(int min, int max);

    static Random& global();

private:
    uint32_t s_[4];
};

} // namespace kx
