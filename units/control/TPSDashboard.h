#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace kx {

class Bot;
class CustomKranixDashboard;
class GameObject;
class Transform;

// The part of the direct-control screen that depends on the unit taken: the ammunition display
// for preset units and, for a Saudan, its own dashboard. Each opening starts from every
// unit-specific dashboard hidden.
class TPSDashboard : public Component {
public:
    // Set in the scene.
    Handle<Transform> dashboards; // parent of the unit-specific dashboards
    Handle<GameObject> droidDashboard;
    Handle<GameObject> saudanDashboard;
    Handle<GameObject> ironfistDashboard;
    Handle<GameObject> customKranixDashboard;
    Handle<GameObject> mostCommonDashboard;
    Handle<GameObject> ammoVal;
    Handle<GameObject> ammo;
    Handle<CustomKranixDashboard> customKranixDashboardScript;

    // bot may be null.
    void openDashboard(const Bot* bot);
};

} // namespace kx
