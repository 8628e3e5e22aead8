/*
 * Keeps a light listed in the RenderWorld from onEnable() to onDisable(). A copied light starts
 * with world_ null, unlisted until it is enabled itself.
 */
#include "platform/render/Light.h"

#include "platform/render/RenderWorld.h"

namespace kx {

Light::Light(const Light& other)
    : Component(other), lightType_(other.lightType_), color_(other.color_), intensity_(other.intensity_),
      range_(other.range_) {}

Light::~Light() {
    if (world_)
        world_->remove(*this);
}

void Light::onEnable() {
    world_ = &RenderWorld::current();
    world_->add(*this);
}

void Light::onDisable() {
    if (world_)
        world_->remove(*this);
    world_ = nullptr;
}

} // namespace kx
