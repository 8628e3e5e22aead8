/*
 * Checks the joint parts of the robot catalogue in three stages. Each row's template is first
 * inspected for its wiring: what carries its docking spaces, what takes damage, and which bodies
 * and joints belong together. Live copies are then mounted on a robot whose body is held still, so
 * that any motion measured is the joint's own. Last, whole robots are built from records,
 * validated, initialised, activated and simulated on the battle ground. Coded values such as
 * "0+90" or "0_5" go in as strings, and the resulting angle, distance or scale is compared with a
 * number written out separately.
 */
#include "content/templates/robots/RobotJointTemplates.h"

#include "content/Content.h"
#include "content/templates/robots/RobotPartTemplates.h"
#include "foundation/catalogue/PrefabIndex.h"
#include "foundation/catalogue/PrefabsManager.h"
#include "foundation/core/Layers.h"
#include "foundation/core/Utils.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Resources.h"
#include "platform/core/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "robots/core/CustomKranix.h"
#include "robots/core/GroundCustomKranix.h"
#include "robots/files/CustomKranixManager.h"
#include "robots/files/CustomKranixRecordValidator.h"
#include "robots/files/RobotPartCatalogue.h"
#include "robots/joints/CustomKranixDynamicJointComponent.h"
#include "robots/joints/TransformationJointRotator.h"
#include "robots/joints/TransformationJointScaler.h"
#include "robots/joints/TransformationJointShowHide.h"
#include "robots/joints/TransformationJointSlider.h"
#include "robots/joints/TransformationPhysicalJointAppearerDisappearer.h"
#include "robots/parts/CustomKranixBodyComponent.h"
#include "robots/parts/CustomKranixSnapper.h"
#include "tests/content/MotionRobotKit.h"
#include "tests/content/RobotTemplateTestKit.h"
#include "tests/content/UnitBattleFixture.h"
#include "tests/support/UnitTestKit.h"
#include "units/core/BotDamageTaker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

