#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kx {

// Number text in the fixed "en-US" culture, independent of the process or C locale.
struct Numbers {
    // Round-trip text of a float: the shortest digits that read back to the same float. With the value
    // written d.ddd x 10^e over n digits, the text is fixed while -5 < e < max(n, 9), else exponent form
    // ("1E-05", "3.4028235E+38"). "NaN", "Infinity", "-Infinity"; negative zero is "-0".
    static std::string formatFloatR(float v);
    static std::string formatDoubleR(double v); // the same rule with max(n, 17)
    static std::string formatInt(int64_t v);
    // Fixed number of decimals, halves rounded away from zero on the exact value ("{0:0.00}" is decimals 2).
    static std::string formatFixed(double v, int decimals);
    // Zero-padded to at least the given digit count ("D2").
    static std::string formatIntPadded(int64_t v, int digits);

    // Leading and trailing white space and a sign allowed; 32-bit range; nullopt otherwise.
    static std::optional<int32_t> tryParseInt(std::string_view text);
    static std::optional<int64_t> tryParseInt64(std::string_view text);
    // White space, sign, decimal point, exponent of either case, "NaN", "Infinity", "-Infinity"
    // (any case); values beyond the float range read as infinity.
    static std::optional<float> tryParseFloat(std::string_view text);
    static std::optional<double> tryParseDouble(std::string_view text);
};

} // namespace kx
