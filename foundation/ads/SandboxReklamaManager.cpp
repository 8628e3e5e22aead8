/*
 * Decides whether the end of a sandbox battle brings an interstitial. Played seconds and battle
 * starts build up in the preferences; process tests both and, when either is due, clears them and
 * shows the advert.
 */
#include "foundation/ads/SandboxReklamaManager.h"

#include "foundation/ads/KranixCreatorReklamaManager.h"
#include "platform/ads/AdService.h"
#include "platform/io/Preferences.h"

namespace kx {

void SandboxReklamaManager::awake() {
    // init is static, so the keys are seeded at most once per process, and counts left by an
    // earlier run are kept.
    if (init)
        return;
    init = true;
    if (!Preferences::hasKey(TIME_COUNT))
        Preferences::setFloat(TIME_COUNT, 0.0f);
    if (!Preferences::hasKey(BATTLES_COUNT))
        Preferences::setInt(BATTLES_COUNT, 0);
}

void SandboxReklamaManager::start() {
    AdService::get().interstitial().load();
}

void SandboxReklamaManager::update() {
    KranixCreatorReklamaManager::countPlayedSeconds(timeDelta, TIME_COUNT);
}

void SandboxReklamaManager::incrementBattleNumber() {
    Preferences::setInt(BATTLES_COUNT, Preferences::getInt(BATTLES_COUNT) + 1);
}

void SandboxReklamaManager::process() {
    // Exactly three: a count that went past it (battles started without ending) waits for the time.
    const bool due = Preferences::getFloat(TIME_COUNT) > SECONDS_BETWEEN_ADS ||
                     Preferences::getInt(BATTLES_COUNT) == BATTLES_BETWEEN_ADS;
    if (!due)
        return;
    // Both counts restart whichever one was due, so an advert shown for time also discards the
    // battles counted so far.
    Preferences::setFloat(TIME_COUNT, 0.0f);
    Preferences::setInt(BATTLES_COUNT, 0);
    showAd();
}

void SandboxReklamaManager::showAd() {
    KranixCreatorReklamaManager::showInterstitial(steamAd, PLACEMENT);
}

} // namespace kx
