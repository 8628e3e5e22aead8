#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace kx {

class Bot;
class GameObject;
class Transform;

// Sets off the Ironfist's fire explosion each time it is switched on (by the punch's animation):
// on the ground plane, AHEAD in front of the main body, facing the body's heading, owned by the unit.
class IronfistExplosionCreator : public Component {
public:
    static constexpr float AHEAD = 2.5f;

    // Set in the template.
    Handle<Bot> botScript;
    Handle<Transform> owner; // the unit's root
    Handle<Transform> mainBody;
    Handle<GameObject> fireExplosionPrefab; // inactive, carries an IronfistExplosionCont

    void onEnable() override;
};

} // namespace kx
