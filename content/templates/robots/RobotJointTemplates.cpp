#include "content/templates/robots/RobotJointTemplates.h"

#include "content/templates/TemplateParts.h"
#include "content/templates/robots/RobotPartKit.h"
#include "foundation/core/Layers.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "robots/joints/CustomKranixDynamicJointComponent.h"
#include "robots/joints/SliderCarriageDrive.h"
#include "robots/joints/TransformationJointAppearer.h"
#include "robots/joints/TransformationJointDisappearer.h"
#include "robots/joints/TransformationJointRotator.h"
#include "robots/joints/TransformationJointScaler.h"
#include "robots/joints/TransformationJointSlider.h"
#include "robots/joints/TransformationPhysicalJointAppearerDisappearer.h"
#include "units/core/BotDamageTaker.h"
#include "units/core/TeamColourSetter.h"
#include "units/motion/JointAngleCopy.h"
#include "units/motion/JointAngleCopyKinematic.h"
#include "units/motion/JointMoveKinematic.h"

#include <array>
#include <cmath>
#include <string>

namespace kx {
namespace {

using namespace template_parts;
using namespace robot_part_kit;
using Motion = RobotJointTemplates::Motion;
using Look = RobotJointTemplates::Look;

constexpr std::string_view TRANSFORMATION_FOLDER = "CustomKranixComponents/Transformation Joints/";
constexpr std::string_view CONNECTING_FOLDER = "CustomKranixComponents/Connecting Joints/";
constexpr std::string_view DYNAMIC_FOLDER = "CustomKranixComponents/Dynamic Joints/";

// A hinge's flap sticks out along +z from the barrel it turns in; a rotator's disc faces +x, the
// axis it turns about; sliders carry a carriage along their rail, scalers grow a cube from the
// housing's top, appearers show a plate above a small stand.
constexpr Look SMALL_HINGE{
    .housing = {0.5f, 0.15f, 0.15f}, .plate = {0.5f, 0.05f, 0.5f}, .plateAt = {0, 0, 0.3f}};
constexpr Look LARGE_HINGE{
    .housing = {1.0f, 0.25f, 0.25f}, .plate = {1.0f, 0.1f, 1.0f}, .plateAt = {0, 0, 0.6f}};
constexpr Look DISC{.housing = {0.15f, 0.5f, 0.5f},
                    .plate = {0.1f, 0.5f, 0.5f},
                    .plateAt = {0.125f, 0, 0},
                    .dockFacing = {1, 0, 0}};
constexpr Look RAIL{.housing = {0.25f, 0.1f, 1.0f}, .plate = {0.5f, 0.05f, 0.5f}, .plateAt = {0, 0.075f, 0}};
constexpr Look CUBE{.housing = {0.5f, 0.1f, 0.5f}, .plate = {0.5f, 0.5f, 0.5f}, .plateAt = {0, 0.3f, 0}};
constexpr Look STAND{.housing = {0.3f, 0.1f, 0.3f}, .plate = {0.5f, 0.05f, 0.5f}, .plateAt = {0, 0.1f, 0}};

const std::array TRANSFORMATION_ROWS{
    RobotJointTemplates::TransformationRow{.name = "Hinge1", .motion = Motion::Rotator, .look = SMALL_HINGE},
    RobotJointTemplates::TransformationRow{.name = "Hinge2", .motion = Motion::Rotator, .look = LARGE_HINGE},
    RobotJointTemplates::TransformationRow{.name = "Rotator", .motion = Motion::Rotator, .look = DISC},
    RobotJointTemplates::TransformationRow{.name = "Slider", .motion = Motion::Slider, .look = RAIL},
    RobotJointTemplates::TransformationRow{.name = "Scaler", .motion = Motion::Scaler, .look = CUBE},
    RobotJointTemplates::TransformationRow{.name = "Appearer", .motion = Motion::Appearer, .look = STAND},
    RobotJointTemplates::TransformationRow{
        .name = "Disappearer", .motion = Motion::Disappearer, .look = STAND},
    RobotJointTemplates::TransformationRow{
        .name = "HingePhysical", .motion = Motion::Rotator, .physical = true, .look = SMALL_HINGE},
    RobotJointTemplates::TransformationRow{
        .name = "RotatorPhysical", .motion = Motion::Rotator, .physical = true, .look = DISC},
    RobotJointTemplates::TransformationRow{
        .name = "SliderPhysical", .motion = Motion::Slider, .physical = true, .look = RAIL},
    RobotJointTemplates::TransformationRow{
        .name = "AppearerPhysical", .motion = Motion::PhysicalAppearer, .look = STAND},
    RobotJointTemplates::TransformationRow{
        .name = "DisappearerPhysical", .motion = Motion::PhysicalDisappearer, .look = STAND},
};

// Brackets: a base plate and an arm turned about x by the angle in the name.
constexpr Look BRACKET{.housing = {0.5f, 0.1f, 0.5f}, .plate = {0.5f, 0.1f, 0.5f}, .plateAt = {0, 0.05f, 0}};

const std::array CONNECTING_ROWS{
    RobotJointTemplates::ConnectingRow{.name = "Joint15", .angle = 15.0f},
    RobotJointTemplates::ConnectingRow{.name = "Joint30", .angle = 30.0f},
    RobotJointTemplates::ConnectingRow{.name = "Joint45", .angle = 45.0f},
    RobotJointTemplates::ConnectingRow{.name = "Joint60", .angle = 60.0f},
    RobotJointTemplates::ConnectingRow{.name = "Joint75", .angle = 75.0f},
    RobotJointTemplates::ConnectingRow{.name = "Joint90", .angle = 90.0f},
    RobotJointTemplates::ConnectingRow{.name = "Joint105", .angle = 105.0f},
    RobotJointTemplates::ConnectingRow{.name = "Joint120", .angle = 120.0f},
    RobotJointTemplates::ConnectingRow{.name = "Joint135", .angle = 135.0f},
    RobotJointTemplates::ConnectingRow{.name = "Joint150", .angle = 150.0f},
    RobotJointTemplates::ConnectingRow{.name = "Joint165", .angle = 165.0f},
};

// Three hinge sizes, each heavier and swinging wider than the last; the rotator spins without
// limits. The piece weighs about what a block of its size does (steel plates of 0.05 to 0.1), so
// what docks on it, not the piece, decides how it swings.
const std::array DYNAMIC_ROWS{
    RobotJointTemplates::DynamicRow{.name = "Hinge1", .look = SMALL_HINGE, .limit = 30.0f, .mass = 1.0f},
    RobotJointTemplates::DynamicRow{
        .name = "Hinge2",
        .look = {.housing = {0.75f, 0.2f, 0.2f}, .plate = {0.75f, 0.075f, 0.75f}, .plateAt = {0, 0, 0.45f}},
        .limit = 60.0f,
        .mass = 2.0f},
    RobotJointTemplates::DynamicRow{.name = "Hinge3", .look = LARGE_HINGE, .limit = 90.0f, .mass = 4.0f},
    RobotJointTemplates::DynamicRow{.name = "Rotator", .look = DISC, .limit = 0.0f, .mass = 1.0f},
};

// Until init gives a physical joint its mass, and the weight of a moving part that is not.
constexpr float DEFAULT_BODY_MASS = 1.0f;
// The slider code table's longest slide: a physical carriage is stopped past it.
constexpr float LONGEST_SLIDE = 2.0f;
// A free rotator keeps spinning a while; the engine's default drag stops it in a second or two.
constexpr float SPIN_DRAG = 0.05f;

constexpr Color HOUSING_COLOUR{0.35f, 0.37f, 0.4f};
constexpr Color MOVING_COLOUR{0.75f, 0.55f, 0.15f};

// A box look with its collider, listed with the part.
struct Piece {
    MeshRenderer& renderer;
    BoxCollider& collider;
};

Piece solidBox(GameObject& parent, const char* name, const Vector3& size, const Vector3& at,
               const Color& colour, const char* material) {
    GameObject& object = child(parent, name, at, Layers::UNIT_PARTS);
    MeshRenderer& renderer = mesh(object, MeshShape::box(size), sharedMaterial(material, colour));
    BoxCollider& collider = object.addComponent<BoxCollider>();
    collider.setSize(size);
    return {.renderer = renderer, .collider = collider};
}

// The docking space on the plate's docking face, its y out of the face; the one snap surface
// on that face snaps parts onto it.
Transform& addDock(GameObject& carrier, CustomKranixComponent& part, const Look& look) {
    const Vector3 out = look.dockFacing;
    const Vector3 at = look.plateAt + out * (extentAlong(out, look.plate) * 0.5f);
    GameObject& dock = child(carrier, "Dock", at, Layers::UNIT_PARTS);
    dock.setTag(DOCKING_PLACE_TAG);
    dock.transform().setLocalRotation(Quaternion::fromToRotation(Vector3::up(), out));
    part.dockingSpaces.emplace_back(dock.transform());

    // The face's extents, in the dock's x and z, become the surface's x and y.
    const Vector3 inDock = Quaternion::inverse(dock.transform().localRotation()) * look.plate;
    addSnapSurface(dock, part,
                   {.at = {0, SNAP_THICKNESS * 0.5f, 0},
                    .facing = Quaternion::lookRotation(Vector3::up(), Vector3::forward()),
                    .width = std::abs(inDock.x),
                    .height = std::abs(inDock.z)},
                   Handle<Transform>(dock.transform()));
    return dock.transform();
}

// The housing every joint has: fixed on the part's origin, a hit on it hurts the robot.
Piece addHousing(GameObject& root, CustomKranixComponent& part, const Look& look) {
    const Piece housing =
        solidBox(root, "Housing", look.housing, Vector3::zero(), HOUSING_COLOUR, "JointHousing");
    part.meshes.emplace_back(housing.renderer);
    part.colliders.emplace_back(housing.collider);
    return housing;
}

Piece addPlate(GameObject& carrier, CustomKranixComponent& part, const Look& look) {
    const Piece plate = solidBox(carrier, "Plate", look.plate, look.plateAt, MOVING_COLOUR, "JointMoving");
    part.meshes.emplace_back(plate.renderer);
    return plate;
}

// ---- Transformation joints

void markHits(TransformationJointComponent& joint, std::initializer_list<Collider*> colliders) {
    for (Collider* collider : colliders)
        joint.damageTakers.emplace_back(collider->gameObject().addComponent<BotDamageTaker>());
}

// The plate on the moving piece, with the docking space on it; a hit on it or on the housing
// hurts the robot.
Piece addMovingPlate(TransformationJointComponent& joint, GameObject& moving, const Piece& housing,
                     const Look& look) {
    const Piece plate = addPlate(moving, joint, look);
    markHits(joint, {&housing.collider, &plate.collider});
    addDock(moving, joint, look);
    return plate;
}

// The moving part carries the plate and the docking space: the plate's collider is the joint's
// own (switched off in battle with the housing's), so docked parts move with the joint.
void setMovingPart(Handle<Transform>& field, GameObject& moving) {
    field = Handle<Transform>(moving.transform());
}
void setMovingPart(Handle<GameObject>& field, GameObject& moving) {
    field = Handle<GameObject>(moving);
}

template <typename J>
J& plainJoint(GameObject& root, const Look& look) {
    J& joint = root.addComponent<J>();
    const Piece housing = addHousing(root, joint, look);
    GameObject& moving = child(root, "Moving", Vector3::zero(), Layers::UNIT_PARTS);
    joint.colliders.emplace_back(addMovingPlate(joint, moving, housing, look).collider);
    // The physical appearer-disappearer has no moving part: it switches everything below it.
    if constexpr (requires { joint.movingPart; })
        setMovingPart(joint.movingPart, moving);
    return joint;
}

Rigidbody& kinematicBody(GameObject& object) {
    Rigidbody& body = object.addComponent<Rigidbody>();
    body.setMass(DEFAULT_BODY_MASS);
    body.setKinematic(true);
    return body;
}

ConfigurableJoint& heldJoint(GameObject& object) {
    ConfigurableJoint& joint = lockedJoint(object);
    joint.setDestroyWithConnectedBody(true);
    return joint;
}

// The joint turns a bodiless pivot; the plate's body follows it, turned to it while kinematic
// and driven toward it on the connecting joint (free about x only) once in battle. The body's
// own collider stays on in battle: it is a piece of its own.
void physicalRotator(GameObject& root, const Look& look) {
    auto& joint = root.addComponent<TransformationJointRotator>();
    joint.physical = true;
    const Piece housing = addHousing(root, joint, look);
    GameObject& pivot = child(root, "Pivot", Vector3::zero(), Layers::UNIT_PARTS);
    GameObject& moving = child(root, "Moving", Vector3::zero(), Layers::UNIT_PARTS);
    addMovingPlate(joint, moving, housing, look);
    joint.movingPart = Handle<Transform>(pivot.transform());
    joint.rgBody = Handle<Rigidbody>(kinematicBody(moving));
    ConfigurableJoint& hinge = heldJoint(moving);
    hinge.setAngularXMotion(JointMotion::Free);
    joint.connectingJoint = Handle<ConfigurableJoint>(hinge);
    auto& driven = root.addComponent<JointAngleCopy>();
    driven.joints.emplace_back(hinge);
    driven.jointRefs.emplace_back(pivot.transform());
    auto& carried = root.addComponent<JointAngleCopyKinematic>();
    carried.joints.emplace_back(*joint.rgBody);
    carried.jointRefs.emplace_back(pivot.transform());
}

// A base body fixed to the robot carries a bodiless slide point the joint moves; the carriage's
// body hangs on the base on a joint free along z only, driven onto the slide point as stiffly as
// the limit spring init sets from the mass. The same spring stops it past the longest coded
// slide. While kinematic the carriage is simply put on the point.
void physicalSlider(GameObject& root, const Look& look) {
    auto& joint = root.addComponent<TransformationJointSlider>();
    joint.physical = true;
    const Piece housing = addHousing(root, joint, look);
    GameObject& base = child(root, "Base", Vector3::zero(), Layers::UNIT_PARTS);
    GameObject& slidePoint = child(base, "SlidePoint", Vector3::zero(), Layers::UNIT_PARTS);
    GameObject& moving = child(base, "Moving", Vector3::zero(), Layers::UNIT_PARTS);
    addMovingPlate(joint, moving, housing, look);
    joint.movingPart = Handle<Transform>(slidePoint.transform());
    joint.baseBody = Handle<Rigidbody>(kinematicBody(base));
    joint.movingPartBody = Handle<Rigidbody>(kinematicBody(moving));
    joint.baseJoint = Handle<ConfigurableJoint>(heldJoint(base));
    ConfigurableJoint& carriage = heldJoint(moving);
    carriage.setConnectedBody(joint.baseBody.get());
    carriage.setZMotion(JointMotion::Limited);
    carriage.setLinearLimit({.limit = LONGEST_SLIDE});
    joint.movingPartJoint = Handle<ConfigurableJoint>(carriage);
    auto& drive = root.addComponent<SliderCarriageDrive>();
    drive.joint = Handle<ConfigurableJoint>(carriage);
    drive.slidePoint = Handle<Transform>(slidePoint.transform());
    auto& carried = root.addComponent<JointMoveKinematic>();
    carried.joints.emplace_back(*joint.movingPartBody);
    carried.jointRefs.emplace_back(slidePoint.transform());
}

void buildTransformationJoint(GameObject& root, const RobotJointTemplates::TransformationRow& row) {
    switch (row.motion) {
    case Motion::Rotator:
        if (row.physical)
            return physicalRotator(root, row.look);
        plainJoint<TransformationJointRotator>(root, row.look);
        return;
    case Motion::Slider:
        if (row.physical)
            return physicalSlider(root, row.look);
        plainJoint<TransformationJointSlider>(root, row.look);
        return;
    case Motion::Scaler:
        plainJoint<TransformationJointScaler>(root, row.look);
        return;
    case Motion::Appearer:
        plainJoint<TransformationJointAppearer>(root, row.look);
        return;
    case Motion::Disappearer:
        plainJoint<TransformationJointDisappearer>(root, row.look);
        return;
    case Motion::PhysicalAppearer:
    case Motion::PhysicalDisappearer:
        plainJoint<TransformationPhysicalJointAppearerDisappearer>(root, row.look).isAppearer =
            row.motion == Motion::PhysicalAppearer;
        return;
    }
}

// ---- Body-part joints

CustomKranixBodyComponent& bodyPart(GameObject& root, CustomKranixBodyComponent& part,
                                    std::initializer_list<Collider*> hits) {
    for (Collider* collider : hits)
        part.botDamageTakers.emplace_back(collider->gameObject().addComponent<BotDamageTaker>());
    part.teamColourSetter = Handle<TeamColourSetter>(addTeamColours(root));
    return part;
}

void buildConnectingJoint(GameObject& root, float angle) {
    auto& part = root.addComponent<CustomKranixBodyComponent>();
    const Piece housing = addHousing(root, part, BRACKET);
    // The arm turns about x at the base plate's top edge: what docks on it sits at the angle.
    GameObject& arm = child(root, "Arm", {0, BRACKET.housing.y * 0.5f, 0}, Layers::UNIT_PARTS);
    arm.transform().setLocalRotation(Quaternion::euler(angle, 0.0f, 0.0f));
    const Piece plate = addPlate(arm, part, BRACKET);
    part.colliders.emplace_back(plate.collider);
    addDock(arm, part, BRACKET);
    bodyPart(root, part, {&housing.collider, &plate.collider});
    addDeleteMarker(root, part);
}

void buildDynamicJoint(GameObject& root, const RobotJointTemplates::DynamicRow& row) {
    auto& part = root.addComponent<CustomKranixDynamicJointComponent>();
    const Piece housing = addHousing(root, part, row.look);
    GameObject& swing = child(root, "Swing", Vector3::zero(), Layers::UNIT_PARTS);
    const Piece plate = addPlate(swing, part, row.look);
    addDock(swing, part, row.look);
    bodyPart(root, part, {&housing.collider, &plate.collider});
    Rigidbody& body = kinematicBody(swing);
    body.setMass(row.mass);
    HingeJoint& hinge = swing.addComponent<HingeJoint>();
    hinge.setAxis(Vector3::right());
    if (row.limit > 0.0f) {
        hinge.setLimits({.min = -row.limit, .max = row.limit});
        hinge.setUseLimits(true);
    } else {
        body.setAngularDrag(SPIN_DRAG);
    }
    hinge.setDestroyWithConnectedBody(true);
    part.swingBody = Handle<Rigidbody>(body);
    part.hinge = Handle<HingeJoint>(hinge);
    addDeleteMarker(root, part);
}

// ---- Rows

// The editor's ghost of a part: the same boxes, see-through, catching no ray.
void buildPreview(GameObject& root, const Look& look) {
    startGhost(root);
    ghostShape(root, "Housing", Vector3::zero(), MeshShape::box(look.housing), "JointPreview");
    ghostShape(root, "Plate", look.plateAt, MeshShape::box(look.plate), "JointPreview");
}

void startPart(GameObject& root) {
    root.setLayer(Layers::UNIT_PARTS);
}

using Builder = Resources::Builder;

// The part's builder for a row name of one of the three folders (its preview's too), or none.
Builder builderFor(std::string_view path) {
    const auto [rowPath, preview] = withoutPreview(path);
    const auto rowIn = [rowPath](std::string_view folder, const auto& rows) -> decltype(&rows[0]) {
        const std::optional<std::string_view> rest = below(rowPath, folder);
        return rest ? findRow(rows, *rest) : nullptr;
    };
    if (const auto* row = rowIn(TRANSFORMATION_FOLDER, TRANSFORMATION_ROWS))
        return preview ? Builder([row](GameObject& r) { buildPreview(r, row->look); })
                       : Builder([row](GameObject& r) {
                             startPart(r);
                             buildTransformationJoint(r, *row);
                             addDeleteMarker(r, *r.getComponent<CustomKranixComponent>());
                         });
    if (const auto* row = rowIn(CONNECTING_FOLDER, CONNECTING_ROWS))
        return preview ? Builder([](GameObject& r) { buildPreview(r, BRACKET); })
                       : Builder([row](GameObject& r) {
                             startPart(r);
                             buildConnectingJoint(r, row->angle);
                         });
    if (const auto* row = rowIn(DYNAMIC_FOLDER, DYNAMIC_ROWS))
        return preview ? Builder([row](GameObject& r) { buildPreview(r, row->look); })
                       : Builder([row](GameObject& r) {
                             startPart(r);
                             buildDynamicJoint(r, *row);
                         });
    return nullptr;
}

} // namespace

const RobotJointTemplates::TransformationRow* RobotJointTemplates::transformationRow(std::string_view name) {
    return findRow(TRANSFORMATION_ROWS, name);
}

std::optional<float> RobotJointTemplates::connectingAngle(std::string_view name) {
    const ConnectingRow* row = findRow(CONNECTING_ROWS, name);
    return row == nullptr ? std::nullopt : std::optional<float>(row->angle);
}

const RobotJointTemplates::DynamicRow* RobotJointTemplates::dynamicRow(std::string_view name) {
    return findRow(DYNAMIC_ROWS, name);
}

std::vector<TemplateRow> RobotJointTemplates::rows() {
    return catalogueTemplates(builderFor);
}

} // namespace kx
