#pragma once

#include <cstddef>

namespace kx {

// Slot numbers (transform and weapon slots) and motion numbers as programs write them.
inline constexpr int aiSlotCount = 5;
inline constexpr int aiMotionCount = 10;

constexpr bool isAISlot(int number) {
    return number >= 1 && number <= aiSlotCount;
}
constexpr bool isAIMotion(int number) {
    return number >= 1 && number <= aiMotionCount;
}

// How many parameters of each list a condition or action type reads, by position.
struct AIParamCounts {
    std::size_t ints = 0;
    std::size_t floats = 0;
};

// Conditions and actions share their parameter layout; a record holding fewer parameters than its
// type reads is never evaluated.
template <class Record>
bool hasParams(const Record& record, AIParamCounts counts) {
    return record.intParams.size() >= counts.ints && record.floatParams.size() >= counts.floats;
}

} // namespace kx
