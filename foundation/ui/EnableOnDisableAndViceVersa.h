#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"

namespace kx {

// Keeps target in the opposite state of this component: hidden while this is on, shown once it
// goes off.
class EnableOnDisableAndViceVersa : public Component {
public:
    Handle<GameObject> target;

    void onEnable() override;
    void onDisable() override;
};

} // namespace kx
