/*
 * Sets the image's alpha threshold once at start; an object without an image is left alone.
 */
#include "foundation/ui/IrregularButton.h"

#include "platform/core/GameObject.h"
#include "platform/ui/UiImage.h"

namespace kx {

void IrregularButton::start() {
    if (UiImage* image = getComponent<UiImage>())
        image->setAlphaHitTestMinimumThreshold(0.1f);
}

} // namespace kx
