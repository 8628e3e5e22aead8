#pragma once

#include "platform/ads/AdConfiguration.h"
#include "platform/ads/AdListeners.h"
#include "platform/ads/AdProvider.h"
#include "platform/ads/AdUnit.h"
#include "platform/core/EngineSystem.h"

#include <memory>
#include <vector>

namespace kx {

// The game's way to ads: one service per engine, made on first use by AdService::get(), with an
// interstitial and a rewarded unit. The provider is the offline one unless another is set before
// initialize(). Whatever the provider reports is queued and handed to the game from afterUpdate,
// on the game thread, so listeners never run inside initialize(), load() or show(); reports raised
// while listeners run (a listener that shows an ad) are handed over the next frame. The service
// keeps going across scene loads and works at time scale 0 (providers use real time).
class AdService : public EngineSystem {
public:
    AdService();
    ~AdService() override;

    static AdService& get();

    int order() const override { return 950; }
    void afterUpdate(float dt) override;

    // Before initialize(); ignored (with a warning) after it.
    void setProvider(std::unique_ptr<AdProvider> provider);
    // Units may load as soon as this returns; initialised follows from the frame. Once only.
    void initialize(const AdConfiguration& config);
    bool isInitialized() const { return initialized_; }
    const AdConfiguration& configuration() const { return config_; }

    AdUnit& interstitial() { return interstitial_; }
    AdUnit& rewarded() { return rewarded_; }
    AdUnit& unit(AdFormat format) { return format == AdFormat::Rewarded ? rewarded_ : interstitial_; }

    AdListeners<> initialised;

private:
    friend class AdUnit;
    void post(AdProvider::Notice notice);
    AdProvider& provider() { return *provider_; }

    std::unique_ptr<AdProvider> provider_;
    AdConfiguration config_;
    bool initialized_ = false;
    std::vector<AdProvider::Notice> pending_;
    AdUnit interstitial_;
    AdUnit rewarded_;
};

} // namespace kx
