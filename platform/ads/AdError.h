#pragma once

#include <string>
#include <string_view>

namespace kx {

enum class AdErrorCode {
    NotInitialized, // load() before AdService::initialize()
    NotLoaded,      // show() with no loaded ad (never loaded, still loading, or already shown)
    NoFill,         // the provider had no ad to give
    DisplayFailed,  // the provider could not show a loaded ad
};

struct AdError {
    AdErrorCode code = AdErrorCode::NoFill;
    std::string message;
};

inline std::string_view adErrorName(AdErrorCode code) {
    switch (code) {
    case AdErrorCode::NotInitialized:
        return "not initialised";
    case AdErrorCode::NotLoaded:
        return "not loaded";
    case AdErrorCode::NoFill:
        return "no fill";
    case AdErrorCode::DisplayFailed:
        return "display failed";
    }
    return "unknown";
}

} // namespace kx
