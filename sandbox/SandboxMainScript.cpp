/*
 * Answers questions about the open sandbox through static methods, so callers need no controller
 * of their own. awake puts the controller into instance and onDestroy takes it out; in between the
 * getters read its values. Without one they fall back to a constant, 0, false or null.
 */
#include "sandbox/SandboxMainScript.h"

#include "sandbox/MapManager.h"

namespace kx {

// The controller, its manager and the map may each be absent, and a gap at any step gives null.
// The manager owns the map, so do not keep this pointer past a change of map.
Map* SandboxMainScript::currentMap() {
    const SandboxMainScript* script = instance.get();
    const MapManager* manager = script ? script->mapManager.get() : nullptr;
    return manager ? manager->map.get() : nullptr;
}

int SandboxMainScript::getShootLayers() {
    return instance ? instance->shootLayers : SHOOT_LAYERS;
}

int SandboxMainScript::getShootIgnoreForceFieldLayers() {
    // The fallback leaves out the force field layer that SHOOT_LAYERS includes.
    return instance ? instance->shootIgnoreForceFieldLayers : SHOOT_IGNORE_FORCE_FIELD_LAYERS;
}

int SandboxMainScript::getEnemyDetectionLayers() {
    return instance ? instance->enemyDetectionLayers : ENEMY_DETECTION_LAYERS;
}

int SandboxMainScript::getCanStandOnLayers() {
    return instance ? instance->canStandOnLayers : CAN_STAND_ON_LAYERS;
}

int SandboxMainScript::getGroundLayers() {
    return instance ? instance->groundLayers : GROUND_LAYERS;
}

int SandboxMainScript::getSelectionCircleLayers() {
    return instance ? instance->selectionCircleLayers : SELECTION_CIRCLE_LAYERS;
}

float SandboxMainScript::getTimeBattleStarted() {
    return instance ? instance->timeBattleStarted : 0.0f;
}

bool SandboxMainScript::ShowHealth() {
    return instance && instance->showHealth;
}

bool SandboxMainScript::ShowComponentHealth() {
    return instance && instance->showComponentHealth;
}

bool SandboxMainScript::ShowBlockHealth() {
    return instance && instance->showBlockHealth;
}

bool SandboxMainScript::ShowBlockDynamic() {
    return instance && instance->showBlockDynamic;
}

void SandboxMainScript::awake() {
    instance = Handle<SandboxMainScript>(this);
    // A battle never carries over into a newly opened sandbox; the destination flags are cleared
    // only when a battle starts.
    IN_BATTLE_MODE = false;
    BATTLE_IN_PROGRESS = false;
}

void SandboxMainScript::onDestroy() {
    // If a newer controller woke before this one was destroyed, instance already names the newer
    // one and must be left alone.
    if (instance == this)
        instance.reset();
}

} // namespace kx
