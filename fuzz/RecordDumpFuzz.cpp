// Fuzz target: any bytes printed as JSON give JSON that parses again, or an error; never a crash,
// a hang or memory beyond the dump's budget.
#include "platform/serialization/RecordJson.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto json = kx::RecordJson::dump(std::span<const uint8_t>(data, size));
    if (json && nlohmann::json::parse(json.value(), nullptr, false).is_discarded())
        __builtin_trap();
    return 0;
}
