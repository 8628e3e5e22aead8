#pragma once

#include "platform/core/Component.h"

namespace kx {

// Destroys its own object time seconds of game time after each enable (a missile's trail left to
// die out); switching it off earlier drops the wait, and the next enable waits the full time.
class TimedDestroyer : public Component {
public:
    float time = 1.0f;

    void onEnable() override;
    void onDisable() override { stopAllRoutines(); }

private:
    Routine destroyLater();
};

} // namespace kx
