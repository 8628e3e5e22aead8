#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kx {

// The text forms of numbers in record property tables and settings, always in the game's fixed
// "en-us" number culture and never the process locale: floats in round-trip form (a written
// value reads back bit for bit), integers as plain decimal text, flags as "1" and "0".
class NumberText {
public:
    // Shortest text that reads back to the same float: "0.1", "500", "1E-07", "-3E-05".
    static std::string formatFloat(float value);
    // Fixed or exponent form, with surrounding white space, a leading sign and ',' group
    // separators accepted as the culture does ("1,5" reads as 15). Empty when not a number.
    static std::optional<float> parseFloat(std::string_view text);

    static std::string formatInt(int32_t value);
    // A 32-bit signed decimal with optional surrounding white space and leading sign.
    static std::optional<int32_t> parseInt(std::string_view text);

    static std::string formatFlag(bool value) { return value ? "1" : "0"; }
    // Only "1" is on: "true", "" and anything else are off.
    static bool parseFlag(std::string_view text) { return text == "1"; }
};

} // namespace kx
