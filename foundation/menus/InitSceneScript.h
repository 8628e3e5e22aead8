#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"

namespace kx {

// The start-up scene: sets up the advert service, the cursor and the culture, shows the logo and
// opens the main menu after a while, or soon after the first key or click.
class InitSceneScript : public Component {
public:
    static constexpr float LOGO_SECONDS = 2.0f;
    static constexpr float AFTER_PRESS_SECONDS = 0.1f;

    Handle<GameObject> logo; // shown until the first key or click
    bool clicked = false;

    void awake() override;
    void start() override;
    void update() override;

private:
    Routine loadMainMenu(float waitTime);
};

} // namespace kx
