#pragma once

#include "foundation/menus/GoldVaultDisplay.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"

#include <string>

namespace kx {

// The main menu's controller: fades the menu in, shows the gold balance, and behind its buttons
// writes what the next scene reads, fades out and loads the sandbox or the robot editor.
class MainMenuMainScript : public Component {
public:
    static constexpr float FADE_SECONDS = 0.25f;

    Handle<AudioSource> buttonPing;
    Handle<AudioSource> mainMenuMusic;
    Handle<Animator> phader; // states "PhadeIn0_25" and "PhadeOut0_25"
    Handle<GameObject> loadingScreen;
    Handle<GoldVaultDisplay> goldVaultDisplay;

    void start() override;

    void quitApplicationButton();
    void loadSandboxInStandardModeButton();
    void loadKranixCreatorButton(bool easyMode);

    // Waits waitTime seconds of game time, shows the loading screen and loads the scene.
    Routine moveToScene(float waitTime, std::string sceneToLoad);

private:
    // Click, music pause and fade-out of an open button; false when a scene change is already
    // under way, so a second press cannot change the hand-off or start a second load.
    bool beginLeaving();

    bool leaving = false;
};

} // namespace kx
