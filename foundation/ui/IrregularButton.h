#pragma once

#include "platform/core/Component.h"

namespace kx {

// A button of odd shape: its image takes the pointer only where it is drawn (alpha 0.1 or more).
class IrregularButton : public Component {
public:
    void start() override;
};

} // namespace kx
