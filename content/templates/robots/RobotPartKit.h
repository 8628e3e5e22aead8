#pragma once

#include "content/templates/TemplateTable.h"
#include "platform/core/Handle.h"
#include "platform/core/Resources.h"
#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/render/Material.h"
#include "platform/render/MeshShape.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kx {

class ConfigurableJoint;
class CustomKranixComponent;
class GameObject;
class TeamColourSetter;
class Transform;

// What the robot part families (blocks, limbs, motion parts, joints) build alike: how a catalogue
// path names a table row, the editor's snap surfaces, ghosts and delete marker, the team colours
// and the walk of the catalogue into template rows. Each family keeps its own tables and builders.
namespace robot_part_kit {

// Snap surfaces are this thin, and on this layer: the editor's placement ray finds them there,
// and they are gone before a battle starts. Half the thickness stands proud of the face, clear
// of the 0.01 skin the physics puts round hull shapes, so the ray meets the surface before the
// part.
constexpr float SNAP_THICKNESS = 0.03f;
constexpr int SNAP_LAYER = 0;
// The docking place tag the editor looks for above a hit without a snap surface.
constexpr const char* DOCKING_PLACE_TAG = "DockingPlace";
// A catalogue name ending in this is the editor's ghost of the part of the name before it.
constexpr std::string_view PREVIEW_SUFFIX = "Highlight";
// Bare steel, and the see-through blue of every ghost.
constexpr Color STEEL{0.55f, 0.57f, 0.6f};
constexpr Color PREVIEW_COLOUR{0.2f, 0.4f, 1.0f, 0.4f};

// One shared material per look for the whole process, as with the team colours: the first part
// that asks for a name makes it, every later one wears the same.
const MaterialRef& sharedMaterial(const std::string& name, const Color& colour);

// ---- Catalogue paths

// The rest of path below folder, or none for a path outside it.
std::optional<std::string_view> below(std::string_view path, std::string_view folder);

// A row name without the preview suffix, and whether it had it.
struct RowName {
    std::string_view name;
    bool preview = false;
};
RowName withoutPreview(std::string_view name);

// The row of a family table whose field (its name unless told) is key, or null.
template <typename Row, std::size_t N>
const Row* findRow(const std::array<Row, N>& rows, std::string_view key,
                   std::string_view Row::*field = &Row::name) {
    const auto it = std::ranges::find(rows, key, field);
    return it == rows.end() ? nullptr : &*it;
}

// ---- Template rows

// One template row per catalogue row builderFor has a builder for, in index order.
std::vector<TemplateRow>
catalogueTemplates(const std::function<Resources::Builder(std::string_view)>& builderFor);

// The same for a family that reads its Spec from a path (Family::specOf) and builds from it.
template <typename Family>
std::vector<TemplateRow> catalogueTemplates() {
    return catalogueTemplates([](std::string_view path) -> Resources::Builder {
        if (const auto spec = Family::specOf(path))
            return [spec = *spec](GameObject& root) { Family::build(root, spec); };
        return nullptr;
    });
}

// ---- The parts' pieces

// The root is the part's one docking space, tagged for the editor's search above a hit.
void dockOnItself(GameObject& root, CustomKranixComponent& part);
// The robot's team gives these colours to the part's team-coloured meshes.
TeamColourSetter& addTeamColours(GameObject& root);
// The marker the editor shows on a part picked for deleting; no ray meets it.
void addDeleteMarker(GameObject& root, CustomKranixComponent& part);
// A configurable joint with all six motions locked: a weld until its builder frees some.
ConfigurableJoint& lockedJoint(GameObject& object);

// ---- Snap surfaces

// One snap surface: flat in its own x-y plane, width by height, facing out along its local z.
struct SnapSurface {
    Vector3 at; // in its parent's space
    Quaternion facing = Quaternion::identity();
    float width = 0.0f;
    float height = 0.0f;
};
// The surface under parent, on the snap layer and as thin as snap surfaces are; parts snapped
// onto it dock on dock, one of the part's docking spaces.
GameObject& addSnapSurface(GameObject& parent, CustomKranixComponent& part, const SnapSurface& surface,
                           const Handle<Transform>& dock);

// A flat face of a part, by its outward normal: its surface lies depth out along it, its y
// toward up.
struct SnapFace {
    Vector3 normal;
    float depth = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    Vector3 up = Vector3::up();
};
// A surface on each face, under a "Snappers" holder at centre, each docking on the part's first
// docking space.
void addSnapFaces(GameObject& root, CustomKranixComponent& part, const Vector3& centre,
                  std::span<const SnapFace> faces);
// How far a box of size reaches along an axis (through its centre, so both halves).
float extentAlong(const Vector3& axis, const Vector3& size);

// ---- The editor's ghosts

// A ghost shows the part's shapes see-through and nothing else: nothing of it catches the
// placement ray, collides or acts.
void startGhost(GameObject& root);
void ghostShape(GameObject& root, const char* name, const Vector3& at, const MeshShape& shape,
                const std::string& look = "PartPreview");

} // namespace robot_part_kit
} // namespace kx
