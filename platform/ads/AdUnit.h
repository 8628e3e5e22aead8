#pragma once

#include "platform/ads/AdError.h"
#include "platform/ads/AdFormat.h"
#include "platform/ads/AdListeners.h"
#include "platform/ads/AdProvider.h"

#include <string>
#include <string_view>

namespace kx {

class AdService;

// One kind of ad (interstitial or rewarded), reached through AdService. load() fetches an ad and
// show() plays it once; after it closes, load again for the next one. Listeners are called from
// the frame (AdService's afterUpdate), never inside load() or show(), and the unit's state has
// already moved on when they run (isLoaded() is true inside a loaded listener).
// Order of a show: opened, then for a rewarded ad rewardEarned, then closed; or openFailed alone.
// A failed load (other than before initialisation) is retried by itself after a real-time delay that
// starts at 2 s and doubles up to 64 s; a successful load resets it.
class AdUnit {
public:
    static constexpr float FirstRetryDelay = 2.0f;
    static constexpr float MaxRetryDelay = 64.0f;

    AdUnit(AdFormat format, AdService& service);
    AdUnit(const AdUnit&) = delete;
    AdUnit& operator=(const AdUnit&) = delete;

    AdFormat format() const { return format_; }

    // Does nothing while an ad is loading, waiting for its retry, loaded or showing. Before
    // AdService::initialize() it fails (not initialised) and is not retried.
    void load();
    bool isLoaded() const { return state_ == State::Loaded; }
    // Loading or waiting to retry.
    bool isLoading() const { return state_ == State::Loading || state_ == State::RetryWaiting; }
    bool isShowing() const { return state_ == State::Opening || state_ == State::Showing; }
    // Plays the loaded ad; without one, openFailed (not loaded). The ad is used up by the call,
    // even if the provider then fails to open it.
    void show(std::string_view placementName);
    // The placement of the ad showing, or of the last one shown.
    const std::string& placement() const { return placement_; }
    // The wait before the next retry, should the next load fail.
    float retryDelay() const { return retryDelay_; }

    AdListeners<> loaded;
    AdListeners<const AdError&> loadFailed;
    AdListeners<> opened;
    AdListeners<const AdError&> openFailed;
    AdListeners<int> rewardEarned;
    AdListeners<> closed;

private:
    friend class AdService;
    enum class State { Idle, Loading, RetryWaiting, Loaded, Opening, Showing };
    using Notice = AdProvider::Notice;

    void startDueRetry(double realNow);
    void receive(const Notice& notice, double realNow);
    void receiveLoadFailed(const AdError& error, double realNow);
    void receiveOpenFailed(const AdError& error);
    void fail(Notice::Kind kind, AdErrorCode code, std::string message);

    AdService& service_;
    AdFormat format_;
    State state_ = State::Idle;
    std::string placement_;
    double retryAt_ = 0.0;
    float retryDelay_ = FirstRetryDelay;
};

} // namespace kx
