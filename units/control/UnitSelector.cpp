/*
 * Turns mouse events into a selection and into orders for it. A left press clears the old
 * selection, takes the unit under the pointer and opens a box; the release adds the units inside,
 * so a click and a drag share one path. Two quick right presses cast a ray that becomes an attack
 * on an enemy unit or a walk to the ground. selectedBots holds handles that can turn null, so the
 * orders check them, and hit and hit2 carry ray results from one step to the next.
 */
#include "units/control/UnitSelector.h"

#include "foundation/core/Utils.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "sandbox/MapManager.h"
#include "sandbox/SandboxMainScript.h"
#include "units/control/TakeControlButton.h"
#include "units/core/Bot.h"

#include <algorithm>

namespace kx {
namespace {

// Switched off and on again, so the marker's effect starts over.
void placeCross(const Handle<GameObject>& cross, const Vector3& at) {
    GameObject* o = cross.get();
    if (!o)
        return;
    o->transform().setPosition(at + Vector3::up() * UnitSelector::CROSS_LIFT);
    o->setActive(false);
    o->setActive(true);
}

// The two bounds may come in either order, as a box can be dragged up or to the left. The bounds
// themselves count as inside.
bool within(float v, float a, float b) {
    return v >= std::min(a, b) && v <= std::max(a, b);
}

} // namespace

void UnitSelector::addSelectedBot(Bot& bot) {
    selectedBots.emplace_back(&bot);
}

void UnitSelector::clearSelectedBots() {
    for (const Handle<Bot>& entry : selectedBots)
        if (const Bot* bot = entry.get())
            GameObject::setActive(bot->selectionCircle, false);
    selectedBots.clear();
}

int UnitSelector::playerTeam() const {
    // A linked manager decides alone: if it holds no map the result is 0, even when the sandbox
    // has a current one.
    const MapManager* manager = mapManager.get();
    const Map* map = manager ? manager->map.get() : SandboxMainScript::currentMap();
    return map ? map->getPlayerTeam() : 0;
}

void UnitSelector::onEnable() {
    clearSelectedBots();
    isSelecting = false;
}

void UnitSelector::update() {
    const TakeControlButton* button = takeControlButtonScript.get();
    // A press on the button must not reach leftPress, which would clear the very selection the
    // button is about to use.
    if (Input::getMouseButtonDown(0) && !(button && button->OnTheButton()))
        leftPress();
    else if (Input::getMouseButtonUp(0))
        leftRelease();
    else if (Input::getMouseButtonDown(1))
        rightPress();
}

void UnitSelector::leftPress() {
    clearSelectedBots();
    GameObject::setActive(takeControlButton, false);
    if (pointerRay(unitLayer, hit)) {
        Bot* bot = Utils::getBotScript(hit.collider->transform());
        if (bot && bot->alive && bot->team == playerTeam()) {
            select(*bot);
            GameObject::setActive(takeControlButton, true);
        }
    }
    leftClickDownPoint = Input::mousePosition();
    isSelecting = true;
}

void UnitSelector::leftRelease() {
    // A press on the take-control button opened no box, so its release must not select with old
    // corners.
    if (!isSelecting)
        return;
    leftClickUpPoint = Input::mousePosition();
    isSelecting = false;
    boxSelect();
}

void UnitSelector::rightPress() {
    const float now = Time::timeSinceLevelLoad();
    if (now - lastTimeRightClicked < DOUBLE_CLICK_TIME)
        giveOrder();
    // Kept after an order too, so presses at 0, 0.15 and 0.3 seconds give two orders.
    lastTimeRightClicked = now;
}

void UnitSelector::boxSelect() {
    const Camera* camera = boxCamera();
    if (!camera)
        return;
    // Viewport coordinates, to match those of the units below. There z is the distance in front of
    // the camera, so a unit behind it fails the near plane test.
    const Vector3 a = camera->screenToViewportPoint({leftClickDownPoint.x, leftClickDownPoint.y, 0.0f});
    const Vector3 b = camera->screenToViewportPoint({leftClickUpPoint.x, leftClickUpPoint.y, 0.0f});
    const int team = playerTeam();
    for (Bot* bot : Bot::getUnits()) {
        // The unit taken by leftPress can lie in the box as well and must not be listed twice.
        if (!bot->alive || bot->team != team || isSelected(*bot))
            continue;
        const Vector3 p = camera->worldToViewportPoint(bot->getPos());
        if (within(p.x, a.x, b.x) && within(p.y, a.y, b.y) &&
            within(p.z, camera->nearClipPlane(), camera->farClipPlane()))
            select(*bot);
    }
}

void UnitSelector::giveOrder() {
    // Dead and destroyed units leave first, so a selection with nobody left places no marker.
    std::erase_if(selectedBots, [](const Handle<Bot>& entry) { return !entry || !entry->alive; });
    if (selectedBots.empty() || !pointerRay(SandboxMainScript::getShootIgnoreForceFieldLayers(), hit))
        return;
    Bot* target = Utils::getBotScript(hit.collider->transform());
    if (target && target->team != playerTeam())
        attackOrder(*target);
    else
        moveOrder();
}

void UnitSelector::attackOrder(Bot& enemy) {
    placeCross(attackCross, hit.point);
    // Goes through a copy, so a command may change selectedBots without upsetting the loop.
    for (const Handle<Bot>& entry : std::vector(selectedBots))
        if (Bot* bot = entry.get())
            bot->attackCommand(&enemy);
}

void UnitSelector::moveOrder() {
    placeCross(moveCross, hit.point);
    // The point clicked may be on a wall or a body, so a second ray looks for ground beneath it.
    // Without a hit no unit is ordered to move.
    if (!Physics::raycast(hit.point + Vector3::up() * GROUND_PROBE, Vector3::down(), hit2, RAY_REACH,
                          SandboxMainScript::getCanStandOnLayers(), QueryTriggerInteraction::Ignore))
        return;
    for (const Handle<Bot>& entry : std::vector(selectedBots))
        if (Bot* bot = entry.get())
            bot->moveCommand(hit2.point);
}

void UnitSelector::select(Bot& bot) {
    GameObject::setActive(bot.selectionCircle, true);
    selectedBots.emplace_back(&bot);
}

bool UnitSelector::isSelected(const Bot& bot) const {
    return std::any_of(selectedBots.begin(), selectedBots.end(),
                       [&](const Handle<Bot>& entry) { return entry == &bot; });
}

bool UnitSelector::pointerRay(int layers, RaycastHit& result) const {
    // The main camera comes first here and cam is the fallback, the reverse of boxCamera.
    const Camera* camera = Camera::main();
    if (!camera)
        camera = cam.get();
    if (!camera)
        return false;
    const Ray ray = camera->screenPointToRay(Input::mousePosition());
    return Physics::raycast(ray.origin, ray.direction, result, RAY_REACH, layers);
}

Camera* UnitSelector::boxCamera() const {
    Camera* camera = cam.get();
    return camera ? camera : Camera::main();
}

} // namespace kx
