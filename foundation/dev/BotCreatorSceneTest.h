#pragma once

#include "platform/core/Component.h"

namespace kx {

// For trying robot parts in a bare scene: keeps the cursor in the window, as the real scenes do.
class BotCreatorSceneTest : public Component {
public:
    void awake() override;
};

} // namespace kx
