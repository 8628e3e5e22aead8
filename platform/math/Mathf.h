#pragma once

namespace kx {

struct Mathf {
    static constexpr float PI = 3.14159265358979323846f;
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 180.0f / PI;
    static constexpr float Epsilon = 1.401298e-45f;

    static float clamp(float v, float lo, float hi);
    static int clamp(int v, int lo, int hi);
    static float clamp01(float v);
    static float lerp(float a, float b, float t); // t clamped to [0, 1]
    static float lerpUnclamped(float a, float b, float t);
    static float inverseLerp(float a, float b, float v);
    static float lerpAngle(float a, float b, float t);
    static float moveTowards(float current, float target, float maxDelta);
    static float moveTowardsAngle(float current, float target, float maxDelta);
    // Shortest signed difference target - current in degrees, in (-180, 180].
    static float deltaAngle(float current, float target);
    // t - floor(t / length) * length, clamped to [0, length].
    static float repeat(float t, float length);
    static float pingPong(float t, float length);
    static float smoothStep(float from, float to, float t);
    static float sign(float v); // 1 for v >= 0, else -1
    // |b - a| < max(1e-6 * max(|a|, |b|), Epsilon * 8).
    static bool approximately(float a, float b);
    // Rounds halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
    static float round(float v);
    // The int conversions give INT_MIN for NaN and values outside the int range (as x86 does).
    static int roundToInt(float v);
    static int floorToInt(float v);
    static int ceilToInt(float v);
};

} // namespace kx
