/*
 * Starts the assigned sound on every enable, if there is one.
 */
#include "foundation/audio/PlaySoundOnEnable.h"

namespace kx {

void PlaySoundOnEnable::onEnable() {
    if (AudioSource* source = sound.get())
        source->play();
}

} // namespace kx
