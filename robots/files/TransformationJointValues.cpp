/*
 * Turns joint texts into floats: angle and distance each search a table of codes first and fall
 * back to number, which parses plain numerals and refuses what is not finite. Nothing is clamped
 * or rounded to the nearest code, so a caller may get a value that no table holds.
 */
#include "robots/files/TransformationJointValues.h"

#include "platform/base/Numbers.h"

#include <cmath>

namespace kx {
namespace {

struct Code {
    std::string_view text;
    float value;
};

// The sign between the zero and the digits gives the direction of turn: "0+90" is 90, "0-90" is
// -90.
constexpr Code kAngleCodes[] = {
    {.text = "0+270", .value = 270.0f},  {.text = "0+225", .value = 225.0f},
    {.text = "0+180", .value = 180.0f},  {.text = "0+135", .value = 135.0f},
    {.text = "0+90", .value = 90.0f},    {.text = "0+75", .value = 75.0f},
    {.text = "0+60", .value = 60.0f},    {.text = "0+45", .value = 45.0f},
    {.text = "0+30", .value = 30.0f},    {.text = "0+15", .value = 15.0f},
    {.text = "0-15", .value = -15.0f},   {.text = "0-30", .value = -30.0f},
    {.text = "0-45", .value = -45.0f},   {.text = "0-60", .value = -60.0f},
    {.text = "0-75", .value = -75.0f},   {.text = "0-90", .value = -90.0f},
    {.text = "0-135", .value = -135.0f}, {.text = "0-180", .value = -180.0f},
    {.text = "0-225", .value = -225.0f}, {.text = "0-270", .value = -270.0f},
};

// The underscore stands for the decimal point, in steps of an eighth from 0.125 to 2, so "1_25" is
// 1.25. Zero and negative distances have no code.
constexpr Code kDistanceCodes[] = {
    {.text = "0_125", .value = 0.125f}, {.text = "0_25", .value = 0.25f},
    {.text = "0_375", .value = 0.375f}, {.text = "0_5", .value = 0.5f},
    {.text = "0_625", .value = 0.625f}, {.text = "0_75", .value = 0.75f},
    {.text = "0_875", .value = 0.875f}, {.text = "1", .value = 1.0f},
    {.text = "1_125", .value = 1.125f}, {.text = "1_25", .value = 1.25f},
    {.text = "1_375", .value = 1.375f}, {.text = "1_5", .value = 1.5f},
    {.text = "1_625", .value = 1.625f}, {.text = "1_75", .value = 1.75f},
    {.text = "1_875", .value = 1.875f}, {.text = "2", .value = 2.0f},
};

template <size_t N>
std::optional<float> codeOrNumber(const Code (&codes)[N], std::string_view text) {
    // A code must match the whole text; "45" is no angle code, so it goes on to number and comes
    // back as 45.
    for (const Code& code : codes)
        if (code.text == text)
            return code.value;
    return TransformationJointValues::number(text);
}

} // namespace

std::optional<float> TransformationJointValues::angle(std::string_view text) {
    return codeOrNumber(kAngleCodes, text);
}

std::optional<float> TransformationJointValues::distance(std::string_view text) {
    return codeOrNumber(kDistanceCodes, text);
}

std::optional<float> TransformationJointValues::number(std::string_view text) {
    const std::optional<float> value = Numbers::tryParseFloat(text);
    // Infinities and NaN end here, so callers need not test for them.
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

} // namespace kx
