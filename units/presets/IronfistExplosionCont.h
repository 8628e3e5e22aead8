#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace kx {

class Explosion2;

// On the Ironfist's fire-explosion template: the blast its creator scales by the unit's damage.
class IronfistExplosionCont : public Component {
public:
    Handle<Explosion2> explosionScript; // on the template's first child
};

} // namespace kx
