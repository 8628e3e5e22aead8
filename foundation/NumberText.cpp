#include "foundation/NumberText.h"

#include <algorithm>
#include <cctype>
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

// Whether an unsigned number too far out for a float is huge rather than tiny.
bool isHuge(const std::string& digits) {
    double wide = 0.0;
    const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), wide);
    if (r.ec == std::errc())
        return std::fabs(wide) >= 1.0;
    // Beyond a double too: the exponent's sign decides, or without one the integer digits.
    const size_t e = digits.find_first_of("eE");
    if (e != std::string::npos)
        return digits[e + 1] != '-';
    return digits.substr(0, digits.find('.')).find_first_not_of('0') != std::string::npos;
}

} // namespace

std::string NumberText::formatFloat(float value) {
    // Shortest round-trip digits, laid out as the culture's general format does: fixed while the
    // exponent lies between -5 and the digit count (at least 7), else "d.dddE+XX".
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific).ptr;
    const std::string_view text(buffer, static_cast<size_t>(end - buffer));
    const size_t e = text.find('e');
    if (e == std::string_view::npos) // inf, nan: never written by the game
        return std::string(text);
    std::string sign, digits;
    for (const char c : text.substr(0, e)) {
        if (c == '-')
            sign = "-";
        else if (c != '.')
            digits.push_back(c);
    }
    int exponent = 0;
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), end, exponent);
    const int count = static_cast<int>(digits.size());
    if (exponent > -5 && exponent < std::max(count, 7)) {
        if (exponent < 0)
            return sign + "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
        if (exponent + 1 >= count)
            return sign + digits + std::string(static_cast<size_t>(exponent + 1 - count), '0');
        return sign + digits.substr(0, static_cast<size_t>(exponent + 1)) + "." +
               digits.substr(static_cast<size_t>(exponent + 1));
    }
    std::string mantissa = digits.substr(0, 1);
    if (count > 1)
        mantissa += "." + digits.substr(1);
    const int magnitude = exponent < 0 ? -exponent : exponent;
    return sign + mantissa + (exponent < 0 ? "E-" : "E+") + (magnitude < 10 ? "0" : "") +
           std::to_string(magnitude);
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
    // Only digits and the point may start the number: no second sign, no "inf" or "nan".
    if (digits.empty() ||
        !(std::isdigit(static_cast<unsigned char>(digits.front())) || digits.front() == '.'))
        return std::nullopt;
    float value = 0.0f;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (result.ec == std::errc::result_out_of_range && result.ptr == digits.data() + digits.size()) {
        // Out of range either way: a tiny value reads as 0 and a huge one as infinity, as the
        // culture's parser does.
        value = isHuge(digits) ? INFINITY : 0.0f;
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
    if (text.size() > 1 && text.front() == '+' && text[1] != '-')
        text.remove_prefix(1);
    int32_t value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace kx
