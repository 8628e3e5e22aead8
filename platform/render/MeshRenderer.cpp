/*
 * Holds a shape with its material slots and builds the triangles when first asked. materials_ and
 * instanced_ run in step, one flag per slot: material() and materials() swap unflagged materials
 * for private copies, the shared setters clear flags, and the other two setters set them. Between
 * onEnable() and onDisable() the renderer is listed in the RenderWorld.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/Transform.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/ShapeMesh.h"

namespace kx {

// Settings and asset refs; the copy makes its own material instances when asked.
MeshRenderer::MeshRenderer(const MeshRenderer& other)
    : Component(other), shape_(other.shape_), materials_(other.materials_),
      instanced_(other.materials_.size()), mesh_(other.mesh_) {}

MeshRenderer::~MeshRenderer() {
    if (world_)
        world_->remove(*this);
}

void MeshRenderer::setShape(MeshShape shape) {
    shape_ = std::move(shape);
    // Lets go of triangles made from the old shape, so mesh() builds new ones. Copies of this
    // renderer that share the old mesh keep it.
    mesh_.reset();
}

void MeshRenderer::setSharedMaterials(std::vector<MaterialRef> materials) {
    materials_ = std::move(materials);
    instanced_.assign(materials_.size(), false);
}

const MaterialRef& MeshRenderer::sharedMaterial() const {
    static const MaterialRef none;
    return materials_.empty() ? none : materials_[0];
}

void MeshRenderer::setSharedMaterial(MaterialRef material) {
    if (materials_.empty()) {
        materials_.resize(1);
        instanced_.resize(1);
    }
    materials_[0] = std::move(material);
    instanced_[0] = false;
}

void MeshRenderer::instance(size_t slot) {
    // A flagged slot is left alone, so repeated access neither copies again nor adds another
    // suffix to the name. An empty slot stays unflagged.
    if (instanced_[slot] || !materials_[slot])
        return;
    auto copy = std::make_shared<Material>(*materials_[slot]);
    copy->setName(materials_[slot]->name() + " (Instance)");
    materials_[slot] = std::move(copy);
    instanced_[slot] = true;
}

const std::vector<MaterialRef>& MeshRenderer::materials() {
    for (size_t i = 0; i < materials_.size(); ++i)
        instance(i);
    return materials_;
}

void MeshRenderer::setMaterials(std::vector<MaterialRef> materials) {
    materials_ = std::move(materials);
    instanced_.assign(materials_.size(), true);
}

const MaterialRef& MeshRenderer::material() {
    if (!materials_.empty())
        instance(0);
    return sharedMaterial();
}

void MeshRenderer::setMaterial(MaterialRef material) {
    setSharedMaterial(std::move(material));
    // Set after setSharedMaterial(), which makes sure slot 0 exists but clears its flag; without
    // this, material() would copy the material just given.
    instanced_[0] = true;
}

Bounds MeshRenderer::bounds() const {
    const Bounds local = shape_.localBounds();
    const Matrix4x4& m = transform().localToWorldMatrix();
    const Vector3 lo = local.min();
    const Vector3 hi = local.max();
    Bounds world(m.multiplyPoint3x4(lo), Vector3::zero());
    // Rotation can make any corner the outermost, so all eight are transformed, corner 0 having
    // started the box. The bits of i pick the sides: i = 5 is binary 101, giving hi.x, lo.y, hi.z.
    for (int i = 1; i < 8; ++i)
        world.encapsulate(
            m.multiplyPoint3x4({(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z}));
    return world;
}

void MeshRenderer::onEnable() {
    world_ = &RenderWorld::current();
    world_->add(*this);
}

void MeshRenderer::onDisable() {
    if (world_)
        world_->remove(*this);
    world_ = nullptr;
}

const ShapeMesh& MeshRenderer::mesh() const {
    if (!mesh_)
        mesh_ = ShapeMesh::build(shape_);
    return *mesh_;
}

} // namespace kx
