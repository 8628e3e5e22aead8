#include "platform/base/Random.h"

namespace kx {
namespace {

uint32_t rotl(uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}

// Spreads one seed over the whole state; its outputs are never all zero.
uint32_t splitMix32(uint32_t& x) {
    uint32_t z = (x += 0x9E3779B9u);
    z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
    z = (z ^ (z >> 13)) * 0xC2B2AE35u;
    return z ^ (z >> 16);
}

} // namespace

Random::Random(uint32_t seed) : s_{} {
    this->seed(seed);
}

void Random::seed(uint32_t seed) {
    for (uint32_t& word : s_)
        word = splitMix32(seed);
}

uint32_t Random::nextU32() {
    uint32_t result = rotl(s_[1] * 5, 7) * 9;
    uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 11);
    return result;
}

float Random::value() {
    // 24 bits fill a float's mantissa exactly; the top draw gives exactly 1.
    return static_cast<float>(nextU32() >> 8) * (1.0f / 16777215.0f);
}

float Random::range(float min, float max) {
    return min + (max - min) * value();
}

int Random::range(int min, int max) {
    if (max <= min)
        return min;
    // Lemire's multiply-and-reject: unbiased without a division on most draws.
    uint32_t span = static_cast<uint32_t>(max) - static_cast<uint32_t>(min);
    uint64_t m = uint64_t{nextU32()} * span;
    if (static_cast<uint32_t>(m) < span) {
        uint32_t threshold = (0u - span) % span;
        while (static_cast<uint32_t>(m) < threshold)
            m = uint64_t{nextU32()} * span;
    }
    return static_cast<int>(static_cast<uint32_t>(min) + static_cast<uint32_t>(m >> 32));
}

Random& Random::global() {
    static Random instance;
    return instance;
}

} // namespace kx