namespace kx::test {
namespace {

using namespace template_kit;

// The three folder prefixes both classify a catalogue row by the start of its path and, with a
// bare name appended, form the path to load. The closing slash is therefore part of each.
constexpr std::string_view TRANSFORMATION = "CustomKranixComponents/Transformation Joints/";
constexpr std::string_view CONNECTING = "CustomKranixComponents/Connecting Joints/";
constexpr std::string_view DYNAMIC = "CustomKranixComponents/Dynamic Joints/";
constexpr float ANGLE_TOLERANCE = 0.5f; // degrees

// The part after the last slash: "CustomKranixComponents/Dynamic Joints/Hinge1" gives "Hinge1".
// Without a slash, rfind returns npos, adding one wraps to 0, and the whole path comes back.
std::string_view nameOf(std::string_view path) {
    return path.substr(path.rfind('/') + 1);
}

// Preview rows are among these, so the tests that bring joints to life skip paths ending in
// PREVIEW.
std::vector<PrefabsManager::Row> jointRows() {
    return rowsUnder({TRANSFORMATION, CONNECTING, DYNAMIC});
}

// Where parts dock must ride on what moves: the moving part (or for physical joints the body the
// moving part drives), else a transformation would leave the docked parts behind.
const Transform* carrierOf(const CustomKranixComponent& part) {
    // A null result from any branch means the moving piece is not wired, which the caller reports
    // as "nothing moves".
    if (const auto* r = dynamic_cast<const TransformationJointRotator*>(&part))
        return r->physical ? &r->rgBody->transform() : r->movingPart.get();
    if (const auto* s = dynamic_cast<const TransformationJointSlider*>(&part))
        return s->physical ? &s->movingPartBody->transform() : s->movingPart.get();
    if (const auto* s = dynamic_cast<const TransformationJointScaler*>(&part))
        return s->movingPart.get();
    // Here the moving part is a whole object that is switched on and off, so it is checked for
    // null before its transform is taken.
    if (const auto* s = dynamic_cast<const TransformationJointShowHide*>(&part))
        return s->movingPart ? &s->movingPart->transform() : nullptr;
    if (const auto* d = dynamic_cast<const CustomKranixDynamicJointComponent*>(&part))
        return d->swingBody ? &d->swingBody->transform() : nullptr;
    // A part of none of these kinds, such as a connecting bracket, has no moving piece, so its own
    // root carries the docking spaces.
    return &part.transform();
}

// Each snap surface is flat in its x-y plane, facing out along its docking space's up.
void expectSnappersFaceTheirDock(const CustomKranixComponent& part) {
    // Checked apart from the loop, which would pass without a word if there were no markers.
    EXPECT_FALSE(part.snappers.empty());
    for (const CustomKranixSnapper* marker : snapMarkers(part)) {
        ASSERT_TRUE(marker->dockingSpace);
        // For unit vectors a dot product above 0.99 allows about 8 degrees between the two
        // directions.
        EXPECT_GT(Vector3::dot(marker->transform().forward(), marker->dockingSpace->up()), 0.99f);
    }
}

// The fatal checks leave only this helper, not the test that called it; they stand ahead of the
// lines that dereference what they check.
void expectPhysicalSetUp(const TransformationJointComponent& joint) {
    if (const auto* r = dynamic_cast<const TransformationJointRotator*>(&joint)) {
        ASSERT_TRUE(r->rgBody && r->connectingJoint && r->movingPart);
        EXPECT_TRUE(r->rgBody->isKinematic()) << "rides with the part until the battle";
        // A joint acts on the body of its own object, so both must sit on the same one for the
        // drive to move this body.
        EXPECT_EQ(r->connectingJoint->gameObject().getComponent<Rigidbody>(), r->rgBody.get());
        EXPECT_NE(r->movingPart.get(), &r->rgBody->transform())
            << "the joint poses a reference, not the body";
        EXPECT_TRUE(r->connectingJoint->destroyWithConnectedBody());
    } else if (const auto* s = dynamic_cast<const TransformationJointSlider*>(&joint)) {
        ASSERT_TRUE(s->baseBody && s->movingPartBody && s->baseJoint && s->movingPartJoint && s->movingPart);
        // The slider is a chain: the moving body is joined to the base body, and the base body's
        // own joint ties the pair to the robot.
        EXPECT_EQ(s->movingPartJoint->connectedBody(), s->baseBody.get());
        EXPECT_EQ(s->baseJoint->gameObject().getComponent<Rigidbody>(), s->baseBody.get());
        EXPECT_TRUE(s->baseJoint->destroyWithConnectedBody());
    } else {
        ADD_FAILURE() << "only rotators and sliders are physical";
    }
}

void expectTransformationJoint(const TransformationJointComponent& joint, std::string_view name) {
    EXPECT_FALSE(joint.damageTakers.empty());
    for (const Handle<Collider>& collider : joint.colliders)
        EXPECT_NE(collider->getComponent<BotDamageTaker>(), nullptr) << "a hit here would hurt nobody";
    // Read from the row's name and compared with the component, so a template built with the wrong
    // kind of joint is caught.
    const bool physicalRow = name.find("Physical") != std::string_view::npos;
    const auto* showHide = dynamic_cast<const TransformationPhysicalJointAppearerDisappearer*>(&joint);
    // Handled before the general rule because these rows carry "Physical" in their name while the
    // joint's own physical flag stays false. Falling through would fail the comparison below.
    if (showHide != nullptr) {
        // The match is on the start of the name, so "Disappearer" does not count although it
        // contains a similar word.
        EXPECT_EQ(showHide->isAppearer, name.starts_with("Appearer"));
        EXPECT_TRUE(physicalRow);
        EXPECT_FALSE(joint.physical);
        return;
    }
    EXPECT_EQ(joint.physical, physicalRow);
    if (joint.physical)
        expectPhysicalSetUp(joint);
}

void expectWellFormedPart(const GameObject& root, std::string_view path) {
    const CustomKranixComponent* found = thePart(root);
    ASSERT_NE(found, nullptr);
    const CustomKranixComponent& part = *found;
    expectPartPieces(part, root);
    expectSnappersFaceTheirDock(part);
    const Transform* carrier = carrierOf(part);
    ASSERT_NE(carrier, nullptr) << "nothing moves";
    // Docking spaces may sit at any depth below the carrier, since only descent from it makes
    // docked parts follow.
    for (const Handle<Transform>& space : part.dockingSpaces)
        EXPECT_TRUE(space->isChildOf(*carrier)) << "what docks here would not move with the joint";
    // Transformation joints are checked as their own component type and end here; connecting and
    // dynamic joints go on as body components.
    if (path.starts_with(TRANSFORMATION)) {
        const auto* joint = dynamic_cast<const TransformationJointComponent*>(&part);
        ASSERT_NE(joint, nullptr);
        expectTransformationJoint(*joint, nameOf(path));
        return;
    }
    const auto* body = dynamic_cast<const CustomKranixBodyComponent*>(&part);
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->botDamageTakers.empty());
    expectTeamColours(body->teamColourSetter);
    const auto* dynamic = dynamic_cast<const CustomKranixDynamicJointComponent*>(&part);
    // Holds in both directions: a row in the dynamic folder must have the dynamic component, and a
    // connecting row must not.
    EXPECT_EQ(dynamic != nullptr, path.starts_with(DYNAMIC));
    if (dynamic != nullptr) {
        ASSERT_TRUE(dynamic->swingBody && dynamic->hinge);
        EXPECT_TRUE(dynamic->swingBody->isKinematic());
        EXPECT_EQ(dynamic->hinge->getComponent<Rigidbody>(), dynamic->swingBody.get());
    }
}

float degreesBetween(const Quaternion& a, const Quaternion& b) {
    return Quaternion::angle(a, b);
}

// A simulation that blows up shows as NaN or infinity, and one bad component is enough to fail.
bool finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Mounts single joints on a plain robot that stands in for the hull. Because that robot neither
// moves nor collides, positions taken before and after a transformation can be compared directly
// in world space.
class RobotJointTemplatesTest : public TemplateTest {
protected:
    void SetUp() override {
        TemplateTest::SetUp();
        robot = &makeUnit("robot", 0);
        // The robot's body holds still: each joint's motion is measured against it. Its box would
        // stand where the joints' pieces move: in a robot they stand on its hull, not in it.
        robot->mainRgBody->setKinematic(true);
        robot->getComponent<BoxCollider>()->setEnabled(false);
    }

