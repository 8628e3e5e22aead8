/*
 * Runs a timed panel: enabling it refills the countdown and starts the routine that later hides
 * it.
 */
#include "foundation/ads/SteamAd.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/math/Mathf.h"

#include <string>

namespace kx {

void SteamAd::onEnable() {
    time = initTime;
    startRoutine(hideLater());
}

void SteamAd::update() {
    // Feeds the label only; the hiding is timed by hideLater.
    time -= Time::deltaTime();
    if (Text* label = textField.get())
        label->setText(std::to_string(Mathf::roundToInt(time)));
}

Routine SteamAd::hideLater() {
    co_await WaitForSeconds{initTime};
    gameObject().setActive(false);
}

} // namespace kx
