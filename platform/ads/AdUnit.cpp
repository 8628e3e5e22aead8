/*
 * Carries one ad from idle through loading, loaded, opening and showing, then back to idle.
 * load(), show() and startDueRetry() move the state on and pass the request to the service's
 * provider. The answers arrive through receive(), which drops a Loaded, Opened, RewardEarned or
 * Closed notice that doesn't fit the current state. The unit's own refusals are posted to the
 * service as the same kind of notice, so listeners hear of them by the same route.
 */
#include "platform/ads/AdUnit.h"

#include "platform/ads/AdService.h"
#include "platform/base/Log.h"

#include <algorithm>
#include <utility>

namespace kx {

using Kind = AdProvider::Notice::Kind;

AdUnit::AdUnit(AdFormat format, AdService& service) : service_(service), format_(format) {}

void AdUnit::load() {
    if (!service_.isInitialized()) {
        fail(Kind::LoadFailed, AdErrorCode::NotInitialized, "load before the ad service was initialised");
        return;
    }
    if (state_ != State::Idle)
        return;
    state_ = State::Loading;
    service_.provider().load(format_);
}

void AdUnit::show(std::string_view placementName) {
    if (state_ != State::Loaded) {
        fail(Kind::OpenFailed, AdErrorCode::NotLoaded,
             fmt::format("no {} ad loaded for \"{}\"", adFormatName(format_), placementName));
        return;
    }
    // The state changes before the provider is called because a provider may report from inside
    // show(), as OfflineAdProvider does, and Opened only counts while Opening.
    state_ = State::Opening;
    placement_ = placementName;
    service_.provider().show(format_, placementName);
}

void AdUnit::fail(Kind kind, AdErrorCode code, std::string message) {
    service_.post(Notice{kind, format_, AdError{code, std::move(message)}, 0});
}

void AdUnit::startDueRetry(double realNow) {
    if (state_ != State::RetryWaiting || realNow < retryAt_)
        return;
    state_ = State::Loading;
    service_.provider().load(format_);
}

void AdUnit::receive(const Notice& notice, double realNow) {
    const std::string_view name = adFormatName(format_);
    switch (notice.kind) {
    case Kind::Loaded:
        if (state_ != State::Loading)
            return;
        state_ = State::Loaded;
        retryDelay_ = FirstRetryDelay;
        Log::info("Ads: {} loaded", name);
        loaded.invoke();
        return;
    case Kind::LoadFailed:
        receiveLoadFailed(notice.error, realNow);
        return;
    case Kind::Opened:
        if (state_ != State::Opening)
            return;
        state_ = State::Showing;
        Log::info("Ads: {} opened ({})", name, placement_);
        opened.invoke();
        return;
    case Kind::OpenFailed:
        receiveOpenFailed(notice.error);
        return;
    case Kind::RewardEarned:
        if (state_ != State::Showing)
            return;
        Log::info("Ads: {} reward earned {} ({})", name, notice.amount, placement_);
        rewardEarned.invoke(notice.amount);
        return;
    case Kind::Closed:
        if (state_ != State::Showing)
            return;
        // Idle is set before the listeners run, so a closed listener can call load() for the next
        // ad without being turned away.
        state_ = State::Idle;
        Log::info("Ads: {} closed ({})", name, placement_);
        closed.invoke();
        return;
    case Kind::Initialised:
        return;
    }
}

void AdUnit::receiveLoadFailed(const AdError& error, double realNow) {
    const std::string_view name = adFormatName(format_);
    // Our own refusals (before initialisation) are not the provider's answer to a load in flight.
    if (error.code == AdErrorCode::NotInitialized || state_ != State::Loading) {
        // State and delay stay untouched here, so a refused load is not retried and does not
        // lengthen a later wait.
        Log::warning("Ads: {} load failed ({}: {})", name, adErrorName(error.code), error.message);
        loadFailed.invoke(error);
        return;
    }
    state_ = State::RetryWaiting;
    retryAt_ = realNow + retryDelay_;
    Log::warning("Ads: {} load failed ({}: {}), retrying in {} s", name, adErrorName(error.code),
                 error.message, retryDelay_);
    // Doubled only after this wait was set and logged: failures in a row wait 2, 4, 8, 16, 32, 64
    // and then 64 s again.
    retryDelay_ = std::min(retryDelay_ * 2.0f, MaxRetryDelay);
    loadFailed.invoke(error);
}

void AdUnit::receiveOpenFailed(const AdError& error) {
    // show() posts NotLoaded for its own refusal, which can come while an earlier ad is playing.
    // Going to Idle then would make receive() drop that ad's reward and close.
    if (error.code != AdErrorCode::NotLoaded) {
        if (state_ != State::Opening)
            return;
        state_ = State::Idle;
    }
    Log::warning("Ads: {} open failed ({}: {})", adFormatName(format_), adErrorName(error.code),
                 error.message);
    openFailed.invoke(error);
}

} // namespace kx
