#pragma once

#include "platform/core/Component.h"

#include <memory>
#include <string_view>

namespace kx {

class AdUnit;

// Glue between the ad service and the game for interstitials: logs their events and asks for the
// next advert after a failure or a close. It subscribes when created, once per ad service (so once
// per run of the game): a second scene that carries it adds nothing, and the listeners, which hold
// nothing of this object, outlive it.
class InterstitialAdIniter : public Component {
public:
    void awake() override;

    static bool subscribed() { return !subscription.expired(); }

private:
    // Held by the listeners only: it dies with the service that holds them.
    static inline std::weak_ptr<void> subscription;
};

// The events both kinds of advert share: one log line each, starting with label ("Interstitial
// ad"), and a new load after a failed load, a failed open or a close. Every listener holds token.
void subscribeAdEvents(AdUnit& unit, std::string_view label, const std::shared_ptr<void>& token);

} // namespace kx
