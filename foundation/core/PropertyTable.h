#pragma once

#include "platform/base/Numbers.h"
#include "platform/serialization/OrderedMap.h"

#include <cstdint>
#include <string>

namespace kx {

using Props = OrderedMap<int32_t, std::string>;

// Typed reads and writes of a record's int-keyed property table in its text forms. A write
// replaces the key's text in place (keeping the insertion order) or appends the key; a read of a
// missing or unreadable key gives the fallback. Flags are "1" and "0"; only "1" reads as on.
class PropertyTable {
public:
    static float getFloat(const Props& props, int32_t key, float fallback = 0.0f) {
        const std::string* text = props.find(key);
        const auto value = text != nullptr ? Numbers::tryParseFloat(*text) : std::nullopt;
        return value.value_or(fallback);
    }
    static int32_t getInt(const Props& props, int32_t key, int32_t fallback = 0) {
        const std::string* text = props.find(key);
        const auto value = text != nullptr ? Numbers::tryParseInt(*text) : std::nullopt;
        return value.value_or(fallback);
    }
    static bool getFlag(const Props& props, int32_t key, bool fallback = false) {
        const std::string* text = props.find(key);
        return text != nullptr ? *text == "1" : fallback;
    }
    static std::string getText(const Props& props, int32_t key, const std::string& fallback = {}) {
        const std::string* text = props.find(key);
        return text != nullptr ? *text : fallback;
    }

    static void setFloat(Props& props, int32_t key, float value) {
        props.set(key, Numbers::formatFloatR(value));
    }
    static void setInt(Props& props, int32_t key, int32_t value) {
        props.set(key, Numbers::formatInt(value));
    }
    static void setFlag(Props& props, int32_t key, bool value) { props.set(key, value ? "1" : "0"); }
    static void setText(Props& props, int32_t key, std::string value) { props.set(key, std::move(value)); }
};

} // namespace kx
