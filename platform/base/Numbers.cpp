/*
 * Turns numbers into text and back without depending on the locale. Round-trip formatting takes
 * the shortest digits that read back as the same value and lays them out in fixed or exponent
 * form; fixed-decimal formatting expands the double exactly and rounds its decimal digits by hand.
 * Parsing trims blanks, strips one sign and checks the shape of the text before from_chars
 * converts the digits; leftover text gives nullopt. Floating input beyond the range becomes
 * infinity or zero, while integer input beyond it is refused.
 */
#include "platform/base/Numbers.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace kx {
namespace {

// A finite nonzero magnitude written d.ddd x 10^exponent.
struct Decimal {
    // Held without the point: 0.00125 is "125" with exponent -3.
    std::string digits;
    int exponent = 0;
};

template <typename T>
Decimal shortestDigits(T magnitude) {
    std::array<char, 64> buf{};
    auto end =
        std::to_chars(buf.data(), buf.data() + buf.size(), magnitude, std::chars_format::scientific).ptr;
    std::string_view text(buf.data(), static_cast<size_t>(end - buf.data()));
    size_t e = text.find('e');
    Decimal d;
    for (char c : text.substr(0, e))
        if (c != '.')
            d.digits += c;
    // from_chars for integers takes no '+', so reading starts after the 'e' and its sign, and the
    // sign is applied by hand.
    std::from_chars(text.data() + e + 2, end, d.exponent);
    if (text[e + 1] == '-')
        d.exponent = -d.exponent;
    return d;
}

// Fixed while the exponent is within (-5, maxDigits), else "d.dddE+XX".
std::string layOut(bool negative, const Decimal& d, int minDigits) {
    const std::string& digits = d.digits;
    int n = static_cast<int>(digits.size());
    int e = d.exponent;
    std::string out = negative ? "-" : "";
    // For a float minDigits is 9, so 1e8 prints as 100000000 and 1e9 as 1E+09. At the small end
    // 0.0001 stays fixed and 0.00001 gives 1E-05.
    if (e > -5 && e < std::max(n, minDigits)) {
        if (e < 0) {
            out += "0.";
            out.append(static_cast<size_t>(-e - 1), '0');
            out += digits;
        } else if (n <= e + 1) {
            out += digits;
            out.append(static_cast<size_t>(e + 1 - n), '0');
        } else {
            out.append(digits, 0, static_cast<size_t>(e + 1));
            out += '.';
            out.append(digits, static_cast<size_t>(e + 1));
        }
        return out;
    }
    out += digits[0];
    if (n > 1) {
        out += '.';
        out.append(digits, 1);
    }
    out += fmt::format("E{}{:02}", e < 0 ? '-' : '+', std::abs(e));
    return out;
}

template <typename T>
std::string formatRoundTrip(T v, int minDigits) {
    if (std::isnan(v))
        return "NaN";
    if (std::isinf(v))
        return v < 0 ? "-Infinity" : "Infinity";
    // Zero has no leading nonzero digit to lay out, and -0 compares equal to 0, so its sign has to
    // come from signbit.
    if (v == 0)
        return std::signbit(v) ? "-0" : "0";
    return layOut(std::signbit(v), shortestDigits(std::fabs(v)), minDigits);
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

// Strips one leading sign; true when it was '-'.
bool takeSign(std::string_view& s) {
    // Only one sign goes, so "--5" is refused later because of the second one.
    if (s.empty() || (s[0] != '+' && s[0] != '-'))
        return false;
    bool negative = s[0] == '-';
    s.remove_prefix(1);
    return negative;
}

bool equalsNoCase(std::string_view a, std::string_view lower) {
    return a.size() == lower.size() && std::equal(a.begin(), a.end(), lower.begin(), [](char x, char y) {
               return (x >= 'A' && x <= 'Z' ? static_cast<char>(x - 'A' + 'a') : x) == y;
           });
}

// Takes a run of digits from the front of s.
std::string_view takeDigits(std::string_view& s) {
    size_t n = 0;
    while (n < s.size() && isDigit(s[n]))
        ++n;
    std::string_view run = s.substr(0, n);
    s.remove_prefix(n);
    return run;
}

template <typename T>
std::optional<T> parseFloating(std::string_view text) {
    text = trim(text);
    // The sign comes off before the words are compared, so "-Infinity" as printed by
    // formatRoundTrip reads back.
    bool negative = takeSign(text);
    T sign = negative ? T(-1) : T(1);
    if (equalsNoCase(text, "nan"))
        return std::numeric_limits<T>::quiet_NaN();
    if (equalsNoCase(text, "infinity"))
        return sign * std::numeric_limits<T>::infinity();

    // The old parser took ',' group separators anywhere in the integer part once a digit was seen.
    std::string integer;
    // "1,234" gives 1234, while ",5" stops here without a digit and is refused below.
    while (!text.empty() && (isDigit(text[0]) || (text[0] == ',' && !integer.empty()))) {
        if (text[0] != ',')
            integer += text[0];
        text.remove_prefix(1);
    }
    std::string_view fraction;
    if (!text.empty() && text[0] == '.') {
        text.remove_prefix(1);
        fraction = takeDigits(text);
    }
    if (integer.empty() && fraction.empty())
        return std::nullopt;
    std::string_view exponentText;
    if (!text.empty() && (text[0] == 'e' || text[0] == 'E')) {
        exponentText = text.substr(1);
        std::string_view rest = exponentText;
        takeSign(rest);
        if (takeDigits(rest).empty() || !rest.empty())
            return std::nullopt;
        text = {};
    }
    if (!text.empty())
        return std::nullopt;

    // Rebuilt from the parts because from_chars does not accept group commas.
    std::string clean;
    clean.reserve(integer.size() + fraction.size() + exponentText.size() + 2);
    clean.append(integer).append(".").append(fraction);
    if (!exponentText.empty())
        clean.append("e").append(exponentText);
    T value{};
    auto [ptr, ec] = std::from_chars(clean.data(), clean.data() + clean.size(), value);
    // from_chars reports both directions alike, so the size is worked out here. scale is the power
    // of ten when the value is written 0.d with d nonzero: "1e400" gives 1 + 400, so infinity;
    // "0.001e-400" gives -2 - 400, so zero.
    if (ec == std::errc::result_out_of_range) {
        // Overflow when the value is at least 1, underflow otherwise.
        std::string_view digits = integer;
        size_t firstNonZero = digits.find_first_not_of('0');
        long long scale = firstNonZero == std::string_view::npos
                              ? -static_cast<long long>(fraction.find_first_not_of('0'))
                              : static_cast<long long>(digits.size() - firstNonZero);
        std::string_view exp = exponentText;
        bool expNegative = takeSign(exp);
        long long e = 0;
        // Capped so that a long run of exponent digits cannot overflow e.
        for (char c : exp)
            e = std::min(e * 10 + (c - '0'), 100000LL);
        scale += expNegative ? -e : e;
        return sign * (scale >= 1 ? std::numeric_limits<T>::infinity() : T(0));
    }
    if (ec != std::errc{} || ptr != clean.data() + clean.size())
        return std::nullopt;
    return sign * value;
}

} // namespace

// Kept as float throughout: widened to double, 0.1f would print as 0.10000000149011612.
std::string Numbers::formatFloatR(float v) {
    return formatRoundTrip(v, 9);
}

std::string Numbers::formatDoubleR(double v) {
    return formatRoundTrip(v, 17);
}

std::string Numbers::formatInt(int64_t v) {
    return fmt::format("{}", v);
}

// A negative input keeps its '-' even when it rounds to zero ("-0.00"), as the old runtime printed it.
std::string Numbers::formatFixed(double v, int decimals) {
    if (!std::isfinite(v))
        return formatDoubleR(v);
    size_t places = static_cast<size_t>(std::max(decimals, 0));

    // Every double is a multiple of 2^-1074, so this many fraction digits are exact and nothing rounds yet.
    int binaryExponent = 0;
    // frexp gives v as m x 2^k with the size of m in [0.5, 1), and 53 significant bits put the
    // lowest at 2^(k-53), so 53 - k fraction digits hold it exactly. For 2.5, k is 2 and 51 digits
    // are asked for; large values need none.
    std::frexp(v, &binaryExponent);
    int precision = std::clamp(53 - binaryExponent, 0, 1074);
    std::array<char, 1500> buf{};
    auto end =
        std::to_chars(buf.data(), buf.data() + buf.size(), std::fabs(v), std::chars_format::fixed, precision)
            .ptr;
    std::string_view text(buf.data(), static_cast<size_t>(end - buf.data()));
    size_t dot = std::min(text.find('.'), text.size());

    std::string digits(text.substr(0, dot));
    std::string fraction(dot < text.size() ? text.substr(dot + 1) : std::string_view{});
    // Padded so that the digit after the last kept one exists for the rounding test.
    fraction.resize(std::max(fraction.size(), places + 1), '0');
    digits.append(fraction, 0, places);
    // Halves round away from zero, judged on the exact expansion: 2.5 with no decimals gives 3,
    // but 1.005 with two gives 1.00, since the stored double lies just below. Nines carry: 9.96875
    // with one decimal goes from "99" to "00" to "100", printed as 10.0.
    if (fraction[places] >= '5') {
        size_t i = digits.size();
        while (i > 0 && digits[i - 1] == '9')
            digits[--i] = '0';
        if (i == 0)
            digits.insert(digits.begin(), '1');
        else
            ++digits[i - 1];
    }

    std::string out = std::signbit(v) ? "-" : "";
    // Measured after rounding, as a carry may have added an integer digit.
    size_t integerLength = digits.size() - places;
    out.append(digits, 0, integerLength);
    if (places > 0) {
        out += '.';
        out.append(digits, integerLength);
    }
    return out;
}

std::string Numbers::formatIntPadded(int64_t v, int digits) {
    // Negated as unsigned, since the lowest int64_t has no positive counterpart in that type.
    uint64_t magnitude = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    std::string text = fmt::format("{}", magnitude);
    // The minus is not counted: -7 with 3 digits gives "-007". Longer numbers are not cut.
    if (static_cast<int>(text.size()) < digits)
        text.insert(0, static_cast<size_t>(digits) - text.size(), '0');
    return v < 0 ? "-" + text : text;
}

std::optional<int32_t> Numbers::tryParseInt(std::string_view text) {
    auto v = tryParseInt64(text);
    if (!v || *v < std::numeric_limits<int32_t>::min() || *v > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(*v);
}

std::optional<int64_t> Numbers::tryParseInt64(std::string_view text) {
    text = trim(text);
    bool negative = takeSign(text);
    // Digits only, so group commas are refused here, unlike in the floating parser.
    if (text.empty() || !std::all_of(text.begin(), text.end(), isDigit))
        return std::nullopt;
    uint64_t magnitude = 0;
    if (std::from_chars(text.data(), text.data() + text.size(), magnitude).ec != std::errc{})
        return std::nullopt;
    // The negative side reaches one further: 9223372036854775808 is accepted only with a '-'.
    uint64_t limit = static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + (negative ? 1 : 0);
    if (magnitude > limit)
        return std::nullopt;
    // Modular conversion, so -2^63 comes out right.
    return static_cast<int64_t>(negative ? 0 - magnitude : magnitude);
}

std::optional<float> Numbers::tryParseFloat(std::string_view text) {
    return parseFloating<float>(text);
}

std::optional<double> Numbers::tryParseDouble(std::string_view text) {
    return parseFloating<double>(text);
}

} // namespace kx
