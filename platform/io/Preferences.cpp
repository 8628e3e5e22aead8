#include "platform/io/Preferences.h"

#include "platform/base/Log.h"
#include "platform/io/FileSystem.h"

#include <nlohmann/json.hpp>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

// File form: {"key": {"t": "int" | "float" | "string", "v": value}, ...}. The type travels with the
// value so 1 and 1.0 stay apart. Reading a key as another type than it was stored with gives the
// fallback: no silent conversions, the caller asked for something that is not there. Main thread only.

namespace kx {
namespace {

using json = nlohmann::json;
using Value = std::variant<int, float, std::string>;
using Store = std::map<std::string, Value, std::less<>>;

struct State {
    bool loaded = false;
    // False when the file on disk must stay as it is for the rest of the run.
    bool mayReplaceFile = true;
};

State& state() {
    static State st;
    return st;
}

// JSON has no NaN or infinity, so those are written as text.
json floatToJson(float f) {
    if (std::isnan(f))
        return "nan";
    if (std::isinf(f))
        return f > 0 ? "inf" : "-inf";
    // A double prints with enough digits to come back as the same double, hence the same float.
    return static_cast<double>(f);
}

std::optional<float> floatFromJson(const json& v) {
    if (v.is_string()) {
        const auto& s = v.get_ref<const std::string&>();
        if (s == "nan")
            return std::numeric_limits<float>::quiet_NaN();
        if (s == "inf" || s == "-inf")
            return s == "inf" ? std::numeric_limits<float>::infinity()
                              : -std::numeric_limits<float>::infinity();
        return std::nullopt;
    }
    if (!v.is_number())
        return std::nullopt;
    const double d = v.get<double>();
    if (std::fabs(d) > std::numeric_limits<float>::max())
        return std::nullopt;
    return static_cast<float>(d);
}

std::optional<int> intFromJson(const json& v) {
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        return u <= INT_MAX ? std::optional<int>(static_cast<int>(u)) : std::nullopt;
    }
    if (v.is_number_integer()) {
        const auto i = v.get<std::int64_t>();
        return i >= INT_MIN && i <= INT_MAX ? std::optional<int>(static_cast<int>(i)) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<Value> valueFromJson(const json& entry) {
    if (!entry.is_object() || !entry.contains("t") || !entry.contains("v") || !entry["t"].is_string())
        return std::nullopt;
    const auto& type = entry["t"].get_ref<const std::string&>();
    const json& v = entry["v"];
    if (type == "int")
        return intFromJson(v);
    if (type == "float")
        return floatFromJson(v);
    if (type == "string" && v.is_string())
        return v.get<std::string>();
    return std::nullopt;
}

json valueToJson(const Value& value) {
    if (const int* i = std::get_if<int>(&value))
        return json{{"t", "int"}, {"v", *i}};
    if (const float* f = std::get_if<float>(&value))
        return json{{"t", "float"}, {"v", floatToJson(*f)}};
    return json{{"t", "string"}, {"v", std::get<std::string>(value)}};
}

struct Loaded {
    Store values;
    bool mayReplaceFile = true;
};

// Not worth saving over what is there: the player may still want it, or it may read fine next time.
Loaded keepFile() {
    return {.values = {}, .mayReplaceFile = false};
}

// The damaged file is moved aside, not overwritten by the next save: the player may want it back.
Loaded setAsideDamaged(const std::string& path, std::string_view reason) {
    const FileSystem::MovedAside moved = FileSystem::moveAside(path, ".bad");
    if (!moved.ok()) {
        Log::warning("Preferences file {} is damaged ({}) and could not be kept aside ({}); running with "
                     "defaults, not saving over it",
                     path, reason, moved.error);
        return keepFile();
    }
    Log::warning("Preferences file {} is damaged ({}); starting empty, old file kept as {}", path, reason,
                 moved.path);
    return {};
}

Loaded parseStore(const std::string& path, const std::string& text) {
    const json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object())
        return setAsideDamaged(path, doc.is_discarded() ? "not JSON" : "not a JSON object");
    Loaded loaded;
    for (const auto& [key, entry] : doc.items()) {
        std::optional<Value> value = valueFromJson(entry);
        if (!value)
            return setAsideDamaged(path, "bad entry");
        loaded.values.emplace(key, std::move(*value));
    }
    return loaded;
}

// Only a file that was read and does not parse is damaged; one that cannot be read is kept.
Loaded loadStore(const std::string& path) {
    std::string text;
    const FileSystem::ReadResult read = FileSystem::readText(path, text);
    if (read.ok())
        return parseStore(path, text);
    if (read.status == FileSystem::ReadStatus::Missing)
        return {};
    Log::warning("Cannot read preferences file {} ({}); running with defaults, not saving over it", path,
                 read.error);
    return keepFile();
}

} // namespace

std::map<std::string, Preferences::Value, std::less<>>& Preferences::store() {
    static Store values;
    if (!state().loaded) {
        Loaded loaded = loadStore(filePath());
        values = std::move(loaded.values);
        state() = {.loaded = true, .mayReplaceFile = loaded.mayReplaceFile};
    }
    return values;
}

int Preferences::getInt(std::string_view key, int fallback) {
    auto it = store().find(key);
    return it != store().end() && std::holds_alternative<int>(it->second) ? std::get<int>(it->second)
                                                                          : fallback;
}

float Preferences::getFloat(std::string_view key, float fallback) {
    auto it = store().find(key);
    return it != store().end() && std::holds_alternative<float>(it->second) ? std::get<float>(it->second)
                                                                            : fallback;
}

std::string Preferences::getString(std::string_view key, std::string_view fallback) {
    auto it = store().find(key);
    if (it != store().end() && std::holds_alternative<std::string>(it->second))
        return std::get<std::string>(it->second);
    return std::string(fallback);
}

void Preferences::setInt(std::string_view key, int value) {
    store().insert_or_assign(std::string(key), value);
    save();
}

void Preferences::setFloat(std::string_view key, float value) {
    store().insert_or_assign(std::string(key), value);
    save();
}

void Preferences::setString(std::string_view key, std::string_view value) {
    store().insert_or_assign(std::string(key), std::string(value));
    save();
}

bool Preferences::hasKey(std::string_view key) {
    return store().find(key) != store().end();
}

void Preferences::deleteKey(std::string_view key) {
    auto it = store().find(key);
    if (it == store().end())
        return;
    store().erase(it);
    save();
}

void Preferences::deleteAll() {
    store().clear();
    save();
}

bool Preferences::save() {
    json doc = json::object();
    for (const auto& [key, value] : store())
        doc[key] = valueToJson(value);
    if (!state().mayReplaceFile) {
        // Warned about once, when loading.
        Log::debug("Preferences not saved: {} is kept as it was", filePath());
        return false;
    }
    // Invalid UTF-8 is written as U+FFFD rather than throwing away the whole save.
    return FileSystem::writeAllText(filePath(),
                                    doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n");
}

void Preferences::reload() {
    state() = {};
}

std::string Preferences::filePath() {
    return FileSystem::persistentDataPath() + "/prefs.json";
}

} // namespace kx
