/*
 * Showing and hiding set both the flag and the marker object. While the flag is set, update resets
 * the marker's world rotation each frame, cancelling any turn inherited from a parent.
 */
#include "units/overlays/UnitSelectMarker.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace kx {

void UnitSelectMarker::showSelectMarker() {
    showSelectMarkerBool = true;
    if (GameObject* marker = selectMarker.get())
        marker->setActive(true);
}

void UnitSelectMarker::hideSelectMarker() {
    showSelectMarkerBool = false;
    if (GameObject* marker = selectMarker.get())
        marker->setActive(false);
}

void UnitSelectMarker::update() {
    if (GameObject* marker = selectMarker.get(); marker && showSelectMarkerBool)
        marker->transform().setRotation(Quaternion::identity());
}

} // namespace kx
