#pragma once

namespace kx {

class AudioSource;
class GameObject;
class GameSettings;

// The settings dialog under parent (a canvas or a panel stretched over one), switched off until
// the main menu opens it: five tab buttons, their five panels of setting rows and the OK button,
// each row a name, a left arrow, the value and a right arrow. Opening it hides mainMenuPanel and
// OK brings it back; menuMusic follows the menu music volume at once and clickSound plays on every
// button. The bloom row switches the scene's first post-processing volume. Returns the dialog's
// root.
GameObject& buildSettingsDialog(GameObject& parent, GameObject& mainMenuPanel, GameSettings& gameSettings,
                                AudioSource& menuMusic, AudioSource& clickSound);

} // namespace kx
