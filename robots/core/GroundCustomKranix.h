#pragma once

#include "robots/core/CustomKranix.h"

namespace kx {

// A robot base with a walking drive of its own, which each kind starts and stops its own way.
class GroundCustomKranix : public CustomKranix {
public:
    virtual void walk() = 0;
    virtual void notWalk() = 0;
};

} // namespace kx
