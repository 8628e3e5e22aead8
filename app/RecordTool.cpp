#include "app/RecordTool.h"

#include "foundation/progress/ShopRegistry.h"
#include "platform/serialization/RecordJson.h"
#include "platform/serialization/RecordStream.h"
#include "robots/files/CustomKranixRecord.h"
#include "sandbox/BuildingPrefab.h"
#include "sandbox/Map.h"

#include <fmt/format.h>

#include <functional>

namespace kx {
namespace {

using Bytes = SerialResult<std::vector<uint8_t>>;

template <DeclaredRecord T>
Bytes fromJson(std::string_view json) {
    auto record = RecordJson::read<T>(json);
    if (!record)
        return Bytes::failure(record.error());
    return RecordStream::write(record.value());
}

template <DeclaredRecord T>
Bytes fromStream(std::span<const uint8_t> stream) {
    auto record = RecordStream::read<T>(stream);
    if (!record)
        return Bytes::failure(record.error());
    return RecordStream::write(record.value());
}

struct Kind {
    const char* name;
    std::function<Bytes(std::string_view json)> fromJson;
    std::function<Bytes(std::span<const uint8_t> stream)> fromStream;
};

template <DeclaredRecord T>
Kind kind(const char* name) {
    return {name, fromJson<T>, fromStream<T>};
}

const std::vector<Kind>& kindTable() {
    static const std::vector<Kind> table = {
        kind<CustomKranixRecord>("robot"),
        kind<Map>("map"),
        kind<BuildingPrefab>("prefab"),
        kind<ShopRegistry>("progress"),
    };
    return table;
}

const Kind* findKind(std::string_view name) {
    for (const Kind& k : kindTable())
        if (name == k.name)
            return &k;
    return nullptr;
}

RecordTool::Result unknownKind(std::string_view name) {
    return {false,
            fmt::format("unknown record kind '{}' (one of: {})", name, fmt::join(RecordTool::kinds(), ", "))};
}

RecordTool::Result take(Bytes made, std::vector<uint8_t>& bytes) {
    if (!made)
        return {false, made.error()};
    bytes = std::move(made.value());
    return {true, {}};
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
    const Kind* k = findKind(kind);
    return k != nullptr ? take(k->fromJson(json), bytes) : unknownKind(kind);
}

RecordTool::Result RecordTool::rewrite(std::string_view kind, std::span<const uint8_t> stream,
                                       std::vector<uint8_t>& bytes) {
    const Kind* k = findKind(kind);
    return k != nullptr ? take(k->fromStream(stream), bytes) : unknownKind(kind);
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
