/*
 * Collects the provider's notices in a queue and delivers them once a frame, to the service's own
 * listeners or to the unit of the notice's format. afterUpdate polls the provider and lets both
 * units start due retries before it takes the queue, so notices posted during those steps go out
 * in the same frame.
 */
#include "platform/ads/AdService.h"

#include "platform/ads/OfflineAdProvider.h"
#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"

#include <utility>

namespace kx {

AdService::AdService()
    : provider_(std::make_unique<OfflineAdProvider>()), interstitial_(AdFormat::Interstitial, *this),
      rewarded_(AdFormat::Rewarded, *this) {}

AdService::~AdService() = default;

AdService& AdService::get() {
    return Engine::current().system<AdService>();
}

void AdService::setProvider(std::unique_ptr<AdProvider> provider) {
    if (initialized_) {
        Log::warning("Ads: provider change after initialisation ignored");
        return;
    }
    // A null provider is dropped and the current one stays, since provider_ is used without a
    // check.
    if (provider)
        provider_ = std::move(provider);
}

void AdService::initialize(const AdConfiguration& config) {
    if (initialized_) {
        Log::warning("Ads: already initialised");
        return;
    }
    // Set before the provider is called, so a repeated call from inside its initialize() is
    // refused.
    initialized_ = true;
    config_ = config;
    provider_->initialize(config_, [this](AdProvider::Notice notice) { post(std::move(notice)); });
}

void AdService::post(AdProvider::Notice notice) {
    pending_.push_back(std::move(notice));
}

void AdService::afterUpdate(float /*dt*/) {
    const double now = Time::realtimeAsDouble();
    provider_->poll(now);
    interstitial_.startDueRetry(now);
    rewarded_.startDueRetry(now);

    // Swapped out so that what listeners cause waits for the next frame.
    std::vector<AdProvider::Notice> batch;
    batch.swap(pending_);
    for (const AdProvider::Notice& notice : batch) {
        if (notice.kind == AdProvider::Notice::Kind::Initialised) {
            Log::info("Ads: initialised");
            initialised.invoke();
        } else {
            unit(notice.format).receive(notice, now);
        }
    }
}

} // namespace kx
