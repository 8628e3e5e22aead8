#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"

namespace kx {

// Removes an object for good the moment this one is shown.
class DestroyOnEnable : public Component {
public:
    Handle<GameObject> toDestroy;

    void onEnable() override;
};

} // namespace kx
