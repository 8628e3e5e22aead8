/*
 * Scalar helpers for clamping, blending, stepping, wrapping and rounding. The angle functions work
 * in degrees and build on repeat, which deltaAngle uses to find the short way round. The integer
 * conversions round as floats first, then share one range-checked cast.
 */
#include "platform/math/Mathf.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace kx {

namespace {

// Float to int the way x86 conversions do it: NaN and out-of-range values give INT_MIN.
int toInt(float v) {
    // The upper test is strict because 2^31 is a float but INT_MAX is not. Negating the whole
    // condition also catches NaN, which fails both comparisons.
    if (!(v >= -2147483648.0f && v < 2147483648.0f)) {
        return INT_MIN;
    }
    return static_cast<int>(v);
}

} // namespace

float Mathf::clamp(float v, float lo, float hi) {
    if (v < lo) {
        return lo;
    }
    if (v > hi) {
        return hi;
    }
    return v;
}

int Mathf::clamp(int v, int lo, int hi) {
    if (v < lo) {
        return lo;
    }
    if (v > hi) {
        return hi;
    }
    return v;
}

float Mathf::clamp01(float v) {
    return clamp(v, 0.0f, 1.0f);
}

float Mathf::lerp(float a, float b, float t) {
    return a + (b - a) * clamp01(t);
}

float Mathf::lerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}

float Mathf::inverseLerp(float a, float b, float v) {
    if (a == b) {
        return 0.0f;
    }
    return clamp01((v - a) / (b - a));
}

float Mathf::lerpAngle(float a, float b, float t) {
    // The result is not wrapped: halfway from 350 to 10 is 360, not 0.
    return a + deltaAngle(a, b) * clamp01(t);
}

float Mathf::moveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) {
        return target;
    }
    return current + sign(target - current) * maxDelta;
}

float Mathf::moveTowardsAngle(float current, float target, float maxDelta) {
    const float delta = deltaAngle(current, target);
    // Within reach, the caller's own target is returned, not the equivalent angle current + delta.
    if (-maxDelta < delta && delta < maxDelta) {
        return target;
    }
    return moveTowards(current, current + delta, maxDelta);
}

float Mathf::deltaAngle(float current, float target) {
    // From 350 to 10: repeat(-340, 360) is 20. From 10 to 350 it is 340, which becomes -20.
    float delta = repeat(target - current, 360.0f);
    if (delta > 180.0f) {
        delta -= 360.0f;
    }
    return delta;
}

float Mathf::repeat(float t, float length) {
    // Rounding can land on length itself, as for a tiny negative t, so the range is closed at both
    // ends.
    return clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float Mathf::pingPong(float t, float length) {
    t = repeat(t, length * 2.0f);
    // With length 3, t = 4 gives 3 - |4 - 3| = 2, on the way back down.
    return length - std::fabs(t - length);
}

float Mathf::smoothStep(float from, float to, float t) {
    t = clamp01(t);
    t = t * t * (3.0f - 2.0f * t);
    return to * t + from * (1.0f - t);
}

float Mathf::sign(float v) {
    return v >= 0.0f ? 1.0f : -1.0f;
}

bool Mathf::approximately(float a, float b) {
    // Near zero the relative term vanishes; the fixed floor keeps 0 equal to 0 under the strict
    // comparison.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}

float Mathf::round(float v) {
    // v - floor(v) is exact for floats, so the halfway test is exact too.
    const float lower = std::floor(v);
    const float frac = v - lower;
    if (frac < 0.5f) {
        return lower;
    }
    if (frac > 0.5f) {
        return lower + 1.0f;
    }
    // Exact half: -2.5 has lower = -3, which is odd, so the result is -2.
    return std::fmod(lower, 2.0f) == 0.0f ? lower : lower + 1.0f;
}

int Mathf::roundToInt(float v) {
    return toInt(round(v));
}

int Mathf::floorToInt(float v) {
    return toInt(std::floor(v));
}

int Mathf::ceilToInt(float v) {
    return toInt(std::ceil(v));
}

} // namespace kx
