#pragma once

#include "platform/core/Resources.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kx {

// One template the game builds on first load: a catalogue row, named by its index, or a weapon
// effect, which no file stores and goes by its resource path alone.
struct TemplateRow {
    std::optional<int> index = std::nullopt;
    std::string_view path = {}; // only without an index
    Resources::Builder build;
};

// Every template the game ships with, one row each: the catalogue's in index order, then the
// effects. registerContent() registers them all.
std::span<const TemplateRow> templateTable();

// The resource path a row goes by: its catalogue row's, or its own. Empty for an index the
// catalogue has no row for.
std::string templatePath(const TemplateRow& row);

} // namespace kx
