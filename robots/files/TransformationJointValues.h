#pragma once

#include <optional>
#include <string_view>

namespace kx {

// A transformation joint's value and mass texts as the joint menu writes them: a code of the
// joint kind's table ("0+90" degrees, "1_25" units) or a number in the game's fixed culture.
// None for text that is neither, or a number that is not finite.
class TransformationJointValues {
public:
    static std::optional<float> angle(std::string_view text);
    static std::optional<float> distance(std::string_view text);
    static std::optional<float> number(std::string_view text);
};

} // namespace kx
