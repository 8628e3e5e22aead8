#pragma once

#include "platform/core/Component.h"

namespace kx {

// Developer aid: a sandbox scene started directly opens as it does from the main menu.
class SandBoxTest : public Component {
public:
    void awake() override;
};

} // namespace kx
