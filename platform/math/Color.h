/*
 * A plain colour value with named constants and per-channel arithmetic, usable in constant
 * expressions. Sums and products are not clamped, so channels can leave the nominal range.
 */
#pragma once

namespace kx {

// Linear RGBA, each channel nominally in [0, 1].
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color grey() { return {0.5f, 0.5f, 0.5f, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }

    constexpr bool operator==(const Color&) const = default;
    // Alpha is scaled along with the colour: opaque white times 0.5 is half transparent too.
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    static constexpr Color lerp(const Color& x, const Color& y, float t) {
        // Limits t so the blend never extrapolates: t = 1.5 gives y. NaN passes both tests and
        // reaches the channels.
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
};

} // namespace kx
