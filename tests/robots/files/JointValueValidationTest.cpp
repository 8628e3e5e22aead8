#include "RobotFileFixtures.h"

#include "foundation/catalogue/PrefabIndex.h"
#include "robots/files/CustomKranixRecordValidator.h"
#include "robots/files/RobotPartCatalogue.h"

#include <gtest/gtest.h>

#include <string>

namespace kx {
namespace {

using Validator = CustomKranixRecordValidator;

// A joint of the game's catalogue on a plain robot, with every key its kind holds.
std::shared_ptr<CustomKranixRecord> robotWithJoint(int32_t row, const std::string& value,
                                                   const std::string& mass) {
    auto robot = fixtures::plainRobot();
    robot->setPrefabIndex(PrefabIndex::CUSTOM_KRANIX_BASE);
    auto joint = fixtures::part(row, 1);
    joint->setTransformSlot(0);
    joint->setMass(mass);
    joint->setTransformationValue(value);
    joint->setDetransformAnimTime(1.0f);
    joint->setTransformAnimTime(1.0f);
    joint->setDetransformTime(0.0f);
    joint->setTransformTime(0.0f);
    robot->children.set(0, {joint});
    return robot;
}

struct JointCase {
    const char* name;
    int32_t row;
    const char* value;
    const char* mass;
    bool kept;
};

// Values that read but would build a broken joint are refused with those that do not read: a
// scaler shrunk to nothing or turned inside out has no shape the physics can hold, and a
// physical joint of no weight gets no drive. The physical appearer-disappearer ignores its mass.
TEST(JointValueValidation, JointsThatWouldBuildBrokenAreLeftOutWithTheReason) {
    const JointCase cases[] = {
        {.name = "scale 1.5",
         .row = PrefabIndex::TRANSFORMATION_JOINTS_SCALER,
         .value = "1.5",
         .mass = "",
         .kept = true},
        {.name = "scale 0",
         .row = PrefabIndex::TRANSFORMATION_JOINTS_SCALER,
         .value = "0",
         .mass = "",
         .kept = false},
        {.name = "scale -2",
         .row = PrefabIndex::TRANSFORMATION_JOINTS_SCALER,
         .value = "-2",
         .mass = "",
         .kept = false},
        {.name = "hinge code",
         .row = PrefabIndex::TRANSFORMATION_JOINTS_HINGE1,
         .value = "0+90",
         .mass = "",
         .kept = true},
        {.name = "hinge text",
         .row = PrefabIndex::TRANSFORMATION_JOINTS_HINGE1,
         .value = "ninety",
         .mass = "",
         .kept = false},
        {.name = "physical hinge of mass 5",
         .row = PrefabIndex::TRANSFORMATION_JOINTS_HINGE_PHYSICAL,
         .value = "0+45",
         .mass = "5",
         .kept = true},
        {.name = "physical hinge of mass 0",
         .row = PrefabIndex::TRANSFORMATION_JOINTS_HINGE_PHYSICAL,
         .value = "0+45",
         .mass = "0",
         .kept = false},
        {.name = "physical slider of mass -1",
         .row = PrefabIndex::TRANSFORMATION_JOINTS_SLIDER_PHYSICAL,
         .value = "1",
         .mass = "-1",
         .kept = false},
        {.name = "physical appearer without a mass",
         .row = PrefabIndex::TRANSFORMATION_JOINTS_APPEARER_PHYSICAL,
         .value = "",
         .mass = "",
         .kept = true},
    };
    for (const JointCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto robot = robotWithJoint(c.row, c.value, c.mass);
        const Validator::Result result = Validator(RobotPartCatalogue::standard()).validate(robot);
        ASSERT_TRUE(result.ok()) << "a bad joint leaves the rest of the robot meaningful: " << result.reason;
        const auto* parts = robot->children.find(0);
        ASSERT_NE(parts, nullptr);
        EXPECT_EQ(parts->size(), c.kept ? 1u : 0u);
        EXPECT_EQ(result.mended.empty(), c.kept);
        if (!c.kept) {
            ASSERT_FALSE(result.mended.empty());
            EXPECT_NE(result.mended.front().find("does not read"), std::string::npos)
                << result.mended.front();
        }
    }
}

} // namespace
} // namespace kx
