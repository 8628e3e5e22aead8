/*
 * Attaches listeners to the interstitial unit that log its events and request the next advert. The
 * awake method passes a token to subscribeAdEvents, where each listener captures a copy;
 * subscription only watches it, so another awake adds nothing while a listener lives.
 */
#include "foundation/ads/InterstitialAdIniter.h"

#include "platform/ads/AdService.h"
#include "platform/base/Log.h"

#include <string>

namespace kx {

namespace {

std::string errorText(const AdError& error) {
    return error.message.empty() ? std::string(adErrorName(error.code)) : error.message;
}

void reloadAfterFailure(AdUnit& unit, const AdError& error) {
    // Asked before the service was initialised: asking again would fail again every frame.
    if (error.code != AdErrorCode::NotInitialized)
        unit.load();
}

} // namespace

void InterstitialAdIniter::awake() {
    if (subscribed())
        return;
    // This local owner keeps the token alive until the listeners hold it; the weak subscription
    // alone would expire immediately.
    auto token = std::make_shared<int>(0);
    subscription = token;
    subscribeAdEvents(AdService::get().interstitial(), "Interstitial ad", token);
}

void subscribeAdEvents(AdUnit& unit, std::string_view label, const std::shared_ptr<void>& token) {
    // The listeners run after this call returns, so they need their own string rather than a view
    // of the caller's text.
    const std::string name(label);
    unit.loaded.add([token, name] { Log::info("{} loaded", name); });
    unit.loadFailed.add([token, name, &unit](const AdError& error) {
        Log::warning("{} failed to load with error code: {}", name, errorText(error));
        reloadAfterFailure(unit, error);
    });
    unit.opened.add([token, name] { Log::info("{} opened", name); });
    unit.openFailed.add([token, name, &unit](const AdError& error) {
        Log::warning("{} failed to open with error code: {}", name, errorText(error));
        reloadAfterFailure(unit, error);
    });
    unit.closed.add([token, name, &unit] {
        Log::info("{} closed", name);
        unit.load();
    });
}

} // namespace kx
