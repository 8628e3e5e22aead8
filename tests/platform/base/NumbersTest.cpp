/*
 * Pins the exact text the number formatters produce and the exact input the number parsers accept.
 * Tables of cases fix the spelling of edge values, then two round-trip tests feed formatter output
 * back into the matching parser and compare bit patterns, so a lost bit on either side shows up.
 * The last test repeats a few conversions under a comma-decimal locale and has to restore the old
 * one, because the locale is state of the whole process.
 */
#include "platform/base/Numbers.h"

#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace kx {
namespace {

constexpr float kFloatInf = std::numeric_limits<float>::infinity();
constexpr double kDoubleInf = std::numeric_limits<double>::infinity();

TEST(NumbersFormatFloatR, MatchesSavedFileText) {
    struct Case {
        float value;
        const char* text;
    };
    // A float stays in plain notation up to nine integer digits, so 1e8 prints in full while 1e9
    // becomes 1E+09; on the small side 0.0001 is plain and 1e-5 is not. Only the digits needed to
    // identify the value are written: 123456789.0f is stored as 123456792 and prints as 123456790,
    // with a zero filling the last place.
    const Case cases[] = {
        {0.1f, "0.1"},
        {1.0f / 3.0f, "0.33333334"},
        {0.0001f, "0.0001"},
        {100000000.0f, "100000000"},
        {123456789.0f, "123456790"},
        {-60.0f, "-60"},
        {1.5f, "1.5"},
        {16777216.0f, "16777216"},
        {12.375f, "12.375"},
        {1e-5f, "1E-05"},
        {1e-7f, "1E-07"},
        {-3e-5f, "-3E-05"},
        {1.2345e-6f, "1.2345E-06"},
        {1e9f, "1E+09"},
        {1e10f, "1E+10"},
        {1.5e9f, "1.5E+09"},
        {std::numeric_limits<float>::max(), "3.4028235E+38"},
        {std::numeric_limits<float>::lowest(), "-3.4028235E+38"},
        {std::numeric_limits<float>::denorm_min(), "1E-45"},
        {std::numeric_limits<float>::min(), "1.1754944E-38"},
        {0.0f, "0"},
        {-0.0f, "-0"},
        {kFloatInf, "Infinity"},
        {-kFloatInf, "-Infinity"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Numbers::formatFloatR(c.value), c.text) << c.text;
}

TEST(NumbersFormatDoubleR, SwitchesToExponentPastSeventeenDigits) {
    struct Case {
        double value;
        const char* text;
    };
    // The plain form lasts longer than for float: 1e16 has 17 digits and stays plain, 1e17 has 18
    // and gets an exponent.
    const Case cases[] = {
        {0.1, "0.1"},
        {1.0 / 3.0, "0.3333333333333333"},
        {1e-5, "1E-05"},
        {0.0001, "0.0001"},
        {123456789012.0, "123456789012"},
        {1e16, "10000000000000000"},
        {1e17, "1E+17"},
        {-1.25e100, "-1.25E+100"},
        {std::numeric_limits<double>::max(), "1.7976931348623157E+308"},
        {std::numeric_limits<double>::denorm_min(), "5E-324"},
        {-0.0, "-0"},
        {-kDoubleInf, "-Infinity"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Numbers::formatDoubleR(c.value), c.text) << c.text;
}

TEST(NumbersFormatInt, PlainAndPadded) {
    EXPECT_EQ(Numbers::formatInt(0), "0");
    EXPECT_EQ(Numbers::formatInt(-42), "-42");
    // The magnitude of the smallest int64_t does not fit in int64_t, so a formatter that simply
    // negates its argument would overflow here.
    EXPECT_EQ(Numbers::formatInt(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
    EXPECT_EQ(Numbers::formatIntPadded(7, 2), "07");
    // The width counts digits and leaves out the sign, so -5 at width 2 is three characters long.
    EXPECT_EQ(Numbers::formatIntPadded(-5, 2), "-05");
    EXPECT_EQ(Numbers::formatIntPadded(123, 2), "123");
    EXPECT_EQ(Numbers::formatIntPadded(0, 3), "000");
    EXPECT_EQ(Numbers::formatIntPadded(std::numeric_limits<int64_t>::min(), 20), "-09223372036854775808");
}

TEST(NumbersFormatFixed, RoundsHalvesAwayOnTheExactValue) {
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    // Rounding looks at the exact binary value, not at the decimal literal: 0.125 is a true tie
    // and goes away from zero to 0.13. The minus sign stays even when every digit rounds to zero,
    // as in -0.00.
    const Case cases[] = {
        {2.675, 2, "2.67"}, // stored as 2.67499999...
        {0.125, 2, "0.13"},
        {-0.125, 2, "-0.13"},
        {2.5, 0, "3"},
        {-2.5, 0, "-3"},
        {9.995, 2, "9.99"}, // stored just below
        {9.9951, 2, "10.00"},
        {999.5, 0, "1000"},
        {1.0, 3, "1.000"},
        {0.0, 2, "0.00"},
        {-0.001, 2, "-0.00"},
        {1234567.891, 1, "1234567.9"},
        {0.1, 20, "0.10000000000000000555"},
        {1e21, 0, "1000000000000000000000"},
        {std::numeric_limits<double>::denorm_min(), 2, "0.00"},
        {0.5, 0, "1"},
        {0.05, 1, "0.1"},   // stored just above
        {1.005, 2, "1.00"}, // stored just below
        {kDoubleInf, 2, "Infinity"},
        {std::numeric_limits<double>::quiet_NaN(), 2, "NaN"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Numbers::formatFixed(c.value, c.decimals), c.text) << c.text;
}

TEST(NumbersParseInt, AcceptsSignAndWhiteSpaceOnly) {
    EXPECT_EQ(Numbers::tryParseInt("42"), 42);
    EXPECT_EQ(Numbers::tryParseInt(" \t+17\r\n"), 17);
    EXPECT_EQ(Numbers::tryParseInt("\v\f-0009 "), -9);
    EXPECT_EQ(Numbers::tryParseInt("2147483647"), 2147483647);
    EXPECT_EQ(Numbers::tryParseInt("-2147483648"), std::numeric_limits<int32_t>::min());
    // The first three are well formed but out of range; they must give no value instead of a
    // wrapped or clamped one.
    for (const char* junk : {"2147483648", "-2147483649", "99999999999999999999", "1.0", "1e3", "12a", "",
                             " ", "+", "-", "- 1", "+-1", "--1", "1 2", "0x10", "1,000"})
        EXPECT_FALSE(Numbers::tryParseInt(junk).has_value()) << '"' << junk << '"';
}

TEST(NumbersParseInt64, CoversTheWholeRange) {
    EXPECT_EQ(Numbers::tryParseInt64("9223372036854775807"), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(Numbers::tryParseInt64(" -9223372036854775808"), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(Numbers::tryParseInt64("2147483648"), 2147483648LL);
    EXPECT_FALSE(Numbers::tryParseInt64("9223372036854775808").has_value());
    EXPECT_FALSE(Numbers::tryParseInt64("-9223372036854775809").has_value());
    // This is 2 to the power 64, which wraps to 0 in unsigned 64-bit arithmetic, so a range check
    // made only on the final sum would accept it.
    EXPECT_FALSE(Numbers::tryParseInt64("18446744073709551616").has_value());
}

TEST(NumbersParseFloat, ReadsTheOldRuntimeSyntax) {
    struct Case {
        const char* text;
        double value;
    };
    // Commas before the decimal point are skipped without checking the grouping, so "1,2,3" reads
    // as 123. A value out of range still parses: too large gives infinity, too small gives zero.
    // The very long exponents check that the exponent itself cannot overflow, and that a zero
    // mantissa stays zero whatever follows the e.
    const Case cases[] = {
        {"1.5", 1.5},
        {"  -2.25\t", -2.25},
        {"+3", 3},
        {".5", 0.5},
        {"5.", 5},
        {"1e3", 1000},
        {"1E+3", 1000},
        {"2.5e-1", 0.25},
        {"1,234.5", 1234.5},
        {"1,2,3", 123},
        {"007", 7},
        {"3.4028235E+38", 3.4028234663852886e38},
        {"1e39", kDoubleInf},
        {"-1e39", -kDoubleInf},
        {"1e-50", 0},
        {"1e-99999999999999999999", 0},
        {"0e99999999", 0},
        {"Infinity", kDoubleInf},
        {"-infinity", -kDoubleInf},
        {"+INFINITY", kDoubleInf},
    };
    for (const Case& c : cases) {
        auto v = Numbers::tryParseFloat(c.text);
        ASSERT_TRUE(v.has_value()) << c.text;
        EXPECT_EQ(*v, static_cast<float>(c.value)) << c.text;
    }
    // -0.0 compares equal to 0.0, so only the sign bit can show that the minus survived.
    EXPECT_TRUE(std::signbit(*Numbers::tryParseFloat("-0")));
    EXPECT_TRUE(std::signbit(*Numbers::tryParseFloat("-1e-60")));
    EXPECT_TRUE(std::isnan(*Numbers::tryParseFloat("NaN")));
    EXPECT_TRUE(std::isnan(*Numbers::tryParseFloat(" nan ")));
}

TEST(NumbersParseFloat, RejectsJunk) {
    // A comma needs a digit before it and may not follow the decimal point, hence ",5" and
    // "1.2,5". Hex floats, "inf" and "nan(1)" are forms that strtod accepts, so a parser that just
    // forwards to it would fail here.
    for (const char* junk :
         {"",      " ",   ".",      "-",         "+",  "e5",    ".e5", "1e",  "1e+", "1.2.3", "1.5f",
          "0x1p3", "inf", "nan(1)", "Infinityx", ",5", "1.2,5", "- 1", "--1", "1 2", "1e5.5", "∞"}) {
        EXPECT_FALSE(Numbers::tryParseFloat(junk).has_value()) << '"' << junk << '"';
        EXPECT_FALSE(Numbers::tryParseDouble(junk).has_value()) << '"' << junk << '"';
    }
}

TEST(NumbersParseDouble, KeepsDoublePrecisionAndRange) {
    EXPECT_EQ(Numbers::tryParseDouble("0.1"), 0.1);
    EXPECT_EQ(Numbers::tryParseDouble("1e300"), 1e300);
    EXPECT_EQ(Numbers::tryParseDouble("5E-324"), std::numeric_limits<double>::denorm_min());
    EXPECT_EQ(Numbers::tryParseDouble("1e309"), kDoubleInf);
    // The smallest double is about 4.94e-324 and this magnitude is under half of it, so it rounds
    // to zero. The comparison holds for either sign of zero.
    EXPECT_EQ(Numbers::tryParseDouble("-2e-324"), 0.0);
    EXPECT_EQ(Numbers::tryParseDouble("12,345,678.5"), 12345678.5);
}

TEST(NumbersRoundTrip, FloatTextReadsBackToTheSameBits) {
    std::vector<uint32_t> patterns = {0x00000000u, 0x80000000u, 0x00000001u, 0x80000001u, 0x007FFFFFu,
                                      0x00800000u, 0x7F7FFFFFu, 0xFF7FFFFFu, 0x7F800000u, 0xFF800000u,
                                      0x3F800000u, 0x3DCCCCCDu, 0x4B800000u, 0x4CBEBC20u, 0x4E6E6B28u};
    std::mt19937 bits(20240611u);
    for (int i = 0; i < 5000; ++i)
        patterns.push_back(static_cast<uint32_t>(bits()));
    for (uint32_t pattern : patterns) {
        float x = std::bit_cast<float>(pattern);
        // All NaN patterns share the text "NaN", so their payload bits could not be read back.
        if (std::isnan(x))
            continue;
        std::string text = Numbers::formatFloatR(x);
        auto back = Numbers::tryParseFloat(text);
        ASSERT_TRUE(back.has_value()) << text;
        // Comparing bits instead of values catches a lost sign on zero, which == would hide.
        EXPECT_EQ(std::bit_cast<uint32_t>(*back), pattern) << text;
    }
}

TEST(NumbersRoundTrip, DoubleTextReadsBackToTheSameBits) {
    std::mt19937_64 bits(77u);
    for (int i = 0; i < 3000; ++i) {
        uint64_t pattern = bits();
        double x = std::bit_cast<double>(pattern);
        if (std::isnan(x))
            continue;
        std::string text = Numbers::formatDoubleR(x);
        auto back = Numbers::tryParseDouble(text);
        ASSERT_TRUE(back.has_value()) << text;
        EXPECT_EQ(std::bit_cast<uint64_t>(*back), pattern) << text;
    }
}

// Only runs where a comma-decimal locale is installed; the text must not follow it.
TEST(NumbersLocale, IgnoresTheProcessLocale) {
    // With a null name setlocale only queries. The text is copied because a later setlocale call
    // may overwrite the returned buffer.
    std::string previous = std::setlocale(LC_ALL, nullptr);
    const char* found = nullptr;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "ru_RU.UTF-8"})
        if ((found = std::setlocale(LC_ALL, name)) != nullptr)
            break;
    if (found == nullptr)
        GTEST_SKIP() << "no comma-decimal locale installed";
    // Results are collected first and checked after the locale is restored, so the checks and
    // their failure messages run under the original one.
    std::string text = Numbers::formatFloatR(1.5f);
    std::string fixed = Numbers::formatFixed(1234.5, 1);
    auto parsed = Numbers::tryParseFloat("1.5");
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_EQ(text, "1.5");
    EXPECT_EQ(fixed, "1234.5");
    EXPECT_EQ(parsed, 1.5f);
}

} // namespace
} // namespace kx