    // A live copy of a catalogue template on the robot, started.
    template <typename T>
    T& instance(std::string_view path) {
        // T may be a base class of the real component, which lets one loop handle rotators,
        // sliders and scalers alike.
        T* part = TemplateTest::instance(path, robot->transform()).getComponent<T>();
        EXPECT_NE(part, nullptr) << path;
        return *part;
    }
    void runFor(float seconds) {
        // The half step absorbs rounding in the summed time. At a step of 0.02, 0.2 seconds gives
        // a bound of 0.19: the tenth frame starts near 0.18 and an eleventh, near 0.20, does not.
        for (float t = 0.0f; t < seconds - STEP / 2.0f; t += STEP)
            engine.runFrame(STEP);
    }

    // Set anew in SetUp for each test; the unit itself belongs to the scene, not to this pointer.
    TestBot* robot = nullptr;
};

TEST_F(RobotJointTemplatesTest, EveryJointRowHasAWellFormedTemplate) {
    // Rows seen per folder, in the order transformation, connecting, dynamic.
    int parts[3] = {};
    expectEveryRowWellFormed(jointRows(), [&parts](const PrefabsManager::Row& row, const GameObject& root) {
        expectWellFormedPart(root, row.path);
        ++parts[row.path.starts_with(TRANSFORMATION) ? 0 : row.path.starts_with(CONNECTING) ? 1 : 2];
    });
    // Exact counts, because a row that dropped out of the catalogue would otherwise just go
    // unchecked. Adding or removing a joint means changing these numbers.
    EXPECT_EQ(parts[0], 12);
    EXPECT_EQ(parts[1], 11);
    EXPECT_EQ(parts[2], 4);
}

// Whatever docks on a bracket sits at the bracket's angle, in battle as in the editor.
TEST_F(RobotJointTemplatesTest, AConnectingJointHoldsItsChildAtItsAngle) {
    for (const PrefabsManager::Row& row : jointRows()) {
        if (!row.path.starts_with(CONNECTING) || row.path.ends_with(PREVIEW))
            continue;
        SCOPED_TRACE(row.path);
        // The bracket's angle is looked up by its bare name, without the folder.
        const std::optional<float> angle = RobotJointTemplates::connectingAngle(nameOf(row.path));
        ASSERT_TRUE(angle.has_value());
        auto& bracket = instance<CustomKranixBodyComponent>(row.path);
        ASSERT_EQ(bracket.dockingSpaces.size(), 1u);
        // The child is given no rotation here, so its world rotation shows how the docking space
        // is turned.
        GameObject& child = GameObject::create("docked", bracket.dockingSpaces[0]->gameObject());
        bracket.initForBattle();
        runFor(0.2f);
        // The angle is a pitch about the bracket's own x axis, so it is applied after the
        // bracket's world rotation and holds however the robot stands.
        const Quaternion expected = bracket.transform().rotation() * Quaternion::euler(*angle, 0.0f, 0.0f);
        EXPECT_LT(degreesBetween(child.transform().rotation(), expected), ANGLE_TOLERANCE);
        Object::destroy(bracket.gameObject());
    }
}

// Posed at once, each plain joint takes its docking space to the coded target.
TEST_F(RobotJointTemplatesTest, PlainJointsCarryTheirDockingSpaceToTheTarget) {
    auto& hinge = instance<TransformationJointRotator>(std::string(TRANSFORMATION) + "Hinge1");
    auto& slider = instance<TransformationJointSlider>(std::string(TRANSFORMATION) + "Slider");
    auto& scaler = instance<TransformationJointScaler>(std::string(TRANSFORMATION) + "Scaler");
    // Both docks are recorded before init and posing, since the expected results are offsets from
    // the rest pose.
    const Vector3 sliderDock = slider.dockingSpaces[0]->position();
    const Quaternion hingeDock = hinge.dockingSpaces[0]->rotation();
    // The third argument is the coded target: "0+90" is 90 degrees, "0_5" a distance of 0.5 and
    // "2" a scale of 2.
    hinge.init(0, "1", "0+90", 1.0f, 1.0f, 0.0f, 0.0f, robot);
    slider.init(0, "1", "0_5", 1.0f, 1.0f, 0.0f, 0.0f, robot);
    scaler.init(0, "1", "2", 1.0f, 1.0f, 0.0f, 0.0f, robot);
    // The casts give the list one element type; three different pointer types could not form it.
    for (TransformationJointComponent* joint : {static_cast<TransformationJointComponent*>(&hinge),
                                                static_cast<TransformationJointComponent*>(&slider),
                                                static_cast<TransformationJointComponent*>(&scaler)})
        joint->doTransformImmediate();
    // Turns the recorded dock by 90 degrees about the hinge's own x axis. If the hinge stands at R
    // and its dock rested at R times D, the product reduces to R times the 90 degree turn times D.
    EXPECT_LT(degreesBetween(hinge.dockingSpaces[0]->rotation(),
                             hinge.transform().rotation() * Quaternion::euler(90.0f, 0.0f, 0.0f) *
                                 Quaternion::inverse(hinge.transform().rotation()) * hingeDock),
              ANGLE_TOLERANCE);
    EXPECT_LT(Vector3::distance(slider.dockingSpaces[0]->position(),
                                sliderDock + slider.transform().forward() * 0.5f),
              1e-4f);
    EXPECT_NEAR(scaler.dockingSpaces[0]->lossyScale().x, 2.0f, 1e-4f);
}

// The catalogue's moving joints step by the rate their value and length give, land exactly on
// the coded target, and keep their pose when the joint menu re-initialises them.
TEST_F(RobotJointTemplatesTest, MovingJointsStepToTheirCodedTargetAndKeepThePoseOnReInit) {
    // The target repeats by hand what the coded value should mean, so an error in decoding cannot
    // cancel itself out.
    struct Case {
        const char* name;
        const char* value;
        float target;
        float transformAnimTime;
    };
    const Case cases[] = {
        {.name = "Hinge2", .value = "0+90", .target = 90.0f, .transformAnimTime = 2.0f},
        {.name = "Rotator", .value = "0-135", .target = -135.0f, .transformAnimTime = 1.0f},
        {.name = "Slider", .value = "1_25", .target = 1.25f, .transformAnimTime = 0.5f},
        {.name = "Scaler", .value = "2", .target = 2.0f, .transformAnimTime = 1.0f},
    };
    constexpr float FRAME = 1.0f / 16.0f; // exact steps for these rates
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& joint = instance<TransformationJointComponent>(std::string(TRANSFORMATION) + c.name);
        joint.init(0, "1", c.value, 1.0f, c.transformAnimTime, 0.0f, 0.0f, robot);
        // Gives one number for whichever kind of joint is under test. The last cast is to a
        // reference, so a joint of none of the three kinds throws instead of yielding a false
        // pose.
        const auto pose = [&joint]() {
            if (const auto* r = dynamic_cast<const TransformationJointRotator*>(&joint))
                return r->currentAngle;
            if (const auto* s = dynamic_cast<const TransformationJointSlider*>(&joint))
                return s->currentDistance;
            return dynamic_cast<const TransformationJointScaler&>(joint).currentScale;
        };
        // Read from the joint and not taken as zero, because a scale need not rest there.
        const float rest = pose();
        // Hinge2 covers 90 degrees in 2 seconds, so it turns 2.8125 degrees a frame and needs 32
        // frames. The slider covers 1.25 in half a second, which is 0.15625 a frame over 8 frames.
        // Such values are exact in binary, so the target can be compared with plain equality.
        const float step = (c.target - rest) / c.transformAnimTime * FRAME;
        joint.doTransform();
        int frames = 0;
        // The cap makes a joint that never arrives fail the check after the loop instead of
        // running on for ever; the slowest case needs about 32 frames.
        while (pose() != c.target && frames < 100) {
            const float before = pose();
            engine.runFrame(FRAME);
            ++frames;
            // The frame that reaches the target is left out, as it may be cut short to land there.
            if (pose() != c.target) {
                EXPECT_NEAR(pose() - before, step, std::abs(step) * 1e-3f) << "frame " << frames;
            }
        }
        EXPECT_EQ(pose(), c.target) << "lands exactly";
        EXPECT_NEAR(static_cast<float>(frames), c.transformAnimTime / FRAME, 1.0f);
        joint.reInit();
        EXPECT_EQ(pose(), c.target) << "re-initialised in its pose";
        Object::destroy(joint.gameObject());
        engine.runFrame(FRAME);
    }
}

