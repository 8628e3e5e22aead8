/*
 * Hands one unit back and forth between its AI and the player. update handles the control key
 * first, then gives up a dead or destroyed unit, and otherwise passes the frame to controlFrame,
 * which lets the unit act, moves the camera and refreshes the display. takeControl and
 * releaseControl mirror each other: the selector is off while a unit is held, and the buttons, the
 * pad and the joystick switch along with it. botUnderControl is the state that tells which side is
 * current.
 */
#include "units/control/UnitController.h"

#include "foundation/core/Utils.h"
#include "foundation/settings/GameSettings.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/math/Mathf.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "sandbox/SandboxMainScript.h"
#include "units/control/ControlMenu.h"
#include "units/control/TPSDashboard.h"
#include "units/control/UnitSelector.h"
#include "units/core/Bot.h"

#include <cmath>
#include <string>

namespace kx {
void UnitController::DoEnable() {
    setEnabled(true);
    botUnderControl.reset();
    active = true;
}

void UnitController::DoDisable() {
    setEnabled(false);
    moveRigToCamera();
    GameObject::setActive(TPSMenu, false);
}

void UnitController::takeControl() {
    UnitSelector* selector = unitSelector.get();
    // Read before clearSelectedBots below empties the list. A destroyed first entry reads as null
    // and ends the call with nothing changed.
    Bot* bot = selector && !selector->selectedBots.empty() ? selector->selectedBots.front().get() : nullptr;
    if (!bot)
        return;
    // The on-screen button can take a second unit; the first one must get its AI back.
    if (Bot* previous = botUnderControl.get(); previous && previous != bot)
        previous->releaseControl();
    dropJoystick(true);
    playHandOver(takeControlClip);
    selector->setEnabled(false);
    botUnderControl = Handle<Bot>(bot);
    bot->takeControl();
    if (Transform* camera = mainCamera.get())
        camera->setLocalPosition(bot->getTPSCamOffset());
    // The disabled selector would hide the circles only at its next enabling, so they are hidden
    // here.
    selector->clearSelectedBots();
    GameObject::setActive(TPSMenu, true);
    if (TPSDashboard* dashboard = dashboards.get())
        dashboard->openDashboard(bot);
    if (Transform* standardAimer = aimer.get())
        standardAimer->gameObject().setActive(bot->showStandardAimer());
    GameObject::setActive(takeControlButton, false);
    GameObject::setActive(releaseControlButton, true);
    GameObject::setActive(controlMenu, true);
}

void UnitController::releaseControl() {
    dropJoystick(false);
    playHandOver(releaseControlClip);
    if (Bot* bot = botUnderControl.get())
        bot->releaseControl();
    // Reset even when the unit is gone; otherwise isControlling would stay true and update would
    // release again in each frame.
    botUnderControl.reset();
    if (UnitSelector* selector = unitSelector.get())
        selector->setEnabled(true);
    moveRigToCamera();
    GameObject::setActive(TPSMenu, false);
    GameObject::setActive(releaseControlButton, false);
    GameObject::setActive(controlMenu, false);
    if (ControlMenu* pad = controlMenuScript.get())
        pad->DoDeTransform();
}

bool UnitController::isControlling() const {
    // The id stays set after the unit is destroyed, while get() then gives null. update relies on
    // this difference to notice a lost unit and release it.
    return botUnderControl.id() != ObjectId{};
}

float UnitController::ammoFill(float meter) {
    // NaN is caught before the clamp, whose comparisons it could slip through. A meter of 1.4
    // gives 1 and one of -0.2 gives 0.
    return std::isnan(meter) ? 0.0f : Mathf::clamp01(meter);
}

void UnitController::update() {
    if (!active)
        return;
    // After a take-over the same frame goes on to controlFrame; after a release the next test ends
    // it.
    if (Input::getKeyDown(keyFromNumber(GameSettings::getControlKey())))
        isControlling() ? releaseControl() : takeControl();
    if (!isControlling())
        return;
    Bot* bot = botUnderControl.get();
    if (!bot || !bot->alive) {
        releaseControl();
        return;
    }
    controlFrame(*bot);
}

void UnitController::controlFrame(Bot& bot) {
    Transform* camera = mainCamera.get();
    Camera* view = camera ? camera->getComponent<Camera>() : Camera::main();
    if (view && aimer)
        bot.controlProcessing(*view, *aimer);
    followWithCamera(bot);
    showStatus(bot);
}

void UnitController::followWithCamera(const Bot& bot) {
    const Vector3 offset = bot.getTPSCamOffset();
    if (CharacterController* mover = camMover.get()) {
        const Transform* anchor = bot.camAnchor.get();
        mover->transform().setPosition(anchor ? anchor->position() : bot.getPos());
    }
    Transform* camera = mainCamera.get();
    if (!camera)
        return;
    // Back to the full offset before the wall test, so a camera pulled in by a wall moves out
    // again once the wall is gone.
    camera->setLocalPosition(offset);
    // The camera stops in front of a wall between it and the unit.
    if (const Transform* rotator = camRotator.get())
        if (Physics::raycast(rotator->position(), -rotator->forward(), hit, std::fabs(offset.z),
                             SandboxMainScript::getCanStandOnLayers(), QueryTriggerInteraction::Ignore))
            camera->setPosition(hit.point);
}

void UnitController::showStatus(Bot& bot) {
    if (Transform* bar = ammo.get()) {
        const float fill = ammoFill(bot.getAmmoMeter());
        bar->setLocalScale({fill, 1.0f, 1.0f});
        // Widgets are laid out by their rects, which a scale does not change.
        if (UiImage* image = bar->getComponent<UiImage>())
            image->setFillAmount(fill);
    }
    if (Text* label = health.get())
        label->setText(std::to_string(static_cast<long long>(Utils::roundToNearest(bot.health, 1.0f))));
}

void UnitController::moveRigToCamera() {
    Transform* camera = mainCamera.get();
    if (!camera)
        return;
    // The camera's position has to be read before it is put back on its parent below. Moving the
    // rig by the same offset keeps the view about where it was.
    if (CharacterController* mover = camMover.get())
        mover->move(camera->position() - mover->transform().position());
    camera->setLocalPosition(Vector3::zero());
}

void UnitController::playHandOver(const AudioClipRef& clip) {
    if (AudioSource* source = camAudioSource.get())
        source->playOneShot(clip, HAND_OVER_VOLUME);
}

void UnitController::dropJoystick(bool down) {
    if (RectTransform* stick = joyStick.get())
        stick->setAnchoredPosition({0.0f, down ? -JOYSTICK_DROP : 0.0f});
}

} // namespace kx
