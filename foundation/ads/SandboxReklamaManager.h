#pragma once

#include "foundation/ads/SteamAd.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

#include <string_view>

namespace kx {

// The sandbox's interstitial timer. It counts seconds of play and battles started, in the
// preferences across runs, but only ever shows an advert when a battle ends: after three battles
// or three minutes since the last one.
class SandboxReklamaManager : public Component {
public:
    static constexpr std::string_view TIME_COUNT = "TIME_COUNT_SANDBOX";
    static constexpr std::string_view BATTLES_COUNT = "BATTLES_COUNT_SANDBOX";
    static constexpr std::string_view PLACEMENT = "Sandbox Ad";
    static constexpr float SECONDS_BETWEEN_ADS = 180.0f;
    static constexpr int BATTLES_BETWEEN_ADS = 3;
    static inline bool init = false;

    Handle<SteamAd> steamAd;
    float timeDelta = 0.0f;

    void awake() override;
    void start() override;
    void update() override;

    // When a battle starts.
    static void incrementBattleNumber();
    // When a battle ends.
    void process();
    void showAd();
};

} // namespace kx
