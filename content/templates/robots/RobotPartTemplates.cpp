/*
 * Reads a block or shield's shape, size and paint from its catalogue path and builds the part or
 * its ghost from that. specOf splits the path, looks its pieces up in the family, paint and finish
 * tables and returns nothing as soon as one of them doesn't fit. rows runs it over the catalogue,
 * and build later works from the finished Spec without looking at the path again. Mesh, collider
 * and snap surfaces are all derived from the same shape and size, so a change to one shape has to
 * be carried through meshShape, addCollider, hullPoints and flatFaces together.
 */
#include "content/templates/robots/RobotPartTemplates.h"

#include "content/templates/TemplateParts.h"
#include "foundation/core/Layers.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"
#include "robots/parts/CustomKranixBodyComponent.h"
#include "robots/parts/CustomKranixShieldComponent.h"
#include "units/core/BotComponentDamageTaker.h"
#include "units/core/BotDamageTaker.h"
#include "units/core/NoRgBodyBotComponent.h"
#include "units/core/TeamColourSetter.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <numbers>
#include <string>

namespace kx {
namespace {

using namespace template_parts;
using namespace robot_part_kit;
using Kind = RobotPartTemplates::Kind;
using Shape = RobotPartTemplates::Shape;
using Spec = RobotPartTemplates::Spec;

// The closing slash belongs to the prefix, so what is left of a path starts directly with "Blocks"
// or "Shields".
constexpr std::string_view ROOT_FOLDER = "CustomKranixComponents/";

// A family's parts: block number n (from 1) has the bounding box first + (n - 1) x step, so each
// family runs from its smallest part up in even steps. Round shapes take x as their diameter.
// Where the letter after the number names a shape (Blocks3's "2B"), that part has letterShape;
// elsewhere the letter is a finish (see FINISHES).
struct Family {
    std::string_view name;
    Kind kind = Kind::Body;
    Shape shape = Shape::Box;
    Vector3 first;
    Vector3 step;
    // The highest number parseName accepts. Blocks2 has 9, and its number 9 is 0.5 + 8 x 0.25 =
    // 2.5 long.
    int count = 0;
    bool lettersAreShapes = false;
    Shape letterShape = Shape::Box;
};

// Names are matched whole, so Blocks1 and Blocks10 don't clash. Round rows need x and z equal in
// both first and step: the drawn shape reads only x, while a cylinder's collision hull reads both.
const std::array FAMILIES{
    // Cubes, 0.25 to 1.5 on a side: the everyday block.
    Family{.name = "Blocks1", .first = {0.25f, 0.25f, 0.25f}, .step = {0.25f, 0.25f, 0.25f}, .count = 6},
    // Beams, 0.5 to 2.5 long.
    Family{.name = "Blocks2", .first = {0.25f, 0.25f, 0.5f}, .step = {0.0f, 0.0f, 0.25f}, .count = 9},
    // Ramps rising to the back; the B shapes are pyramids of the same footprint.
    Family{.name = "Blocks3",
           .shape = Shape::Wedge,
           .first = {0.5f, 0.25f, 0.5f},
           .step = {0.25f, 0.125f, 0.25f},
           .count = 6,
           .lettersAreShapes = true,
           .letterShape = Shape::Pyramid},
    // Square plates.
    Family{.name = "Blocks4", .first = {0.5f, 0.05f, 0.5f}, .step = {0.25f, 0.0f, 0.25f}, .count = 6},
    // Drums.
    Family{.name = "Blocks5",
           .shape = Shape::Cylinder,
           .first = {0.25f, 0.5f, 0.25f},
           .step = {0.25f, 0.25f, 0.25f},
           .count = 4},
    // Balls.
    Family{.name = "Blocks6",
           .shape = Shape::Sphere,
           .first = {0.25f, 0.25f, 0.25f},
           .step = {0.25f, 0.25f, 0.25f},
           .count = 5},
    // Discs.
    Family{.name = "Blocks7",
           .shape = Shape::Cylinder,
           .first = {0.5f, 0.05f, 0.5f},
           .step = {0.25f, 0.0f, 0.25f},
           .count = 5},
    // Large ramps.
    Family{.name = "Blocks8",
           .shape = Shape::Wedge,
           .first = {1.0f, 0.5f, 1.0f},
           .step = {0.5f, 0.25f, 0.5f},
           .count = 3},
    // Pillars, 0.5 to 2.5 tall.
    Family{.name = "Blocks9", .first = {0.25f, 0.5f, 0.25f}, .step = {0.0f, 0.25f, 0.0f}, .count = 9},
    // Slabs.
    Family{.name = "Blocks10", .first = {0.5f, 0.25f, 0.5f}, .step = {0.25f, 0.0f, 0.25f}, .count = 9},
    // Rods.
    Family{.name = "Blocks11",
           .shape = Shape::Cylinder,
           .first = {0.125f, 0.5f, 0.125f},
           .step = {0.0f, 0.25f, 0.0f},
           .count = 6},
    // Low ramps.
    Family{.name = "Blocks12",
           .shape = Shape::Wedge,
           .first = {0.5f, 0.125f, 0.5f},
           .step = {0.25f, 0.0f, 0.25f},
           .count = 6},
    // Upright panels.
    Family{.name = "Blocks13", .first = {0.05f, 0.5f, 0.5f}, .step = {0.0f, 0.25f, 0.25f}, .count = 9},
    // Long strips.
    Family{.name = "Blocks14", .first = {0.25f, 0.05f, 0.5f}, .step = {0.0f, 0.0f, 0.25f}, .count = 9},
    // Hull sections, 1 to 2.5 on a side.
    Family{.name = "Blocks15", .first = {1.0f, 1.0f, 1.0f}, .step = {0.5f, 0.5f, 0.5f}, .count = 4},
    // Spikes and roofs.
    Family{.name = "Blocks16",
           .shape = Shape::Pyramid,
           .first = {0.25f, 0.25f, 0.25f},
           .step = {0.25f, 0.25f, 0.25f},
           .count = 7},
    // Bricks, in plain colours.
    Family{.name = "Blocks17", .first = {0.5f, 0.25f, 0.25f}, .step = {0.25f, 0.125f, 0.125f}, .count = 6},
    // Shield plates.
    Family{.name = "Shields1",
           .kind = Kind::Shield,
           .first = {1.0f, 1.0f, 0.1f},
           .step = {0.5f, 0.5f, 0.0f},
           .count = 4},
    Family{.name = "Shields2",
           .kind = Kind::Shield,
           .first = {0.5f, 0.5f, 0.1f},
           .step = {0.25f, 0.25f, 0.0f},
           .count = 9},
    // Round shields.
    Family{.name = "Shields3",
           .kind = Kind::Shield,
           .shape = Shape::Cylinder,
           .first = {0.75f, 0.1f, 0.75f},
           .step = {0.25f, 0.0f, 0.25f},
           .count = 5},
};

// The folder a part lies in gives its paint; parts straight in their family folder are steel.
struct Paint {
    // The lookup key: the third piece of a four-piece path, or an empty view when the path has
    // only three.
    std::string_view folder;
    Color colour;
    // Carried into the Spec, where it makes buildPart hand the body's mesh to the team colour
    // setter.
    bool teamColour = false;
};

const std::array PAINTS{
    Paint{.folder = "", .colour = STEEL},
    Paint{.folder = "Silver", .colour = {0.8f, 0.82f, 0.85f}},
    // Steel under the team's colour, which the robot's team gives it.
    Paint{.folder = "TeamColour", .colour = STEEL, .teamColour = true},
    // The palette's twelve colours, round the colour wheel.
    Paint{.folder = "Col1", .colour = {0.85f, 0.15f, 0.15f}},
    Paint{.folder = "Col2", .colour = {0.9f, 0.45f, 0.1f}},
    Paint{.folder = "Col3", .colour = {0.95f, 0.8f, 0.15f}},
    Paint{.folder = "Col4", .colour = {0.6f, 0.85f, 0.15f}},
    Paint{.folder = "Col5", .colour = {0.15f, 0.7f, 0.2f}},
    Paint{.folder = "Col6", .colour = {0.1f, 0.75f, 0.6f}},
    Paint{.folder = "Col7", .colour = {0.15f, 0.7f, 0.9f}},
    Paint{.folder = "Col8", .colour = {0.15f, 0.35f, 0.9f}},
    Paint{.folder = "Col9", .colour = {0.4f, 0.2f, 0.85f}},
    Paint{.folder = "Col10", .colour = {0.65f, 0.2f, 0.8f}},
    Paint{.folder = "Col11", .colour = {0.9f, 0.25f, 0.6f}},
    Paint{.folder = "Col12", .colour = {0.12f, 0.12f, 0.14f}},
    Paint{.folder = "White", .colour = {0.92f, 0.92f, 0.92f}},
    Paint{.folder = "Green", .colour = {0.2f, 0.7f, 0.25f}},
    Paint{.folder = "Yellow", .colour = {0.95f, 0.82f, 0.2f}},
    Paint{.folder = "Violet", .colour = {0.55f, 0.25f, 0.8f}},
    Paint{.folder = "Blue", .colour = {0.2f, 0.4f, 0.9f}},
};

// The finish letters: the same part in a darker (B) or lighter (C) shade of its paint.
struct Finish {
    std::string_view letter;
    Color towards = Color::white();
    // The share of the way from the paint to towards: 0 leaves the paint as it is, and 0.35
    // towards black turns a channel of 0.8 into 0.52.
    float amount = 0.0f;
};

const std::array FINISHES{
    Finish{.letter = ""},
    Finish{.letter = "A"},
    Finish{.letter = "B", .towards = Color::black(), .amount = 0.35f},
    Finish{.letter = "C", .towards = Color::white(), .amount = 0.35f},
};

// Shields are translucent enough to see what they cover in the editor; team coloured in battle.
constexpr Color SHIELD_COLOUR{0.45f, 0.75f, 0.95f, 0.7f};
// Sides of the collision hull only, which makes 32 points with both rims; the drawn cylinder comes
// from MeshShape::cylinder.
constexpr int CYLINDER_SIDES = 16;

// The pieces are views into path and must not outlive it. Empty pieces are kept, and even an empty
// path gives one, so callers can take front() and back() without asking whether the list is empty.
std::vector<std::string_view> split(std::string_view path) {
    std::vector<std::string_view> parts;
    // The <= lets a path ending in a slash yield its last, empty piece. After the final piece, at
    // is size + 1 and the loop ends.
    for (size_t at = 0; at <= path.size();) {
        // With no slash left, find returns npos, which min brings down to the end of the path.
        const size_t end = std::min(path.find('/', at), path.size());
        parts.push_back(path.substr(at, end - at));
        at = end + 1;
    }
    return parts;
}

// "Block2B_C" -> number 2, shape letter "B", finish "C"; "Shield3" -> 3. None without a number.
struct PartName {
    int number = 0;
    std::string_view shapeLetter;
    std::string_view finish;
};

// Reads the number first, then decides what the letters behind it mean. The letters are only
// separated here; specOf checks whether they name a known shape and finish.
std::optional<PartName> parseName(std::string_view name, const Family& family) {
    // The prefix is optional and isn't compared with the family's kind, so a bare "3" reads as
    // number 3 too.
    for (std::string_view prefix : {std::string_view("Block"), std::string_view("Shield")})
        if (name.starts_with(prefix))
            name.remove_prefix(prefix.size());
    PartName parsed;
    // from_chars stops at the first character that isn't a digit, and end marks where the letters
    // begin. A missing or overflowing number comes back as an error, and the range check below
    // turns away zero, negatives and numbers past the family's count.
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), parsed.number);
    if (error != std::errc() || parsed.number < 1 || parsed.number > family.count)
        return std::nullopt;
    const std::string_view rest = name.substr(static_cast<size_t>(end - name.data()));
    // An underscore settles the matter: shape before it, finish after it. Without one the family
    // decides, so "2B" is a pyramid in Blocks3 but a darker number 2 in Blocks1.
    if (const size_t underscore = rest.find('_'); underscore != std::string_view::npos) {
        parsed.shapeLetter = rest.substr(0, underscore);
        parsed.finish = rest.substr(underscore + 1);
    } else if (family.lettersAreShapes) {
        parsed.shapeLetter = rest;
    } else {
        parsed.finish = rest;
    }
    return parsed;
}

