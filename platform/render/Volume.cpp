/*
 * Keeps an enabled Volume listed in the RenderWorld that was current when it was switched on.
 */
#include "platform/render/Volume.h"

#include "platform/render/RenderWorld.h"

namespace kx {

// world_ is not copied: a copy is unlisted until its own onEnable.
Volume::Volume(const Volume& other)
    : Component(other), bloom_(other.bloom_), bloomIntensity_(other.bloomIntensity_) {}

Volume::~Volume() {
    if (world_)
        world_->remove(*this);
}

void Volume::onEnable() {
    world_ = &RenderWorld::current();
    world_->add(*this);
}

void Volume::onDisable() {
    if (world_)
        world_->remove(*this);
    // Cleared so the destructor does not remove it again.
    world_ = nullptr;
}

} // namespace kx
