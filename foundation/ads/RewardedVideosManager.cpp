/*
 * Runs the daily allowance of rewarded adverts and pays out their gold. start publishes the live
 * manager, requests an advert and clears the count when the stored day is not today. Playing
 * spends an attempt before the advert is shown, while the payout arrives separately through
 * payReward, with or without a live manager. Count and gold sit in the same progress store, which
 * is saved after each change.
 */
#include "foundation/ads/RewardedVideosManager.h"

#include "foundation/progress/ShopManager.h"
#include "foundation/ui/PanelButton.h"
#include "platform/ads/AdService.h"
#include "platform/base/Log.h"

#include <ctime>

namespace kx {

int RewardedVideosManager::localDayOfYear() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_yday counts from 0, so 1 January gives 1 and 31 December of a leap year gives 366.
    return local.tm_yday + 1;
}

void RewardedVideosManager::start() {
    instance = Handle<RewardedVideosManager>(this);
    AdService::get().rewarded().load();
    resetCountOnNewDay();
}

void RewardedVideosManager::resetCountOnNewDay() {
    ShopRegistry* store = ShopManager::shopRegistry.get();
    if (!store) {
        Log::error("rewarded adverts: no progress store to count them in");
        return;
    }
    const int day = today();
    // Only the day of the year: the same date a year later counts as the same day.
    if (store->HasKey(DAY_KEY) && store->GetInt(DAY_KEY) == day)
        return;
    store->SetInt(DAY_KEY, day);
    store->SetInt(ADS_USED, 0);
    ShopManager::saveShopRegistry();
}

// A missing store or key reads as 0, so a player who has never watched an advert gets the offer.
int RewardedVideosManager::adsUsed() {
    const ShopRegistry* store = ShopManager::shopRegistry.get();
    return store && store->HasKey(ADS_USED) ? store->GetInt(ADS_USED) : 0;
}

void RewardedVideosManager::openRewardForAdsMenu() {
    PanelButton::playClick(buttonPing);
    // With 4 attempts used the offer still opens for the fifth; with 5 the out-of-adverts panel
    // opens instead.
    PanelButton::setTargetActive(adsUsed() < ADS_PER_DAY ? rewardForAdsMenuPopUp : outOfAdsPopUp, true);
}

void RewardedVideosManager::playRewardedVideo() {
    PanelButton::setTargetActive(rewardForAdsMenuPopUp, false);
    // The attempt counts whether or not an advert then plays to the end.
    if (ShopRegistry* store = ShopManager::shopRegistry.get()) {
        store->SetInt(ADS_USED, adsUsed() + 1);
        ShopManager::saveShopRegistry();
    }
    AdUnit& ad = AdService::get().rewarded();
    if (ad.isLoaded())
        ad.show(PLACEMENT);
    else
        PanelButton::setTargetActive(couldNotLoadAdPopUp, true);
}

void RewardedVideosManager::awardGold() {
    // Without a store nothing was paid, so neither the balance nor the pop-up may show a reward.
    if (!addGoldAndSave())
        return;
    if (GoldVaultDisplay* display = vault.get())
        display->setAmount(ShopManager::shopRegistry->goldAmount);
    PanelButton::setTargetActive(rewardForAdsPopUp, true);
}

void RewardedVideosManager::payReward() {
    if (RewardedVideosManager* manager = Instance())
        manager->awardGold();
    else
        addGoldAndSave();
}

bool RewardedVideosManager::addGoldAndSave() {
    ShopRegistry* store = ShopManager::shopRegistry.get();
    if (!store) {
        Log::error("rewarded advert: {} gold earned but there is no progress store to pay into", GOLD_PER_AD);
        return false;
    }
    store->addGoldAmount(GOLD_PER_AD);
    ShopManager::saveShopRegistry();
    return true;
}

} // namespace kx
