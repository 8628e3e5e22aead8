#pragma once

#include "platform/core/Component.h"
#include "platform/math/Bounds.h"
#include "platform/render/Material.h"
#include "platform/render/MeshShape.h"

#include <memory>
#include <vector>

namespace kx {

class RenderWorld;
struct ShapeMesh;

// Draws a shape with materials. sharedMaterials are the assets, shared with every copy of the
// object; materials() gives this renderer its own copies on first access (so changing a colour
// through it changes only this renderer), and from then on sharedMaterials reads those copies.
// On/off is the component's enabled flag.
class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    MeshRenderer(const MeshRenderer& other);
    ~MeshRenderer() override;

    const MeshShape& shape() const { return shape_; }
    void setShape(MeshShape shape);

    const std::vector<MaterialRef>& sharedMaterials() const { return materials_; }
    void setSharedMaterials(std::vector<MaterialRef> materials);
    // Element 0, or null when there is none.
    const MaterialRef& sharedMaterial() const;
    void setSharedMaterial(MaterialRef material);

    const std::vector<MaterialRef>& materials();
    // Taken as this renderer's own, not copied.
    void setMaterials(std::vector<MaterialRef> materials);
    const MaterialRef& material();
    void setMaterial(MaterialRef material);

    // World, axis-aligned, around the transformed shape.
    Bounds bounds() const;

    void onEnable() override;
    void onDisable() override;

    // Engine side: the shape's triangles, made on first use.
    const ShapeMesh& mesh() const;

private:
    void instance(size_t slot);

    MeshShape shape_;
    std::vector<MaterialRef> materials_;
    std::vector<bool> instanced_; // which slots hold this renderer's own copy
    mutable std::shared_ptr<const ShapeMesh> mesh_;
    RenderWorld* world_ = nullptr;
};

} // namespace kx
