/*
 * Plays a button's click at volume 0.2 from the main camera's position, or nothing without a
 * camera or a clip.
 */
#include "foundation/audio/PlayAudioButton.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"

namespace kx {

void PlayAudioButton::onPointerDown(const PointerEventData&) {
    const Camera* camera = Camera::main();
    if (camera && sound)
        AudioSource::playClipAtPoint(sound, camera->transform().position(), 0.2f);
}

} // namespace kx
