#pragma once

#include <string>

namespace kx {

// What the game tells the ad service at start-up, taken from its own settings. Nothing here has a
// built-in value: the addresses are the game's own pages.
struct AdConfiguration {
    // Ask the player for consent before the first ad (the provider shows its dialog).
    bool userPrivacyDialog = false;
    std::string userAgreementUrl;
    std::string privacyPolicyUrl;
};

} // namespace kx
