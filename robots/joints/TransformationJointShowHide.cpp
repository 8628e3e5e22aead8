/*
 * Sets `transforming` through the base and then switches the moving part in the same call, so the
 * change does not wait for a frame.
 */
#include "robots/joints/TransformationJointShowHide.h"

#include "platform/core/GameObject.h"

namespace kx {

void TransformationJointShowHide::doTransform() {
    TransformationJointComponent::doTransform();
    doTransformImmediate();
}

void TransformationJointShowHide::doDetransform() {
    TransformationJointComponent::doDetransform();
    doDetransformImmediate();
}

void TransformationJointShowHide::setShown(bool shown) {
    GameObject::setActive(movingPart, shown);
}

} // namespace kx