// Neither joint is given init or a transform command here, so the visibility seen is the one a
// fresh copy starts with.
TEST_F(RobotJointTemplatesTest, AnAppearersPlateIsHiddenFromTheStart) {
    auto& appearer = instance<TransformationJointShowHide>(std::string(TRANSFORMATION) + "Appearer");
    auto& disappearer = instance<TransformationJointShowHide>(std::string(TRANSFORMATION) + "Disappearer");
    EXPECT_FALSE(appearer.movingPart->activeSelf());
    EXPECT_TRUE(disappearer.movingPart->activeSelf());
}

// Transformed in battle with the robot's body held still: the physical joints' bodies follow
// their targets under the drives the mass sets, stay on their joints and never run away.
TEST_F(RobotJointTemplatesTest, PhysicalJointsDriveTheirBodiesToTheTargetWithoutExploding) {
    // The mass stays a string because init takes it that way; the checks below parse it again to
    // compare it with the body's mass.
    struct Case {
        const char* name;
        const char* value;
        const char* mass;
        float tolerance = 2.0f; // degrees off the target at rest
    };
    // A hinge's plate weighs on its drive most when it stands level: the engine's implicit drive
    // at the 0.02 step holds it a few degrees low (about 5 at level, for any mass, as the drive
    // scales with it), and not at all upright or on a disc turning about its centre.
    constexpr float LEVEL_SAG = 6.0f;
    const Case cases[] = {
        {.name = "HingePhysical", .value = "0+90", .mass = "10"},
        {.name = "RotatorPhysical", .value = "0-135", .mass = "2"},
        {.name = "SliderPhysical", .value = "0_5", .mass = "10"},
        {.name = "HingePhysical", .value = "0+90", .mass = "200"},
        {.name = "HingePhysical", .value = "0-45", .mass = "200", .tolerance = LEVEL_SAG},
    };
    // The slider's target lies 0.5 from its start and the rotators turn in place, so 1.5 leaves
    // room for overshoot but not for a body flung off.
    constexpr float BOUND = 1.5f; // nothing leaves the joint's reach
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.value + " mass " + c.mass);
        auto& joint = instance<TransformationJointComponent>(std::string(TRANSFORMATION) + c.name);
        // The order matters: init supplies the mass and target, and the body, kinematic in the
        // template, has to be activated before a drive can push it. Only then does the
        // transformation begin.
        joint.init(0, c.mass, c.value, 1.0f, 1.0f, 0.0f, 0.0f, robot);
        joint.initForBattleExtra();
        joint.activateRgBody();
        joint.doTransform();
        auto* rotator = dynamic_cast<TransformationJointRotator*>(&joint);
        auto* slider = dynamic_cast<TransformationJointSlider*>(&joint);
        // Every case is either a rotator or a slider, so when the first cast gives null the second
        // one holds.
        Rigidbody& body = rotator ? *rotator->rgBody : *slider->movingPartBody;
        const Vector3 start = body.transform().position();
        // At the 0.02 step this is 3 seconds: one for the transformation and about two for the
        // body to come to rest.
        for (int n = 0; n < 150; ++n) {
            engine.runFrame(STEP);
            const Vector3 at = body.transform().position();
            // Fatal, so the run stops at the first bad frame and names it.
            ASSERT_TRUE(finite(at) && finite(body.velocity())) << "frame " << n;
            ASSERT_LT(Vector3::distance(at, start), BOUND) << "frame " << n;
        }
        const Quaternion root = joint.transform().rotation();
        if (rotator) {
            EXPECT_EQ(rotator->rgBody->mass(), std::stof(c.mass));
            const Quaternion target = root * Quaternion::euler(rotator->rotationAngle, 0.0f, 0.0f);
            EXPECT_LT(degreesBetween(body.transform().rotation(), target), c.tolerance);
            EXPECT_LT(Vector3::distance(body.transform().position(), start), 0.02f) << "turns in place";
        } else {
            // The moving body takes half of the joint's mass, so "10" leaves it with 5.
            EXPECT_EQ(slider->movingPartBody->mass(), std::stof(c.mass) * 0.5f);
            EXPECT_LT(
                Vector3::distance(body.transform().position(), start + joint.transform().forward() * 0.5f),
                0.03f);
            // The slide must not tilt the piece on its way.
            EXPECT_LT(degreesBetween(body.transform().rotation(), root), 1.0f);
        }
        Object::destroy(joint.gameObject());
        engine.runFrame(STEP);
    }
}

