/*
 * Checks the text form of numbers in both directions: floats, 32-bit ints and on/off flags. Some
 * tests feed formatted text straight back into the parser, others compare against tables of exact
 * strings or values. Float and int parsing give an empty optional for text they refuse, so a
 * refusal can be told from a parsed zero, while flag parsing gives a plain bool.
 */
#include "foundation/NumberText.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace kx {
namespace {

TEST(NumberTextTest, FloatsReadBackBitForBit) {
    // The neighbours of 1 and of 16777216 show whether enough digits are written. Above 16777216
    // (2^24) floats are 2 apart, so the next one is 16777218, and text cut to seven digits would
    // merge the two.
    const float values[] = {0.1f,
                            1e-7f,
                            -3e-05f,
                            500.0f,
                            1.0f,
                            0.5f,
                            FLT_MAX,
                            -FLT_MAX,
                            FLT_MIN,
                            std::numeric_limits<float>::denorm_min(),
                            16777216.0f,
                            std::nextafter(16777216.0f, 1e9f),
                            std::nextafter(1.0f, 2.0f),
                            -0.0f};
    for (const float value : values) {
        const std::string text = NumberText::formatFloat(value);
        const auto back = NumberText::parseFloat(text);
        ASSERT_TRUE(back.has_value()) << text;
        // Bits are compared because -0.0f equals 0.0f by value, so a lost sign would pass an
        // ordinary comparison.
        EXPECT_EQ(std::bit_cast<uint32_t>(*back), std::bit_cast<uint32_t>(value)) << text;
    }
}

TEST(NumberTextTest, FloatTextIsTheShortestCultureForm) {
    // 1e7 has one digit, so the limit is 7 and its exponent 7 reaches it, giving "1E+07". 12345678
    // has the same exponent but eight digits, which lifts the limit to 8 and keeps it fixed.
    const struct {
        float value;
        const char* text;
    } cases[] = {{0.1f, "0.1"},
                 {1e-7f, "1E-07"},
                 {-3e-05f, "-3E-05"},
                 {500.0f, "500"},
                 {0.5f, "0.5"},
                 {FLT_MAX, "3.4028235E+38"},
                 // Fixed until the exponent reaches the digit count (at least 7) or falls below -4.
                 {100000.0f, "100000"},
                 {1e7f, "1E+07"},
                 {12345678.0f, "12345678"},
                 {0.0001f, "0.0001"},
                 {0.00001f, "1E-05"},
                 {123.456f, "123.456"}};
    for (const auto& c : cases)
        EXPECT_EQ(NumberText::formatFloat(c.value), c.text);
}

TEST(NumberTextTest, ParsesTheCultureForms) {
    // Commas among or after the whole digits are skipped, not read as a decimal mark, so "1,5" is
    // 15. Values out of range still parse: 8e-46 lies above half the smallest denormal (about
    // 1.4e-45) and rounds up to it, while 1e-50 rounds to zero.
    const struct {
        const char* text;
        float value;
    } cases[] = {{"1,5", 15.0f},
                 {" 2.5 ", 2.5f},
                 {"+3", 3.0f},
                 {"-3", -3.0f},
                 {"1e3", 1000.0f},
                 {"1E-07", 1e-7f},
                 {"\t4\r\n", 4.0f},
                 {"1,000.5", 1000.5f},
                 {".5", 0.5f},
                 {"5.", 5.0f},
                 {"15,", 15.0f},
                 {"1e-50", 0.0f},
                 {"8e-46", std::numeric_limits<float>::denorm_min()},
                 {"0.00000000000000000000000000000000000000000000000000001", 0.0f},
                 {"1e400", INFINITY},
                 {"1e-400", 0.0f}};
    for (const auto& c : cases) {
        const auto value = NumberText::parseFloat(c.text);
        ASSERT_TRUE(value.has_value()) << c.text;
        EXPECT_EQ(*value, c.value) << c.text;
    }
    // 1e50 fits a double but not a float, whereas 1e400 above fits neither, so both ways of
    // overflowing must end in infinity.
    EXPECT_EQ(NumberText::parseFloat("1e50"), std::numeric_limits<float>::infinity());
}

TEST(NumberTextTest, RejectsTextThatIsNotAFloat) {
    // A comma is refused before the first digit and after the decimal point. The words for
    // infinity and NaN are refused too, although overflowing digits do give infinity.
    for (const char* text :
         {"", "   ", "abc", "1.5,0", ",5", "+-3", "--1", "1e", "0x10", "1 2", "3f", "-", "inf", "nan"})
        EXPECT_EQ(NumberText::parseFloat(text), std::nullopt) << '"' << text << '"';
}

TEST(NumberTextTest, IntsKeepTheirFullRange) {
    // INT32_MIN has no positive counterpart in 32 bits, so a parser that built the magnitude in an
    // int32_t and then negated it would fail here.
    for (const int32_t value : {INT32_MIN, -1, 0, 7, INT32_MAX})
        EXPECT_EQ(NumberText::parseInt(NumberText::formatInt(value)), value);
    EXPECT_EQ(NumberText::formatInt(INT32_MIN), "-2147483648");
    EXPECT_EQ(NumberText::parseInt(" 7 "), 7);
    EXPECT_EQ(NumberText::parseInt("+42"), 42);
    EXPECT_EQ(NumberText::parseInt("-0"), 0);
    // The first two lie one past each end of the range and must be refused, not wrapped or
    // clamped. Group commas, allowed in floats, are refused in ints.
    for (const char* text : {"2147483648", "-2147483649", "", "+", "-", "1,000", "1.5", "1e3", "++3", "+-3"})
        EXPECT_EQ(NumberText::parseInt(text), std::nullopt) << '"' << text << '"';
}

TEST(NumberTextTest, OnlyOneIsAnOnFlag) {
    EXPECT_TRUE(NumberText::parseFlag("1"));
    // The match is exact: unlike the number parsers, this one does not trim spaces, and "01" is
    // not read as a number.
    for (const char* text : {"true", "True", "0", "", " 1", "01", "yes"})
        EXPECT_FALSE(NumberText::parseFlag(text)) << '"' << text << '"';
    EXPECT_EQ(NumberText::formatFlag(true), "1");
    EXPECT_EQ(NumberText::formatFlag(false), "0");
}

} // namespace
} // namespace kx
