#pragma once

#include "platform/core/Handle.h"
#include "robots/joints/TransformationJointComponent.h"

#include <vector>

namespace kx {

class Collider;
class MeshRenderer;
class SkinnedMeshRenderer;
class Transform;

// The joint that shows (isAppearer) or hides every collider and renderer below it when its slot
// transforms, parts docked on it included: those are gathered anew whenever the pose is set at
// once, so parts attached later count too.
class TransformationPhysicalJointAppearerDisappearer : public TransformationJointComponent {
public:
    bool isAppearer = false; // set in the template
    std::vector<Handle<Collider>> collidersToHide;
    std::vector<Handle<MeshRenderer>> meshesToHide;
    std::vector<Handle<SkinnedMeshRenderer>> skinnedMeshesToHide;

    void startExtra() override;
    void doTransform() override;
    void doDetransform() override;
    void doTransformImmediate() override;
    void doDetransformImmediate() override;

private:
    void collect();
    void collectBelow(const Transform& parent);
    void setEverythingShown(bool shown);
};

} // namespace kx