// Unpowered: the hinges' plates, sticking out level, fall to their limits under their own weight;
// the rotator spins on. Each piece stays on its hinge and the robot holds body and joint.
TEST_F(RobotJointTemplatesTest, DynamicJointsSwingToTheirLimitsOrSpinFreely) {
    for (const PrefabsManager::Row& row : jointRows()) {
        if (!row.path.starts_with(DYNAMIC) || row.path.ends_with(PREVIEW))
            continue;
        SCOPED_TRACE(row.path);
        // The row supplies the swing limit that the result is measured against; a limit of zero
        // marks the joint that spins without end.
        const RobotJointTemplates::DynamicRow* spec = RobotJointTemplates::dynamicRow(nameOf(row.path));
        ASSERT_NE(spec, nullptr);
        auto& part = instance<CustomKranixDynamicJointComponent>(row.path);
        part.initForBattle();
        Rigidbody& body = *part.swingBody;
        EXPECT_FALSE(body.isKinematic());
        EXPECT_EQ(part.hinge->connectedBody(), robot->mainRgBody.get());
        // A count of exactly one catches both a body that was never handed to the robot and one
        // handed over twice.
        EXPECT_EQ(std::ranges::count(robot->rgBodies, Handle<Rigidbody>(body)), 1);
        EXPECT_EQ(std::ranges::count(robot->joints, Handle<Joint>(*part.hinge)), 1);
        // The body's origin is expected on the hinge axis, so it should stay put while the plate
        // swings around it.
        const Vector3 pivot = body.transform().position();
        const bool spins = spec->limit == 0.0f;
        engine.runFrame(STEP);
        if (spins)
            body.setAngularVelocity(part.transform().right() * 10.0f);
        // Two seconds let a plate fall to its limit. The spinning joint was started at 10 about
        // its axis and must still keep more than half of that.
        runFor(2.0f);
        EXPECT_LT(Vector3::distance(body.transform().position(), pivot), 0.02f) << "off its hinge";
        if (spins)
            EXPECT_GT(std::abs(Vector3::dot(body.angularVelocity(), part.transform().right())), 5.0f);
        else
            EXPECT_NEAR(std::abs(part.hinge->angle()), spec->limit, 3.0f);
        Object::destroy(part.gameObject());
        engine.runFrame(STEP);
    }
}

