#pragma once

#include "platform/ads/AdConfiguration.h"
#include "platform/ads/AdError.h"
#include "platform/ads/AdFormat.h"

#include <functional>
#include <string_view>

namespace kx {

// The ad network behind AdService. A provider reports what happened through the reporter it was
// given; reports may come at any time (even inside load or show) and are queued by the service,
// which delivers them to the game from its frame hook. The service asks for at most one load and
// one show per format at a time.
class AdProvider {
public:
    struct Notice {
        enum class Kind { Initialised, Loaded, LoadFailed, Opened, OpenFailed, RewardEarned, Closed };
        Kind kind = Kind::Initialised;
        AdFormat format = AdFormat::Interstitial;
        AdError error;  // LoadFailed, OpenFailed
        int amount = 0; // RewardEarned
    };
    using Reporter = std::function<void(Notice)>;

    virtual ~AdProvider() = default;

    virtual void initialize(const AdConfiguration& config, Reporter reporter) = 0;
    virtual void load(AdFormat format) = 0;
    virtual void show(AdFormat format, std::string_view placement) = 0;
    // Once a frame with the real-time clock; providers that keep their own timers act here.
    virtual void poll(double /*realNow*/) {}
};

} // namespace kx
