#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/ui/Text.h"

namespace kx {

// The panel shown in place of an interstitial when none is loaded: it counts its seconds down on
// its label and hides itself when they run out.
class SteamAd : public Component {
public:
    float initTime = 5.0f; // seconds shown
    Handle<Text> textField;
    float time = 0.0f; // seconds left

    void onEnable() override;
    void update() override;

private:
    Routine hideLater();
};

} // namespace kx