// The body a dynamic joint hangs on is shot away: the piece falls instead of hanging in mid-air.
TEST_F(RobotJointTemplatesTest, APieceWhoseHolderIsDestroyedFallsFree) {
    // A separate kinematic body between the robot and the joint, so that it can be destroyed
    // without touching the robot's own hull.
    GameObject& holder = GameObject::create("holder", robot->gameObject());
    Rigidbody& holderBody = holder.addComponent<Rigidbody>();
    holderBody.setKinematic(true);
    // Loaded and copied by hand because the fixture's helper would place the part directly on the
    // robot.
    const GameObject* original = Resources::load(std::string(DYNAMIC) + "Hinge1");
    ASSERT_NE(original, nullptr);
    auto& part =
        *Object::instantiate(*original, holder.transform()).getComponent<CustomKranixDynamicJointComponent>();
    engine.runFrame(STEP);
    part.initForBattle();
    runFor(1.0f);
    Rigidbody& body = *part.swingBody;
    // Taken after a second of swinging, so the drop measured later is the fall and not the swing.
    const float hanging = body.transform().position().y;
    // Only the body component goes; the holder object and the part below it remain.
    Object::destroy(holderBody);
    runFor(1.0f);
    EXPECT_FALSE(part.hinge) << "the joint should have gone with its body";
    EXPECT_LT(body.transform().position().y, hanging - 1.0f);
}

