// Fuzz target: any text given to `records write` as each kind the game loads gives a record
// stream or an error. A stream it gives dumps and is written again to the same bytes.
#include "app/RecordTool.h"
#include "platform/serialization/RecordJson.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view json(reinterpret_cast<const char*>(data), size);
    for (const std::string& kind : kx::RecordTool::kinds()) {
        std::vector<uint8_t> bytes;
        if (!kx::RecordTool::toBytes(kind, json, bytes).ok)
            continue;
        auto dumped = kx::RecordJson::dump(bytes);
        std::vector<uint8_t> again;
        if (!dumped || !kx::RecordTool::toBytes(kind, dumped.value(), again).ok || again != bytes)
            __builtin_trap();
    }
    return 0;
}
