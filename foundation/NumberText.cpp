#include "foundation/NumberText.h"

#include <charconv>
#include <cmath>

namespace kx {
namespace {

std::string_view trim(std::string_view text) {
    const auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!text.empty() && space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && space(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace

std::string NumberText::formatFloat(float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, result.ptr);
    if (const auto e = text.find('e'); e != std::string::npos)
        text[e] = 'E';
    return text;
}

std::optional<float> NumberText::parseFloat(std::string_view text) {
    text = trim(text);
    std::string digits;
    digits.reserve(text.size());
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Group separators may only stand among the integer digits.
    bool inInteger = true;
    for (const char c : text) {
        if (c == ',' && inInteger && !digits.empty())
            continue;
        if (c == '.' || c == 'e' || c == 'E')
            inInteger = false;
        digits.push_back(c);
    }
    if (digits.empty() || digits.front() == '+' || digits.front() == '-')
        return std::nullopt;
    float value = 0.0f;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // Overflow goes to infinity and underflow to zero, as the culture's parser does.
        const bool tiny = digits.find_first_of("123456789") == std::string::npos ||
                          digits.find("E-") != std::string::npos || digits.find("e-") != std::string::npos;
        value = tiny ? 0.0f : INFINITY;
    } else if (result.ec != std::errc() || result.ptr != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

std::string NumberText::formatInt(int32_t value) {
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::optional<int32_t> NumberText::parseInt(std::string_view text) {
    text = trim(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    int32_t value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace kx
