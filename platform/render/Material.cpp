/*
 * Builds materials from a name, colour and optional texture; create() returns a shared one without
 * a texture.
 */
#include "platform/render/Material.h"

namespace kx {

Material::Material(std::string name, const Color& color, TextureRef texture)
    : name_(std::move(name)), color_(color), texture_(std::move(texture)) {}

MaterialRef Material::create(std::string name, const Color& color) {
    return std::make_shared<Material>(std::move(name), color);
}

} // namespace kx
