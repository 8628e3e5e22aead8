#pragma once

#include "platform/core/Component.h"

namespace kx {

// Switches its own object off time seconds of game time after each enable; switching it off
// earlier drops the wait, and the next enable waits the full time again.
class TimedDeactivator : public Component {
public:
    float time = 1.0f;

    void onEnable() override;
    void onDisable() override { stopAllRoutines(); }

private:
    Routine deactivateLater();
};

} // namespace kx
