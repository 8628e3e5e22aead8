#pragma once

#include "foundation/core/Layers.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/math/Vector2.h"
#include "platform/physics/RaycastHit.h"

#include <vector>

namespace kx {

class Bot;
class Camera;
class GameObject;
class MapManager;
class TakeControlButton;

// Battle commands by mouse for the player's team: a left click selects the unit under the pointer,
// a dragged box selects every such unit inside it, and a double right click orders the selection
// to attack the enemy unit under the pointer or to walk to the ground there. Enabled for battles
// only; every enabling starts from an empty selection.
class UnitSelector : public Component {
public:
    static constexpr float DOUBLE_CLICK_TIME = 0.2f; // seconds between two right presses
    static constexpr float RAY_REACH = 1000.0f;
    static constexpr float CROSS_LIFT = 0.02f;  // markers sit just above the point clicked
    static constexpr float GROUND_PROBE = 0.1f; // the move order looks down from this far above
    static constexpr int DEFAULT_UNIT_LAYERS =
        Layers::mask(Layers::UNIT_PARTS) | Layers::mask(Layers::SELECTION_CIRCLE);

    // Set in the scene.
    Handle<Camera> cam; // the selection box is tested through it
    Handle<MapManager> mapManager;
    Handle<GameObject> moveCross;
    Handle<GameObject> attackCross;
    int unitLayer = DEFAULT_UNIT_LAYERS;
    Handle<GameObject> takeControlButton; // shown while a unit is selected by a click
    Handle<TakeControlButton> takeControlButtonScript;

    // State. Entries of units destroyed since they were selected read as null.
    std::vector<Handle<Bot>> selectedBots;
    RaycastHit hit;
    RaycastHit hit2;
    bool isSelecting = false;
    Vector2 leftClickDownPoint;
    Vector2 leftClickUpPoint;
    float lastTimeRightClicked = -100.0f;

    const std::vector<Handle<Bot>>& getSelectedBots() const { return selectedBots; }
    // No test and no circle: the quick test picks its robot with it.
    void addSelectedBot(Bot& bot);
    // Hides the circles still there and empties the list.
    void clearSelectedBots();
    // The current map's player team; 0 without a map.
    int playerTeam() const;

    void onEnable() override;
    void update() override;

private:
    void leftPress();
    void leftRelease();
    void rightPress();
    void boxSelect();
    void giveOrder();
    void attackOrder(Bot& enemy);
    void moveOrder();
    void select(Bot& bot);
    bool isSelected(const Bot& bot) const;
    bool pointerRay(int layers, RaycastHit& result) const;
    Camera* boxCamera() const;
};

} // namespace kx
