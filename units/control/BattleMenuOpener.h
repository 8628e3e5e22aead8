#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace kx {

class AudioSource;
class GameObject;
class UnitController;
class UnitSelector;

// Escape opens and closes the battle menu during a battle. While it is open, game time stands
// still (sounds play on), and neither direct control nor selection takes input.
class BattleMenuOpener : public Component {
public:
    // Set in the scene.
    Handle<AudioSource> buttonPing;
    Handle<GameObject> battleMenu;
    Handle<UnitController> unitController;
    Handle<UnitSelector> unitSelector;

    // The menu's close button.
    void menuOffButton();
    bool isMenuOpen() const;

    void update() override;

private:
    void openMenu();
    void closeMenu();
    void ping();
};

} // namespace kx
