#pragma once

#include "foundation/NumberText.h"
#include "platform/serialization/OrderedMap.h"

#include <cstdint>
#include <string>

namespace kx {

using Props = OrderedMap<int32_t, std::string>;

// Typed reads and writes of a record's int-keyed property table in its text forms. A write
// replaces the key's text in place (keeping the insertion order) or appends the key; a read of a
// missing or unreadable key gives the fallback.
class PropertyTable {
public:
    static float getFloat(const Props& props, int32_t key, float fallback = 0.0f) {
        const std::string* text = props.find(key);
        const auto value = text != nullptr ? NumberText::parseFloat(*text) : std::nullopt;
        return value.value_or(fallback);
    }
    static int32_t getInt(const Props& props, int32_t key, int32_t fallback = 0) {
        const std::string* text = props.find(key);
        const auto value = text != nullptr ? NumberText::parseInt(*text) : std::nullopt;
        return value.value_or(fallback);
    }
    static bool getFlag(const Props& props, int32_t key, bool fallback = false) {
        const std::string* text = props.find(key);
        return text != nullptr ? NumberText::parseFlag(*text) : fallback;
    }
    static std::string getText(const Props& props, int32_t key, const std::string& fallback = {}) {
        const std::string* text = props.find(key);
        return text != nullptr ? *text : fallback;
    }

    static void setFloat(Props& props, int32_t key, float value) {
        props.set(key, NumberText::formatFloat(value));
    }
    static void setInt(Props& props, int32_t key, int32_t value) {
        props.set(key, NumberText::formatInt(value));
    }
    static void setFlag(Props& props, int32_t key, bool value) {
        props.set(key, NumberText::formatFlag(value));
    }
    static void setText(Props& props, int32_t key, std::string value) { props.set(key, std::move(value)); }
};

} // namespace kx
