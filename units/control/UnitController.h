#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/physics/RaycastHit.h"

namespace kx {

class AudioSource;
class Bot;
class CharacterController;
class ControlMenu;
class GameObject;
class RectTransform;
class TPSDashboard;
class Text;
class Transform;
class UnitSelector;

// Direct third-person control of one unit of the player's team: the hand-over in both directions,
// the camera rig riding on the unit's camAnchor, the unit type's control code every frame, and
// the heads-up health and ammunition. Enabled for battles only; inactive while the battle menu is
// open.
class UnitController : public Component {
public:
    static constexpr float HAND_OVER_VOLUME = 0.5f;
    static constexpr float JOYSTICK_DROP = 250.0f; // the scene's own joystick moves out of the pad's way

    // Set in the scene.
    Handle<Transform> mainCamera; // child of camRotator
    Handle<Transform> camRotator;
    Handle<CharacterController> camMover; // the rig's root
    Handle<UnitSelector> unitSelector;
    Handle<TPSDashboard> dashboards;
    Handle<Transform> aimer; // the standard on-screen aimer
    Handle<GameObject> TPSMenu;
    Handle<Text> health;
    Handle<Transform> ammo; // scaled along x by the fill (and filled, when it is an image)
    Handle<AudioSource> camAudioSource;
    AudioClipRef releaseControlClip;
    AudioClipRef takeControlClip;
    Handle<GameObject> takeControlButton;
    Handle<GameObject> releaseControlButton;
    Handle<RectTransform> joyStick;
    Handle<GameObject> controlMenu;
    Handle<ControlMenu> controlMenuScript;

    // State.
    Handle<Bot> botUnderControl;
    RaycastHit hit;
    bool active = true;

    // Battle start: on, with no unit under control.
    void DoEnable();
    // Sandbox start and battle end: off, the rig back on its free camera. No unit is released;
    // the battle's end rebuilds every unit anyway.
    void DoDisable();
    // The first selected unit; nothing without a selection.
    void takeControl();
    void releaseControl();
    void activate() { active = true; }
    void deactivate() { active = false; }

    // A unit was taken and not released yet (it may have died or been destroyed since).
    bool isControlling() const;
    // The ammunition bar's fill for a unit type's meter: within [0, 1], none for a meter that is
    // not a number.
    static float ammoFill(float meter);

    void update() override;

private:
    void controlFrame(Bot& bot);
    void followWithCamera(const Bot& bot);
    void showStatus(Bot& bot);
    void moveRigToCamera();
    void playHandOver(const AudioClipRef& clip);
    void dropJoystick(bool down);
};

} // namespace kx
