/*
 * Decides whether a robot's name may serve as its file name. The tests run in a fixed order and
 * the first that fails gives the answer, so a name with several faults reports one reason. An
 * empty name has a text id of its own, the other refusals share one through invalid, and a default
 * Check means the name is good.
 */
#include "robots/files/CustomKranixFileName.h"

#include "foundation/settings/GameSettings.h"
#include "platform/io/FileSystem.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

namespace kx {
namespace {

constexpr std::string_view kForbidden = R"(/\:*?"<>|)";

// Case-insensitive, as the folder may lie on a file system that ignores case.
bool containsIgnoringCase(std::string_view text, std::string_view part) {
    const auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
    return std::search(text.begin(), text.end(), part.begin(), part.end(),
                       [&](char a, char b) { return lower(a) == lower(b); }) != text.end();
}

CustomKranixFileName::Check invalid(std::string reason) {
    return {CustomKranixFileName::invalidNameTextId, std::move(reason)};
}

} // namespace

CustomKranixFileName::Check CustomKranixFileName::check(std::string_view name) {
    if (name.empty())
        return {emptyNameTextId, "the name is empty"};
    if (name == "." || name == "..")
        return invalid(fmt::format("'{}' names a folder", name));
    if (name.size() > maxLength)
        return invalid(fmt::format("the name is longer than {} bytes", maxLength));
    // Goes byte by byte: bytes of 0x80 and above pass, so UTF-8 letters are allowed. Where char is
    // signed, the cast keeps them from being negative and so below 0x20.
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f)
            return invalid(fmt::format("the name holds the control character {:#04x}", u));
        if (kForbidden.find(c) != std::string_view::npos)
            return invalid(fmt::format("the name holds '{}'", c));
    }
    // back() needs a non-empty name, which the first test ensures.
    if (name.back() == '.' || name.back() == ' ')
        return invalid("the name ends in a dot or a space");
    for (const std::string_view suffix : {GameSettings::IMAGE_SUFFIX, GameSettings::META_SUFFIX})
        if (containsIgnoringCase(name, suffix))
            return invalid(fmt::format("the name holds '{}', which robot lists pass over", suffix));
    if (FileSystem::isTemporaryName(name))
        return invalid("the name has the form of a temporary file");
    return {};
}

} // namespace kx
