#pragma once

#include "platform/math/Color.h"
#include "platform/render/Texture.h"

#include <memory>
#include <string>

namespace kx {

// How a surface looks: a colour and an optional texture. An asset shared by reference; copying
// one (Material(const Material&)) makes an independent instance with the same values.
class Material {
public:
    Material() = default;
    explicit Material(std::string name, const Color& color = Color::white(), TextureRef texture = {});

    static std::shared_ptr<Material> create(std::string name, const Color& color = Color::white());

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const Color& color() const { return color_; }
    void setColor(const Color& color) { color_ = color; }
    const TextureRef& texture() const { return texture_; }
    void setTexture(TextureRef texture) { texture_ = std::move(texture); }

private:
    std::string name_ = "Material";
    Color color_ = Color::white();
    TextureRef texture_;
};

using MaterialRef = std::shared_ptr<Material>;

} // namespace kx
