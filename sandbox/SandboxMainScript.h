#pragma once

#include "foundation/core/Layers.h"
#include "foundation/core/SandboxState.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace kx {

class Map;
class MapManager;

// The sandbox scene's battle controller: battle flags, the scene's physics layer masks that the
// units' weapons, perception and ground tests use, and the display switches units read when they
// start. One per sandbox scene, reached through instance.
class SandboxMainScript : public Component {
public:
    // Surfaces that stop bodies and rays alike.
    static constexpr int SOLID_LAYERS =
        Layers::mask(Layers::DEFAULT) | Layers::mask(Layers::GROUND) | Layers::mask(Layers::UNIT_PARTS) |
        Layers::mask(Layers::BLOCKS) | Layers::mask(Layers::MAP_OBJECTS) | Layers::mask(Layers::PLASMA_PROOF);
    static constexpr int SHOOT_LAYERS = SOLID_LAYERS | Layers::mask(Layers::FORCE_FIELD);
    static constexpr int SHOOT_IGNORE_FORCE_FIELD_LAYERS = SOLID_LAYERS;
    static constexpr int ENEMY_DETECTION_LAYERS = SOLID_LAYERS;
    static constexpr int CAN_STAND_ON_LAYERS = Layers::mask(Layers::DEFAULT) | Layers::mask(Layers::GROUND) |
                                               Layers::mask(Layers::BLOCKS) |
                                               Layers::mask(Layers::MAP_OBJECTS);
    static constexpr int GROUND_LAYERS = Layers::mask(Layers::GROUND);
    static constexpr int SELECTION_CIRCLE_LAYERS = Layers::mask(Layers::SELECTION_CIRCLE);

    static inline Handle<SandboxMainScript> instance;
    // Set from a battle's start until the player ends battle mode; kept across scene changes, as
    // the camera rig reads it in every scene.
    static inline bool& IN_BATTLE_MODE = SandboxState::inBattleMode;
    // The battle is not decided yet.
    static inline bool BATTLE_IN_PROGRESS = false;
    static inline bool reachedDestination = false;
    static inline bool enemyReachedDestination = false;

    Handle<MapManager> mapManager;

    float timeRemaining = 0.0f;     // game seconds of battle left
    float timeBattleStarted = 0.0f; // scene clock
    bool showHealth = false;
    bool showComponentHealth = false;
    bool showBlockHealth = false;
    bool showBlockDynamic = false;
    float nextTimeProcessBattleState = 0.0f;

    // Set in the scene.
    int shootLayers = SHOOT_LAYERS;
    int shootIgnoreForceFieldLayers = SHOOT_IGNORE_FORCE_FIELD_LAYERS;
    int enemyDetectionLayers = ENEMY_DETECTION_LAYERS;
    int canStandOnLayers = CAN_STAND_ON_LAYERS;
    int groundLayers = GROUND_LAYERS;
    int selectionCircleLayers = SELECTION_CIRCLE_LAYERS;

    static SandboxMainScript* Instance() { return instance.get(); }
    static bool isBattleInProgress() { return BATTLE_IN_PROGRESS; }
    static bool isInBattleMode() { return IN_BATTLE_MODE; }
    static void setHasReachedDestination() { reachedDestination = true; }
    static void setEnemyHasReachedDestination() { enemyReachedDestination = true; }

    // The current map of the open sandbox; null outside it or before a map is made.
    static Map* currentMap();

    // The masks of the open sandbox; the scene's defaults when there is none.
    static int getShootLayers();
    static int getShootIgnoreForceFieldLayers();
    static int getEnemyDetectionLayers();
    static int getCanStandOnLayers();
    static int getGroundLayers();
    static int getSelectionCircleLayers();

    static float getTimeBattleStarted();
    static bool ShowHealth();
    static bool ShowComponentHealth();
    static bool ShowBlockHealth();
    static bool ShowBlockDynamic();

    void awake() override;
    void onDestroy() override;
};

} // namespace kx
