#include "app/RecordTool.h"

#include "foundation/ShopRegistry.h"
#include "platform/serialization/RecordJson.h"
#include "platform/serialization/RecordStream.h"
#include "robots/CustomKranixRecord.h"
#include "sandbox/BuildingPrefab.h"
#include "sandbox/Map.h"

#include <fmt/format.h>

#include <functional>

namespace kx {
namespace {

using Writer = std::function<SerialResult<std::vector<uint8_t>>(std::string_view json)>;

template <DeclaredRecord T>
SerialResult<std::vector<uint8_t>> writeKind(std::string_view json) {
    auto record = RecordJson::read<T>(json);
    if (!record)
        return SerialResult<std::vector<uint8_t>>::failure(record.error());
    return RecordStream::write(record.value());
}

struct Kind {
    const char* name;
    Writer write;
};

const std::vector<Kind>& kindTable() {
    static const std::vector<Kind> table = {
        {"robot", writeKind<CustomKranixRecord>},
        {"map", writeKind<Map>},
        {"prefab", writeKind<BuildingPrefab>},
        {"progress", writeKind<ShopRegistry>},
    };
    return table;
}

} // namespace

std::vector<std::string> RecordTool::kinds() {
    std::vector<std::string> names;
    for (const Kind& k : kindTable())
        names.emplace_back(k.name);
    return names;
}

RecordTool::Result RecordTool::dump(std::string_view path) {
    auto bytes = RecordStream::readBytes(path);
    if (!bytes)
        return {false, bytes.error()};
    auto json = RecordJson::dump(bytes.value());
    if (!json)
        return {false, fmt::format("{}: {}", path, json.error())};
    return {true, std::move(json.value())};
}

RecordTool::Result RecordTool::toBytes(std::string_view kind, std::string_view json,
                                       std::vector<uint8_t>& bytes) {
    for (const Kind& k : kindTable()) {
        if (kind != k.name)
            continue;
        auto written = k.write(json);
        if (!written)
            return {false, written.error()};
        bytes = std::move(written.value());
        return {true, {}};
    }
    return {false, fmt::format("unknown record kind '{}' (one of: {})", kind, fmt::join(kinds(), ", "))};
}

RecordTool::Result RecordTool::write(std::string_view kind, std::string_view jsonPath,
                                     std::string_view outPath) {
    auto json = RecordStream::readBytes(jsonPath);
    if (!json)
        return {false, json.error()};
    std::vector<uint8_t> bytes;
    const std::string_view text(reinterpret_cast<const char*>(json.value().data()), json.value().size());
    Result made = toBytes(kind, text, bytes);
    if (!made.ok)
        return {false, fmt::format("{}: {}", jsonPath, made.text)};
    auto saved = RecordStream::writeBytes(outPath, bytes);
    if (!saved)
        return {false, saved.error()};
    return {true, {}};
}

} // namespace kx
