/*
 * Plays the part of an ad network with timers alone. load() and show() only note an end time in
 * the format's slot, and poll() compares those times with the clock and finishes what is due, so
 * nothing loads or closes unless poll() keeps being called. Results leave through the reporter
 * handed to initialize().
 */
#include "platform/ads/OfflineAdProvider.h"

#include "platform/base/Log.h"
#include "platform/core/Time.h"

#include <utility>

namespace kx {

using Kind = AdProvider::Notice::Kind;

void OfflineAdProvider::initialize(const AdConfiguration& config, Reporter reporter) {
    report_ = std::move(reporter);
    if (config.userPrivacyDialog) {
        // No dialog to draw offline: the player is taken to have read and accepted both pages.
        if (config.userAgreementUrl.empty() || config.privacyPolicyUrl.empty())
            Log::warning("Ads: privacy dialog asked for without a user agreement or privacy policy address");
        Log::info("Ads: privacy dialog accepted (agreement {}, policy {})", config.userAgreementUrl,
                  config.privacyPolicyUrl);
    }
    report(Kind::Initialised, AdFormat::Interstitial);
}

void OfflineAdProvider::load(AdFormat format) {
    Slot& s = slot(format);
    s.loading = true;
    // Loading again before this time is reached starts the wait afresh; one Loaded or LoadFailed
    // answers both calls.
    s.loadReadyAt = Time::realtimeAsDouble() + settings_.loadDelay;
}

void OfflineAdProvider::show(AdFormat format, std::string_view /*placement*/) {
    if (failShows_) {
        report(Kind::OpenFailed, format, {AdErrorCode::DisplayFailed, "offline provider set to fail shows"});
        return;
    }
    Slot& s = slot(format);
    s.showing = true;
    s.showEndsAt = Time::realtimeAsDouble() + settings_.showDuration;
    report(Kind::Opened, format);
}

void OfflineAdProvider::poll(double realNow) {
    for (AdFormat format : {AdFormat::Interstitial, AdFormat::Rewarded}) {
        Slot& s = slot(format);
        if (s.loading && realNow >= s.loadReadyAt)
            finishLoad(format);
        if (s.showing && realNow >= s.showEndsAt)
            finishShow(format);
    }
}

void OfflineAdProvider::finishLoad(AdFormat format) {
    // Cleared before reporting, so that a load() made from inside the reporter is not wiped out
    // afterwards.
    slot(format).loading = false;
    if (loadFailures_ == 0) {
        report(Kind::Loaded, format);
        return;
    }
    // A negative count (Always) is never used up. After failLoads(2), two loads fail and the third
    // succeeds.
    if (loadFailures_ > 0)
        --loadFailures_;
    report(Kind::LoadFailed, format, {AdErrorCode::NoFill, "offline provider set to fail loads"});
}

void OfflineAdProvider::finishShow(AdFormat format) {
    slot(format).showing = false;
    // The reward must go first: AdUnit accepts it only while showing, and Closed ends that.
    if (format == AdFormat::Rewarded)
        report(Kind::RewardEarned, format, {}, settings_.rewardAmount);
    report(Kind::Closed, format);
}

void OfflineAdProvider::report(Kind kind, AdFormat format, AdError error, int amount) {
    // Without a reporter, as before initialize(), the notice is dropped.
    if (report_)
        report_(Notice{kind, format, std::move(error), amount});
}

} // namespace kx
