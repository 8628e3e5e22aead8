/*
 * Slices catalogue paths, turns catalogue rows into template rows and assembles the pieces robot
 * parts have in common. The path helpers return views into the text they are given, so a result
 * lasts only as long as that text. Several piece builders both add an object under the root and
 * record it on the part's CustomKranixComponent, so that component has to exist first. The part
 * also needs a docking space, as dockOnItself gives it, before addSnapFaces puts surfaces on it.
 */
#include "content/templates/robots/RobotPartKit.h"

#include "content/templates/TemplateParts.h"
#include "foundation/catalogue/PrefabsManager.h"
#include "foundation/core/Layers.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "robots/parts/CustomKranixComponent.h"
#include "robots/parts/CustomKranixSnapper.h"
#include "units/core/TeamColourSetter.h"
#include "units/core/TeamColours.h"

#include <cmath>
#include <map>

namespace kx::robot_part_kit {

using template_parts::child;
using template_parts::mesh;

const MaterialRef& sharedMaterial(const std::string& name, const Color& colour) {
    static std::map<std::string, MaterialRef> materials;
    // The name alone is the key: a later call with the same name and another colour gets the first
    // colour back. Map nodes don't move, so returned references stay valid as more looks are
    // added.
    MaterialRef& material = materials[name];
    if (!material)
        material = Material::create(name, colour);
    return material;
}

std::optional<std::string_view> below(std::string_view path, std::string_view folder) {
    if (!path.starts_with(folder))
        return std::nullopt;
    // A path equal to folder gives an empty view, which is not the same as nullopt.
    return path.substr(folder.size());
}

RowName withoutPreview(std::string_view name) {
    RowName row{.name = name, .preview = name.ends_with(PREVIEW_SUFFIX)};
    if (row.preview)
        row.name.remove_suffix(PREVIEW_SUFFIX.size());
    return row;
}

std::vector<TemplateRow>
catalogueTemplates(const std::function<Resources::Builder(std::string_view)>& builderFor) {
    std::vector<TemplateRow> rows;
    // Rows without a builder are skipped while the others keep their catalogue index, so the
    // indices returned can have gaps.
    for (const PrefabsManager::Row& row : PrefabsManager::catalogueRows())
        if (Resources::Builder build = builderFor(row.path))
            rows.push_back({.index = row.index, .build = std::move(build)});
    return rows;
}

void dockOnItself(GameObject& root, CustomKranixComponent& part) {
    root.setTag(DOCKING_PLACE_TAG);
    part.dockingSpaces.emplace_back(root.transform());
}

TeamColourSetter& addTeamColours(GameObject& root) {
    auto& colours = root.addComponent<TeamColourSetter>();
    TeamColours::assign(colours);
    return colours;
}

void addDeleteMarker(GameObject& root, CustomKranixComponent& part) {
    part.deleteMarker = Handle<GameObject>(child(root, "Delete", Vector3::zero(), Layers::IGNORE_RAYCAST));
}

ConfigurableJoint& lockedJoint(GameObject& object) {
    ConfigurableJoint& joint = object.addComponent<ConfigurableJoint>();
    joint.setXMotion(JointMotion::Locked);
    joint.setYMotion(JointMotion::Locked);
    joint.setZMotion(JointMotion::Locked);
    joint.setAngularXMotion(JointMotion::Locked);
    joint.setAngularYMotion(JointMotion::Locked);
    joint.setAngularZMotion(JointMotion::Locked);
    return joint;
}

GameObject& addSnapSurface(GameObject& parent, CustomKranixComponent& part, const SnapSurface& surface,
                           const Handle<Transform>& dock) {
    GameObject& object = child(parent, "Snapper", surface.at, SNAP_LAYER);
    object.transform().setLocalRotation(surface.facing);
    object.addComponent<BoxCollider>().setSize({surface.width, surface.height, SNAP_THICKNESS});
    object.addComponent<CustomKranixSnapper>().dockingSpace = dock;
    part.snappers.emplace_back(object);
    return object;
}

void addSnapFaces(GameObject& root, CustomKranixComponent& part, const Vector3& centre,
                  std::span<const SnapFace> faces) {
    // The surfaces below take dockingSpaces.front(), so with any face to add the list must not be
    // empty. Face depths count from centre, not from the root.
    GameObject& holder = child(root, "Snappers", centre, SNAP_LAYER);
    for (const SnapFace& face : faces)
        addSnapSurface(holder, part,
                       {.at = face.normal * face.depth,
                        .facing = Quaternion::lookRotation(face.normal, face.up),
                        .width = face.width,
                        .height = face.height},
                       part.dockingSpaces.front());
}

float extentAlong(const Vector3& axis, const Vector3& size) {
    // Absolute values make opposite axes give the same reach: for size {1, 2, 3}, both left and
    // right give 1.
    return std::abs(axis.x) * size.x + std::abs(axis.y) * size.y + std::abs(axis.z) * size.z;
}

void startGhost(GameObject& root) {
    root.setLayer(Layers::IGNORE_RAYCAST);
}

void ghostShape(GameObject& root, const char* name, const Vector3& at, const MeshShape& shape,
                const std::string& look) {
    mesh(child(root, name, at, Layers::IGNORE_RAYCAST), shape, sharedMaterial(look, PREVIEW_COLOUR));
}

} // namespace kx::robot_part_kit
