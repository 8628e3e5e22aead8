#pragma once

#include "foundation/menus/GoldVaultDisplay.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"

#include <functional>
#include <string>
#include <string_view>

namespace kx {

// The main menu's rewarded adverts: up to five a day, 20 gold for each one watched to the end.
// The day's count lives in the progress store under the day of the year it counts.
class RewardedVideosManager : public Component {
public:
    static inline const std::string DAY_KEY = "DAY_KEY";
    static inline const std::string ADS_USED = "ADS_USED";
    static constexpr std::string_view PLACEMENT = "Rewarded Ad Main Menu";
    static constexpr int ADS_PER_DAY = 5;
    static constexpr int GOLD_PER_AD = 20;

    // The manager of the live main menu; none once it is gone.
    static inline Handle<RewardedVideosManager> instance;
    static RewardedVideosManager* Instance() { return instance.get(); }

    // Today's day of the year, 1 to 366. Reads the local date; tests put their own calendar here
    // (and put localDayOfYear back when done).
    static int localDayOfYear();
    static inline std::function<int()> today = &RewardedVideosManager::localDayOfYear;

    Handle<GoldVaultDisplay> vault;
    Handle<AudioSource> buttonPing;
    Handle<GameObject> rewardForAdsMenuPopUp; // the offer
    Handle<GameObject> rewardForAdsPopUp;     // gold received
    Handle<GameObject> outOfAdsPopUp;         // no adverts left today
    Handle<GameObject> couldNotLoadAdPopUp;   // no advert to show

    void start() override;

    // Buttons of the menu.
    void openRewardForAdsMenu();
    void playRewardedVideo();

    // Pays one reward through the live menu, showing the balance and the pop-up.
    void awardGold();
    // Pays an earned reward: through the menu while it lives, else straight into the progress
    // store, so an advert that ends after the menu has gone still pays.
    static void payReward();

private:
    static void resetCountOnNewDay();
    static int adsUsed();
    static bool addGoldAndSave();
};

} // namespace kx
