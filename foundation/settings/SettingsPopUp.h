#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

#include <array>

namespace kx {

class Animator;
class AudioSource;
class GameObject;
class GameSettings;

// The settings dialog: five tabs, each a panel of setting rows. It keeps no state: the rows read
// and write the settings store, and the graphics tab is the one shown whenever it opens.
//
// Animators play nothing while switched off and start over in their default state when switched
// on, so this component must be enabled after the tab buttons: the scene puts it on an object
// after them, not on the dialog's root.
class SettingsPopUp : public Component {
public:
    Handle<AudioSource> buttonPing; // click sound; unset stays silent

    // Tab buttons, playing "Selected" or "Init".
    Handle<Animator> graphicsButton;
    Handle<Animator> audioButton;
    Handle<Animator> controlsButton;
    Handle<Animator> cameraButton;
    Handle<Animator> languageButton;

    // Tab panels.
    Handle<GameObject> graphicsSettings;
    Handle<GameObject> audioSettings;
    Handle<GameObject> controlSettings;
    Handle<GameObject> cameraSettings;
    Handle<GameObject> languageSettings;

    Handle<GameObject> settingsMenu; // the dialog's root
    Handle<GameObject> mainMenu;     // the panel the dialog covers
    Handle<GameSettings> gameSettings;

    // Covers the main menu and shows the graphics tab, without a click sound.
    void onEnable() override;

    void selectGraphics() { select(Tab::Graphics); }
    void selectAudio() { select(Tab::Audio); }
    void selectControls() { select(Tab::Controls); }
    void selectCamera() { select(Tab::Camera); }
    void selectLanguage() { select(Tab::Language); }

    // Back to the main menu; applies shadows and anti-aliasing whether they changed or not.
    void closeSettingsMenu();

private:
    enum class Tab { Graphics, Audio, Controls, Camera, Language };

    void select(Tab tab);
    void show(Tab tab);
    std::array<const Handle<Animator>*, 5> tabButtons() const;
    std::array<const Handle<GameObject>*, 5> tabPanels() const;
};

} // namespace kx