// ---- The transforming sample robot, rebuilt from its readable source as the game ships it.

class TransformerSampleTest : public UnitBattleFixture {
protected:
    // Loads the sample, validates it and builds from the validator's record. An empty mended list
    // is required too, so the sample must pass as written and not after repair.
    CustomKranix& rebuild() {
        const std::shared_ptr<CustomKranixRecord> record = motion_kit::sampleRobot("Transformer.json");
        EXPECT_NE(record, nullptr);
        const CustomKranixRecordValidator::Result checked =
            CustomKranixRecordValidator(RobotPartCatalogue::standard()).validate(record);
        EXPECT_TRUE(checked.ok()) << checked.reason;
        EXPECT_TRUE(checked.mended.empty());
        GameObject* built = CustomKranixManager::createCustomKranix(checked.record);
        EXPECT_NE(built, nullptr);
        auto& robot = *built->getComponent<CustomKranix>();
        robot.init(PrefabIndex::KRANIX_BASE1, 0, 1.0f, 1.0f, 40.0f, 60.0f, 2.0f, 1.0f, 1.0f, AIMode::GUARD);
        return robot;
    }
};

// Rebuilt on the robot base from a record, a free hinge at the robot's nose goes live with the
// robot: its piece is handed to the robot, hangs on the hull and swings down.
TEST_F(TransformerSampleTest, ADynamicHingeOnARebuiltRobotGoesLiveWithIt) {
    auto record = std::make_shared<CustomKranixRecord>();
    record->setPrefabIndex(PrefabIndex::CUSTOM_KRANIX_BASE);
    record->setInitHealth(300.0f);
    record->setPrice(100);
    record->setMainBodyMass(20.0f);
    record->setQuaternion(0.0f, 0.0f, 0.0f, 1.0f);
    auto hinge = std::make_shared<CustomKranixComponentRecord>();
    hinge->setPrefabIndex(PrefabIndex::DYNAMIC_JOINTS_HINGE1);
    hinge->setScale(1.0f);
    hinge->addChildren({});
    constexpr int32_t NOSE = 2; // the base's forward face
    record->children.set(NOSE, {hinge});
    // The functions hold no statements, so no AI program stirs the robot and the hinge moves by
    // physics alone.
    for (int f = 0; f < 5; ++f)
        record->aiFunctions.push_back(std::make_shared<CustomKranixAIFunction>());
    const CustomKranixRecordValidator::Result checked =
        CustomKranixRecordValidator(RobotPartCatalogue::standard()).validate(record);
    ASSERT_TRUE(checked.ok()) << checked.reason;
    GameObject* built = CustomKranixManager::createCustomKranix(checked.record);
    ASSERT_NE(built, nullptr);
    auto& robot = *built->getComponent<CustomKranix>();
    robot.init(PrefabIndex::CUSTOM_KRANIX_BASE, 0, 1.0f, 1.0f, 40.0f, 60.0f, 2.0f, 1.0f, 1.0f, AIMode::GUARD);
    auto* part = built->getComponentInChildren<CustomKranixDynamicJointComponent>(true);
    ASSERT_NE(part, nullptr);
    engine.runFrame(STEP);
    robot.activateForBattleImmediate();
    engine.runFrame(STEP);
    Rigidbody& body = *part->swingBody;
    EXPECT_FALSE(body.isKinematic());
    EXPECT_EQ(part->hinge->connectedBody(), robot.mainRgBody.get());
    EXPECT_EQ(std::ranges::count(robot.rgBodies, Handle<Rigidbody>(body)), 1);
    EXPECT_EQ(std::ranges::count(robot.joints, Handle<Joint>(*part->hinge)), 1);
    for (float t = 0.0f; t < 3.0f; t += STEP) {
        engine.runFrame(STEP);
        ASSERT_TRUE(finite(body.transform().position())) << "at " << t;
    }
    // Measured against the part and not a fixed point, because this robot stands free and may
    // shift.
    EXPECT_LT(Vector3::distance(body.transform().position(), part->transform().position()), 0.05f);
    // Down toward its limit; at the nose's height its tip meets the ground just short of it.
    const float swung = std::abs(part->hinge->angle());
    EXPECT_GT(swung, 15.0f);
    EXPECT_LT(swung, RobotJointTemplates::dynamicRow("Hinge1")->limit + 2.0f);
    // An up component above 0.95 means the hull leans less than about 18 degrees.
    EXPECT_GT(robot.mainRgBody->transform().up().y, 0.95f);
}

