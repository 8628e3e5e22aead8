// Fuzz target: any bytes read as each record kind the game loads (robot, map, building prefab,
// progress) give records or an error. Records that were read write a stream that reads and
// writes again to the same bytes.
#include "app/RecordTool.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (const std::string& kind : kx::RecordTool::kinds()) {
        std::vector<uint8_t> bytes;
        if (!kx::RecordTool::rewrite(kind, std::span<const uint8_t>(data, size), bytes).ok)
            continue;
        std::vector<uint8_t> again;
        if (!kx::RecordTool::rewrite(kind, bytes, again).ok || again != bytes)
            __builtin_trap();
    }
    return 0;
}
