/*
 * Counts played seconds in the preferences and shows an interstitial once they exceed
 * SECONDS_BETWEEN_ADS. Each update first adds frame time, then checks the stored count.
 */
#include "foundation/ads/KranixCreatorReklamaManager.h"

#include "platform/ads/AdService.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/io/Preferences.h"

namespace kx {

void KranixCreatorReklamaManager::awake() {
    if (init)
        return;
    init = true;
    if (!Preferences::hasKey(TIME_COUNT))
        Preferences::setFloat(TIME_COUNT, 0.0f);
}

void KranixCreatorReklamaManager::start() {
    AdService::get().interstitial().load();
}

void KranixCreatorReklamaManager::update() {
    countPlayedSeconds(timeDelta, TIME_COUNT);
    process();
}

void KranixCreatorReklamaManager::process() {
    if (Preferences::getFloat(TIME_COUNT) <= SECONDS_BETWEEN_ADS)
        return;
    // Resetting before the show keeps the next frame from asking again, even if nothing could be
    // shown.
    Preferences::setFloat(TIME_COUNT, 0.0f);
    showAd();
}

void KranixCreatorReklamaManager::showAd() {
    showInterstitial(steamAd, PLACEMENT);
}

// Writes the preference about once a second instead of every frame. The excess is dropped: a sum
// of 1.02 adds 1 and restarts from 0.
void KranixCreatorReklamaManager::countPlayedSeconds(float& timeDelta, std::string_view key) {
    timeDelta += Time::deltaTime();
    if (timeDelta <= 1.0f)
        return;
    timeDelta = 0.0f;
    Preferences::setFloat(key, Preferences::getFloat(key) + 1.0f);
}

void KranixCreatorReklamaManager::showInterstitial(const Handle<SteamAd>& fallback,
                                                   std::string_view placement) {
    AdUnit& ad = AdService::get().interstitial();
    if (ad.isLoaded()) {
        ad.show(placement);
        return;
    }
    // Without a loaded advert the fallback panel is activated, if there is one.
    if (SteamAd* panel = fallback.get())
        panel->gameObject().setActive(true);
}

} // namespace kx
