#pragma once

namespace kx {

class AudioSource;
class BattleMenuOpener;
class Bot;
class BotComponent;
class CameraController;
class ControlMenu;
class GameObject;
class MapManager;
class RectTransform;
class TPSDashboard;
class UnitController;
class UnitSelector;

// The sandbox's battle controls, as the sandbox scene builds them.
struct BattleUi {
    UnitSelector* unitSelector = nullptr;
    UnitController* unitController = nullptr;
    ControlMenu* controlPad = nullptr;
    TPSDashboard* dashboard = nullptr;
    BattleMenuOpener* battleMenuOpener = nullptr;
};

// Under canvas: the take- and release-control buttons, the aimer, the control pad (joystick,
// two attack buttons, transform and detransform buttons) and the heads-up menu with the unit's
// health, its ammunition bar and the unit dashboards, all hidden until a unit is taken. In the
// scene: the unit selector with its move and attack markers, the unit controller riding on rig,
// and the opener of battleMenu (the sandbox's own menu) that rings clickSound. cameraJoystick,
// the scene's camera joystick, may be null; it makes room for the pad under direct control. The
// selector and the controller start switched off: a battle switches them on.
BattleUi buildBattleUi(GameObject& canvas, CameraController& rig, MapManager& mapManager,
                       GameObject& battleMenu, AudioSource& clickSound, RectTransform* cameraJoystick);

// Parts of a unit template. The selection circle lies under the unit, hidden until it is
// selected, with a click area the selector's ray finds whether or not it is shown; radius is the
// unit's footprint.
GameObject& buildSelectionCircle(Bot& unit, float radius);
// A unit's bar floating height above its root, width across.
GameObject& buildHealthBar(Bot& unit, float height, float width);
// A part's bar floating height above the part.
GameObject& buildPartHealthBar(BotComponent& part, float height, float width);

} // namespace kx
