#pragma once

#include "robots/joints/TransformationJointShowHide.h"

namespace kx {

// Shows its moving part when its slot transforms and hides it when the slot goes back; hidden
// from the moment the part exists, in the editor too.
class TransformationJointAppearer : public TransformationJointShowHide {
public:
    TransformationJointAppearer() : TransformationJointShowHide(true) {}
};

} // namespace kx
