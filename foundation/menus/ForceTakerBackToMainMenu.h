#pragma once

#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace kx {

// Takes the player back to the main menu a few seconds after it is switched on (the sandbox does
// so when a campaign map is won): fade out, then load the menu.
class ForceTakerBackToMainMenu : public Component {
public:
    static constexpr float FADE_AFTER_SECONDS = 3.0f;
    static constexpr float LOAD_AFTER_SECONDS = 3.25f;

    Handle<Animator> phaderAnimator;

    void onEnable() override;

private:
    Routine fadeOut();
    Routine loadMainMenu();
};

} // namespace kx
