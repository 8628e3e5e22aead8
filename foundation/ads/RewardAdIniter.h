#pragma once

#include "platform/core/Component.h"

#include <memory>

namespace kx {

// Glue between the ad service and the game for rewarded adverts: logs their events, asks for the
// next advert after a failure or a close, and pays the gold of each one watched to the end. Like
// InterstitialAdIniter it subscribes once per ad service, so one earned reward pays once however
// many main menus have been opened.
class RewardAdIniter : public Component {
public:
    void awake() override;

    static bool subscribed() { return !subscription.expired(); }

private:
    static inline std::weak_ptr<void> subscription;
};

} // namespace kx
