#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kx {

// A robot's name is its file name in the robots folder, beside its preview picture: a name that
// leaves the folder, hides from the list, lands on another robot's picture or on the writer's
// temporary file is refused, with the text id the save dialog shows.
class CustomKranixFileName {
public:
    static constexpr int emptyNameTextId = 292;
    static constexpr int invalidNameTextId = 29;
    // Bytes of UTF-8; leaves room for the preview suffix and the writer's temporary suffix
    // within the 255 bytes a file name may take.
    static constexpr size_t maxLength = 100;

    struct Check {
        int textId = 0;     // 0 when the name is good
        std::string reason; // for logs and tools
        bool ok() const { return textId == 0; }
    };

    static Check check(std::string_view name);
};

} // namespace kx
