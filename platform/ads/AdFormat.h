#pragma once

#include <string_view>

namespace kx {

enum class AdFormat { Interstitial, Rewarded };

// As written in the log: "interstitial", "rewarded".
inline std::string_view adFormatName(AdFormat format) {
    return format == AdFormat::Rewarded ? "rewarded" : "interstitial";
}

} // namespace kx
