/*
 * Shows or hides a joint's whole subtree by enabling or disabling its colliders and renderers,
 * leaving the game objects themselves active. collect walks the hierarchy into three lists and
 * setEverythingShown applies one state to them, so a walk has to come before a switch. startExtra
 * does the first walk. Immediate pose changes walk again, while doTransform and doDetransform
 * reuse the lists as last gathered.
 */
#include "robots/joints/TransformationPhysicalJointAppearerDisappearer.h"

#include "foundation/core/Layers.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace kx {
namespace {

// Only the solid layers: triggers and markers on other layers keep their own switching.
bool switchedLayer(int layer) {
    return layer == Layers::DEFAULT || layer == Layers::UNIT_PARTS;
}

template <typename T>
void setAllEnabled(const std::vector<Handle<T>>& list, bool enabled) {
    for (const Handle<T>& handle : list)
        if (T* item = handle.get())
            item->setEnabled(enabled);
}

} // namespace

// Gathers for both kinds, but switches only an appearer off; a disappearer's parts keep the state
// they already have.
void TransformationPhysicalJointAppearerDisappearer::startExtra() {
    collect();
    if (isAppearer)
        setEverythingShown(false);
}

void TransformationPhysicalJointAppearerDisappearer::doTransform() {
    TransformationJointComponent::doTransform();
    setEverythingShown(isAppearer);
}

void TransformationPhysicalJointAppearerDisappearer::doDetransform() {
    TransformationJointComponent::doDetransform();
    setEverythingShown(!isAppearer);
}

// Walks first so that parts docked since the last walk are switched too; `transforming` is left
// alone.
void TransformationPhysicalJointAppearerDisappearer::doTransformImmediate() {
    collect();
    setEverythingShown(isAppearer);
}

void TransformationPhysicalJointAppearerDisappearer::doDetransformImmediate() {
    collect();
    setEverythingShown(!isAppearer);
}

void TransformationPhysicalJointAppearerDisappearer::collect() {
    // The lists are emptied first, or a repeated walk would enter the same components again and
    // keep handles to parts no longer below the joint.
    collidersToHide.clear();
    meshesToHide.clear();
    skinnedMeshesToHide.clear();
    collectBelow(transform());
}

// Each child, then its subtree, before the next child; the joint's own object is not walked.
void TransformationPhysicalJointAppearerDisappearer::collectBelow(const Transform& parent) {
    for (size_t i = 0; i < parent.childCount(); ++i) {
        const GameObject& object = parent.child(i).gameObject();
        // The layer test covers colliders alone: renderers are gathered on every layer, and the
        // walk still goes down through an object whose colliders are skipped.
        if (switchedLayer(object.layer()))
            for (Collider* collider : object.getComponents<Collider>())
                collidersToHide.emplace_back(collider);
        // One query returns both renderer kinds, since a skinned one is also a MeshRenderer here;
        // the cast puts each into exactly one list.
        for (MeshRenderer* mesh : object.getComponents<MeshRenderer>()) {
            if (auto* skinned = dynamic_cast<SkinnedMeshRenderer*>(mesh))
                skinnedMeshesToHide.emplace_back(skinned);
            else
                meshesToHide.emplace_back(mesh);
        }
        collectBelow(parent.child(i));
    }
}

void TransformationPhysicalJointAppearerDisappearer::setEverythingShown(bool shown) {
    setAllEnabled(collidersToHide, shown);
    setAllEnabled(meshesToHide, shown);
    setAllEnabled(skinnedMeshesToHide, shown);
}

} // namespace kx