TEST_F(TransformerSampleTest, DrivesAboutTransformsAndStaysUpright) {
    CustomKranix& robot = rebuild();
    CustomKranix::JointList* joints = robot.transformationJoints(0);
    ASSERT_NE(joints, nullptr);
    // The order counts as well as the number, since the loop below takes the first joint as the
    // flap.
    ASSERT_EQ(joints->size(), 2u) << "the flap and the carriage";
    engine.runFrame(STEP);
    robot.activateForBattleImmediate();
    const Vector3 start = robot.getPos();
    float lowestUp = 1.0f;
    float farthest = 0.0f;
    bool transformed = false;
    bool detransformedAgain = false;
    for (float t = 0.0f; t < 20.0f; t += STEP) {
        engine.runFrame(STEP);
        const Transform& body = robot.mainRgBody->transform();
        ASSERT_TRUE(finite(body.position())) << "at " << t;
        lowestUp = std::min(lowestUp, body.up().y);
        // The greatest distance is kept, not the last one, because a wandering robot may come back
        // to its start.
        farthest = std::max(farthest, Utils::getHozDistance(robot.getPos(), start));
        const auto& flap = dynamic_cast<const TransformationJointRotator&>(*(*joints)[0]);
        // At rest the current and target angles may both be zero, which would pass for a finished
        // transformation; the second condition rules that out.
        if (flap.currentAngle == flap.rotationAngle && flap.rotationAngle != 0.0f)
            transformed = true;
        // The flap starts folded at zero, so a zero angle counts as folding back only after it has
        // been seen raised.
        if (transformed && flap.currentAngle == 0.0f)
            detransformedAgain = true;
    }
    EXPECT_TRUE(transformed) << "the AI never raised the flap";
    EXPECT_TRUE(detransformedAgain) << "the AI never folded it back";
    EXPECT_GT(farthest, 3.0f) << "it should wander";
    // The cosine of 20 degrees is about 0.94, so the hull may never have leaned further than that
    // in any frame of the run.
    EXPECT_GT(lowestUp, std::cos(20.0f * 3.14159f / 180.0f)) << "tipped over";
    EXPECT_TRUE(robot.alive);
}

} // namespace
} // namespace kx::test
