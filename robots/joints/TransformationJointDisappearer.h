#pragma once

#include "robots/joints/TransformationJointShowHide.h"

namespace kx {

// Hides its moving part when its slot transforms and shows it when the slot goes back.
class TransformationJointDisappearer : public TransformationJointShowHide {
public:
    TransformationJointDisappearer() : TransformationJointShowHide(false) {}
};

} // namespace kx
