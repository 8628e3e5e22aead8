#pragma once

#include "foundation/ads/SteamAd.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

#include <string_view>

namespace kx {

// The robot editor's interstitial timer: after six minutes of editing, counted in the preferences
// across runs, the next frame shows an advert (or the fallback panel) and the count starts again.
class KranixCreatorReklamaManager : public Component {
public:
    static constexpr std::string_view TIME_COUNT = "TIME_COUNT_KC";
    static constexpr std::string_view PLACEMENT = "Kranix Creator Ad";
    static constexpr float SECONDS_BETWEEN_ADS = 360.0f;
    static inline bool init = false;

    Handle<SteamAd> steamAd;
    float timeDelta = 0.0f;

    void awake() override;
    void start() override;
    void update() override;

    void process();
    void showAd();

    // Shared with the sandbox's timer. Adds the frame's game time to timeDelta; past one second
    // it counts one second under key and drops the rest, so a long frame never counts two.
    static void countPlayedSeconds(float& timeDelta, std::string_view key);
    // The loaded interstitial under placement, else the fallback panel.
    static void showInterstitial(const Handle<SteamAd>& fallback, std::string_view placement);
};

} // namespace kx
