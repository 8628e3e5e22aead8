#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kx {

// The record-file tool: prints any record file as JSON and writes a record file of a known kind
// from JSON. Both report failures as text and never touch the output file on failure.
class RecordTool {
public:
    struct Result {
        bool ok = false;
        std::string text; // the JSON, or the error
    };

    // "robot", "map", "prefab", "progress".
    static std::vector<std::string> kinds();

    static Result dump(std::string_view path);
    static Result write(std::string_view kind, std::string_view jsonPath, std::string_view outPath);
    // The same without files, for tests and scripts.
    static Result toBytes(std::string_view kind, std::string_view json, std::vector<uint8_t>& bytes);
    // A stream read as the records of a kind, as the game loads it, and written again.
    static Result rewrite(std::string_view kind, std::span<const uint8_t> stream,
                          std::vector<uint8_t>& bytes);
};

} // namespace kx