MaterialRef paintOf(const Family& family, const Paint& paint, const Finish& finish) {
    // Every shield wears the one material, whatever its folder and finish letter say; specOf still
    // demands that both are known.
    if (family.kind == Kind::Shield)
        return sharedMaterial("Shield", SHIELD_COLOUR);
    // sharedMaterial keeps the first colour given for a name, so the name has to hold everything
    // the colour depends on: folder and finish, as in "PartCol1B". Leaving the letter out would
    // give all shades the look of whichever came first.
    const std::string name =
        "Part" + std::string(paint.folder.empty() ? "Steel" : paint.folder) + std::string(finish.letter);
    return sharedMaterial(name, Color::lerp(paint.colour, finish.towards, finish.amount));
}

// The corner points of a shape centred on the origin, used for both the drawn hull and the
// collision hull. Box and sphere give an empty list, as they have their own mesh and collider
// types.
std::vector<Vector3> hullPoints(Shape shape, const Vector3& size) {
    const Vector3 h = size * 0.5f;
    switch (shape) {
    case Shape::Wedge:
        // Four corners of the base, then the top edge on the -z side. That makes an upright wall
        // at -z and a slope falling towards +z, which is why flatFaces lists only down and back
        // for a wedge.
        return {{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {-h.x, -h.y, h.z},
                {h.x, -h.y, h.z},   {-h.x, h.y, -h.z}, {h.x, h.y, -h.z}};
    case Shape::Pyramid:
        // The base corners and a single tip over the middle, so the base is the only face square
        // to an axis.
        return {
            {-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {-h.x, -h.y, h.z}, {h.x, -h.y, h.z}, {0.0f, h.y, 0.0f}};
    case Shape::Cylinder: {
        std::vector<Vector3> points;
        for (int i = 0; i < CYLINDER_SIDES; ++i) {
            // One step is 22.5 degrees, so i = 4 is a quarter turn and puts its two points at x =
            // 0, z = h.z.
            const float angle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / CYLINDER_SIDES;
            for (float y : {-h.y, h.y})
                points.emplace_back(h.x * std::cos(angle), y, h.z * std::sin(angle));
        }
        return points;
    }
    case Shape::Box:
    case Shape::Sphere:
        break;
    }
    return {};
}

// Spheres and cylinders take their radius from x alone. Wedges and pyramids leave the switch and
// are drawn as the hull of their corner points.
MeshShape meshShape(const Spec& spec) {
    switch (spec.shape) {
    case Shape::Box:
        return MeshShape::box(spec.size);
    case Shape::Sphere:
        return MeshShape::sphere(spec.size.x * 0.5f);
    case Shape::Cylinder:
        return MeshShape::cylinder(spec.size.x * 0.5f, spec.size.y);
    case Shape::Wedge:
    case Shape::Pyramid:
        break;
    }
    return MeshShape::convexHull(hullPoints(spec.shape, spec.size));
}

// The collider matches the drawn shape except for cylinders, which collide as a 16-sided prism.
// Its corners lie on the circle and the middles of its sides a little inside: at radius 0.5 they
// are about 0.49 from the axis.
Collider& addCollider(GameObject& object, const Spec& spec) {
    switch (spec.shape) {
    case Shape::Box: {
        BoxCollider& box = object.addComponent<BoxCollider>();
        box.setSize(spec.size);
        return box;
    }
    case Shape::Sphere: {
        SphereCollider& sphere = object.addComponent<SphereCollider>();
        sphere.setRadius(spec.size.x * 0.5f);
        return sphere;
    }
    case Shape::Wedge:
    case Shape::Pyramid:
    case Shape::Cylinder:
        break;
    }
    MeshCollider& hull = object.addComponent<MeshCollider>();
    // Only vertices are filled in below, no triangles, so the collision shape has to come from
    // their convex hull.
    hull.setConvex(true);
    auto points = std::make_shared<CollisionMesh>();
    points->vertices = hullPoints(spec.shape, spec.size);
    hull.setMesh(std::move(points));
    return hull;
}

// The flat faces of each shape, as outward normals: where the editor snaps parts onto it.
std::vector<Vector3> flatFaces(Shape shape) {
    // Slanted faces, the triangular sides of a wedge and curved surfaces are left out, so nothing
    // snaps there. A sphere has no entry and gets no snap surface at all.
    switch (shape) {
    case Shape::Box:
        return {Vector3::right(), Vector3::left(),    Vector3::up(),
                Vector3::down(),  Vector3::forward(), Vector3::back()};
    case Shape::Wedge:
        return {Vector3::down(), Vector3::back()};
    case Shape::Pyramid:
        return {Vector3::down()};
    case Shape::Cylinder:
        return {Vector3::up(), Vector3::down()};
    case Shape::Sphere:
        break;
    }
    return {};
}

// Snap surfaces lie on each flat face, facing out along their local z: half their thickness stands
// proud, so the editor's ray meets them before the part, and a snapped point lies on the face.
void addSnappers(GameObject& root, CustomKranixComponent& part, const Spec& spec) {
    std::vector<SnapFace> faces;
    for (const Vector3& normal : flatFaces(spec.shape)) {
        // lookRotation needs an up that isn't parallel to the normal, so top and bottom faces use
        // forward instead. The normals are unit axes, so |y| is either 0 or 1 and 0.5 tells them
        // apart.
        const Vector3 up = std::abs(normal.y) > 0.5f ? Vector3::forward() : Vector3::up();
        // addSnapFaces works out this same rotation again from normal and up. Width and height are
        // measured along its axes here so that they fit the surface once it is turned.
        const Quaternion facing = Quaternion::lookRotation(normal, up);
        // For a beam of 0.25 x 0.25 x 1 the right face lies 0.125 out and is 1 wide and 0.25 high.
        // The sizes are those of the bounding box, so the round end of a cylinder gets a square
        // surface reaching past its rim at the corners.
        faces.push_back({.normal = normal,
                         .depth = extentAlong(normal, spec.size) * 0.5f,
                         .width = extentAlong(facing * Vector3::right(), spec.size),
                         .height = extentAlong(facing * Vector3::up(), spec.size),
                         .up = up});
    }
    // Each surface docks on the part's first docking space, so buildPart calls dockOnItself before
    // this.
    addSnapFaces(root, part, Vector3::zero(), faces);
}

// Adds the component for a plain block and a damage taker on the body, the object that carries the
// collider. The root must already have its TeamColourSetter, as the result of getComponent is
// dereferenced unchecked.
CustomKranixComponent& addBodyPart(GameObject& root, GameObject& body) {
    auto& part = root.addComponent<CustomKranixBodyComponent>();
    part.botDamageTakers.emplace_back(body.addComponent<BotDamageTaker>());
    part.teamColourSetter = Handle<TeamColourSetter>(*root.getComponent<TeamColourSetter>());
    return part;
}

// A shield has health of its own. The health component sits on the root and points at the body,
// the damage taker on the body points back at that health, and the part holds a handle to it as
// well. As with addBodyPart, the TeamColourSetter has to be on the root beforehand.
CustomKranixComponent& addShieldPart(GameObject& root, GameObject& body) {
    auto& part = root.addComponent<CustomKranixShieldComponent>();
    auto& health = root.addComponent<NoRgBodyBotComponent>();
    health.botComponent = Handle<GameObject>(body);
    health.initialHealth = RobotPartTemplates::SHIELD_HEALTH;
    health.newRgBodyMass = RobotPartTemplates::DROPPED_SHIELD_MASS;
    body.addComponent<BotComponentDamageTaker>().botComponent = Handle<BotComponent>(health);
    part.noRgBodyBotComponent = Handle<NoRgBodyBotComponent>(health);
    part.teamColourSetter = Handle<TeamColourSetter>(*root.getComponent<TeamColourSetter>());
    return part;
}

// Uses the same meshShape as the real part, so the ghost has exactly its outline. The material in
// the Spec is ignored in favour of the shared preview look.
void buildPreview(GameObject& root, const Spec& spec) {
    startGhost(root);
    ghostShape(root, "Body", Vector3::zero(), meshShape(spec));
}

// The order matters: the team colour setter comes before the part component that looks it up, and
// the docking space before the snap surfaces that refer to it. The renderer and collider are made
// first because the part's lists take them at the end.
void buildPart(GameObject& root, const Spec& spec) {
    root.setLayer(Layers::UNIT_PARTS);
    GameObject& body = child(root, "Body", Vector3::zero(), Layers::UNIT_PARTS);
    MeshRenderer& renderer = mesh(body, meshShape(spec), spec.material);
    Collider& collider = addCollider(body, spec);
    TeamColourSetter& colours = addTeamColours(root);
    // The setter is added to every part, but only meshes listed in it belong to the team colours;
    // other parts leave its list empty and keep their paint.
    if (spec.teamColour)
        colours.meshes.emplace_back(renderer);
    CustomKranixComponent& part =
        spec.kind == Kind::Body ? addBodyPart(root, body) : addShieldPart(root, body);
    // The part itself is its one docking space: what docks on it moves with it.
    dockOnItself(root, part);
    // The part lists its own mesh and collider whatever its paint, unlike the setter's list above.
    part.meshes.emplace_back(renderer);
    part.colliders.emplace_back(collider);
    addSnappers(root, part, spec);
    addDeleteMarker(root, part);
}

} // namespace

// For example "CustomKranixComponents/Blocks/Blocks3/Col1/Block2B_CHighlight" splits into four
// pieces below the root folder. It gives the ghost of a pyramid of 0.75 x 0.375 x 0.75, number 2
// of its family, with a material 0.35 of the way from Col1 to white.
std::optional<Spec> RobotPartTemplates::specOf(std::string_view path) {
    const std::optional<std::string_view> inRoot = below(path, ROOT_FOLDER);
    if (!inRoot)
        return std::nullopt;
    const std::vector<std::string_view> parts = split(*inRoot);
    const std::string_view top = parts.front();
    // Three pieces are kind, family and name; a fourth, before the name, is the paint folder.
    // Checking the count here is what allows parts[1] and parts[2] to be read below.
    if ((top != "Blocks" && top != "Shields") || parts.size() < 3 || parts.size() > 4)
        return std::nullopt;
    const Family* family = findRow(FAMILIES, parts[1]);
    const Paint* paint = findRow(PAINTS, parts.size() == 4 ? parts[2] : std::string_view(), &Paint::folder);
    // The family's kind has to agree with the top folder, so a path such as
    // "Blocks/Shields1/Shield1" is no part.
    if (family == nullptr || paint == nullptr || (family->kind == Kind::Shield) != (top == "Shields"))
        return std::nullopt;
    const RowName name = withoutPreview(parts.back());
    // The suffix has to come off before parseName, which would otherwise take "Highlight" for part
    // of the shape or finish letters.
    Spec spec{.kind = family->kind, .preview = name.preview};
    const std::optional<PartName> parsed = parseName(name.name, *family);
    if (!parsed)
        return std::nullopt;
    const Finish* finish = findRow(FINISHES, parsed->finish, &Finish::letter);
    // The only shape letter is "B", and only in a family with lettersAreShapes. Blocks3's "2A" is
    // turned down because its A is read as a shape, while "2_A" passes with A as the finish.
    const bool shapeKnown =
        parsed->shapeLetter.empty() || (family->lettersAreShapes && parsed->shapeLetter == "B");
    if (finish == nullptr || !shapeKnown)
        return std::nullopt;
    spec.shape = parsed->shapeLetter.empty() ? family->shape : family->letterShape;
    // Numbers start at 1, so number 1 has exactly the size first.
    spec.size = family->first + family->step * static_cast<float>(parsed->number - 1);
    // This creates the shared material if the look is new, so reading the catalogue already makes
    // the materials, before any part is built.
    spec.material = paintOf(*family, *paint, *finish);
    // Shields count as team coloured in any paint folder, blocks only in one whose paint says so.
    spec.teamColour = paint->teamColour || family->kind == Kind::Shield;
    return spec;
}

std::vector<TemplateRow> RobotPartTemplates::rows() {
    // specOf runs once per catalogue row, and each accepted row's builder keeps its own copy of
    // the Spec. Paths that specOf turns down get no template row from here.
    return catalogueTemplates<RobotPartTemplates>();
}

// Both branches expect a Spec that came from specOf; nothing in it is checked again.
void RobotPartTemplates::build(GameObject& root, const Spec& spec) {
    if (spec.preview)
        buildPreview(root, spec);
    else
        buildPart(root, spec);
}

} // namespace kx
