/*
 * Hooks the game to the rewarded advert's events once, however often awake runs, and routes each
 * earned reward to the gold payout.
 */
#include "foundation/ads/RewardAdIniter.h"

#include "foundation/ads/InterstitialAdIniter.h"
#include "foundation/ads/RewardedVideosManager.h"
#include "platform/ads/AdService.h"
#include "platform/base/Log.h"

namespace kx {

void RewardAdIniter::awake() {
    if (subscribed())
        return;
    auto token = std::make_shared<int>(0);
    // The handlers' copies of the token keep it alive after awake returns, so subscribed() turns
    // false once they are destroyed.
    subscription = token;
    AdUnit& rewarded = AdService::get().rewarded();
    subscribeAdEvents(rewarded, "Reward ad", token);
    rewarded.rewardEarned.add([token](int) {
        RewardedVideosManager::payReward();
        Log::info("Reward ad earned");
    });
}

} // namespace kx
