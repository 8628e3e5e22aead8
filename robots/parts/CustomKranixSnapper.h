#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace kx {

class Transform;

// Marks a snap surface of a part, flat in its own x-y plane: a part placed on it is attached
// under dockingSpace. The editor's placement tool reads it; it has no behaviour.
class CustomKranixSnapper : public Component {
public:
    Handle<Transform> dockingSpace;
};

} // namespace kx
