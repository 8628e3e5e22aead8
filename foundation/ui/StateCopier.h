#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"

namespace kx {

// Keeps target shown exactly while this component is on.
class StateCopier : public Component {
public:
    Handle<GameObject> target; // may be unset

    void onEnable() override;
    void onDisable() override;
};

// Keeps another component enabled exactly while this one is on.
class StateCopierForScript : public Component {
public:
    Handle<Component> script;

    void onEnable() override;
    void onDisable() override;
};

} // namespace kx
