#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace kx {

class Bot;
class GameObject;

// A marker over a unit that stays level whatever the unit does. Shown and hidden by events the
// unit's template binds.
class UnitSelectMarker : public Component {
public:
    Handle<Bot> unit;
    Handle<GameObject> selectMarker;
    bool showSelectMarkerBool = false;

    void showSelectMarker();
    void hideSelectMarker();

    void update() override;
};

} // namespace kx
