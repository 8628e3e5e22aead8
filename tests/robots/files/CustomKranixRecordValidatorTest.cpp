#include "RobotFileFixtures.h"

#include "platform/base/Log.h"
#include "platform/serialization/RecordJson.h"
#include "platform/serialization/RecordStream.h"
#include "robots/files/CustomKranixManager.h"
#include "robots/files/CustomKranixRecordValidator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>

namespace kx {
namespace {

using namespace fixtures;
using Robot = std::shared_ptr<CustomKranixRecord>;
using Validator = CustomKranixRecordValidator;

PartPtr firstPart(const CustomKranixRecord& r) {
    return r.children.find(0)->front();
}

PartPtr firstPart(const Robot& r) {
    return firstPart(*r);
}

// Spawner robots nested n deep: each robot's gun launches the next.
Robot spawnChain(int depth) {
    Robot top = plainRobot();
    Robot at = top;
    for (int i = 0; i < depth; ++i) {
        auto gun = part(GUN, 1);
        gun->setSpawnCustomKranixRecord(plainRobot());
        at->children.set(0, {gun});
        at = gun->getSpawnCustomKranixRecord();
    }
    return top;
}

struct RefusedCase {
    const char* name;
    std::function<Robot()> make;
    const char* reason;
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

class RefusedFile : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedFile, GivesNoRecordAndSaysWhy) {
    const FakeCatalogue catalogue;
    LogCapture log;
    const Robot robot = GetParam().make();
    const Validator::Result result = Validator(catalogue).validate(robot);
    unlink(robot);
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.record, nullptr);
    EXPECT_NE(result.reason.find(GetParam().reason), std::string::npos) << result.reason;
}

INSTANTIATE_TEST_SUITE_P(
    Validation, RefusedFile,
    testing::Values(
        RefusedCase{.name = "NoRecord", .make = [] { return Robot(); }, .reason = "no robot record"},
        RefusedCase{.name = "BaseIsAPart",
                    .make =
                        [] {
                            auto r = plainRobot();
                            r->setPrefabIndex(BLOCK);
                            return r;
                        },
                    .reason = "prefabIndex 200 is not a robot base"},
        RefusedCase{.name = "UnknownBase",
                    .make =
                        [] {
                            auto r = plainRobot();
                            r->setPrefabIndex(-7);
                            return r;
                        },
                    .reason = "prefabIndex -7 is not a robot base"},
        RefusedCase{.name = "HealthMissing",
                    .make =
                        [] {
                            auto r = plainRobot();
                            r->props.remove(0);
                            return r;
                        },
                    .reason = "robot property key 0 is missing"},
        RefusedCase{.name = "PriceNotAnInteger",
                    .make =
                        [] {
                            auto r = plainRobot();
                            PropertyTable::setText(r->props, 1, "1.5");
                            return r;
                        },
                    .reason = "property key 1 '1.5' is not an integer"},
        RefusedCase{.name = "MassNotFinite",
                    .make =
                        [] {
                            auto r = plainRobot();
                            PropertyTable::setText(r->props, 2, "NaN");
                            return r;
                        },
                    .reason = "property key 2 'NaN' is not a number"},
        RefusedCase{.name = "PositionNotFinite",
                    .make =
                        [] {
                            auto r = plainRobot();
                            r->posY = std::nanf("");
                            return r;
                        },
                    .reason = "not a finite number"},
        RefusedCase{.name = "SpawnRobotIsItself",
                    .make =
                        [] {
                            auto r = plainRobot();
                            auto gun = part(GUN, 1);
                            gun->setSpawnCustomKranixRecord(r);
                            r->children.set(0, {gun});
                            return r;
                        },
                    .reason = "the robot record holds itself"},
        RefusedCase{
            .name = "PartHoldsItself",
            .make =
                [] {
                    auto r = plainRobot();
                    auto block = part(BLOCK, 2);
                    block->children[1].push_back(block);
                    r->children.set(0, {block});
                    return r;
                },
            .reason = "docking space 0, part 0 (row 200) > docking space 1, part 0 (row 200): the part "
                      "record holds itself"},
        RefusedCase{.name = "SpawnersTooDeep",
                    .make = [] { return spawnChain(Validator::maxSpawnDepth + 1); },
                    .reason = "spawner robots nested deeper than 8"},
        RefusedCase{
            .name = "DamagedSpawnRobot",
            .make =
                [] {
                    auto r = spawnChain(1);
                    firstPart(r)->getSpawnCustomKranixRecord()->props.clear();
                    return r;
                },
            .reason = "docking space 0, part 0 (row 300) > spawn robot: robot property key 0 is missing"}),
    [](const testing::TestParamInfo<RefusedCase>& c) { return c.param.name; });

struct MendedCase {
    const char* name;
    std::function<void(CustomKranixRecord&)> damage;
    const char* logged;
    std::function<void(const CustomKranixRecord&)> expect;
};

void PrintTo(const MendedCase& c, std::ostream* os) {
    *os << c.name;
}

class MendedFile : public testing::TestWithParam<MendedCase> {};

// The hand-made robot with one bad entry: that entry goes, with a logged line, and the rest stays.
TEST_P(MendedFile, LosesOnlyTheBadEntry) {
    const FakeCatalogue catalogue;
    Robot r = handMadeRobot();
    GetParam().damage(*r);
    LogCapture log;
    const Validator::Result result = Validator(catalogue).validate(r);
    ASSERT_TRUE(result.ok()) << result.reason;
    EXPECT_EQ(result.record, r);
    ASSERT_EQ(result.mended.size(), 1u);
    EXPECT_NE(result.mended[0].find(GetParam().logged), std::string::npos) << result.mended[0];
    EXPECT_TRUE(log.contains(GetParam().logged));
    GetParam().expect(*r);
}

size_t partsOn(const CustomKranixRecord& r, int32_t space) {
    const PartRecords* parts = r.children.find(space);
    return parts == nullptr ? 0 : parts->size();
}

INSTANTIATE_TEST_SUITE_P(
    Validation, MendedFile,
    testing::Values(
        MendedCase{.name = "DockingSpacePastTheBase",
                   .damage = [](CustomKranixRecord& r) { r.children.set(2, {part(BLOCK, 2)}); },
                   .logged = "docking space 2 does not exist on base 38",
                   .expect = [](const CustomKranixRecord& r) { EXPECT_FALSE(r.children.contains(2)); }},
        MendedCase{.name = "NegativeDockingSpace",
                   .damage = [](CustomKranixRecord& r) { r.children.set(-1, {}); },
                   .logged = "docking space -1 does not exist",
                   .expect = [](const CustomKranixRecord& r) { EXPECT_EQ(r.children.size(), 2u); }},
        MendedCase{
            .name = "ChildListsPastThePart",
            .damage = [](CustomKranixRecord& r) { firstPart(r)->addChildren({part(BLOCK, 2)}); },
            .logged = "3 child lists for 2 docking spaces",
            .expect = [](const CustomKranixRecord& r) { EXPECT_EQ(firstPart(r)->children.size(), 2u); }},
        MendedCase{.name = "UnknownPart",
                   .damage = [](CustomKranixRecord& r) { r.children.find(0)->push_back(part(9999, 0)); },
                   .logged = "prefabIndex 9999 is not a robot part",
                   .expect = [](const CustomKranixRecord& r) { EXPECT_EQ(partsOn(r, 0), 4u); }},
        MendedCase{.name = "BaseDockedAsAPart",
                   .damage = [](CustomKranixRecord& r) { r.children.find(1)->push_back(part(BASE, 2)); },
                   .logged = "docking space 1, part 1 (row 38): prefabIndex 38 is not a robot part",
                   .expect = [](const CustomKranixRecord& r) { EXPECT_EQ(partsOn(r, 1), 1u); }},
        MendedCase{.name = "EmptyPartEntry",
                   .damage =
                       [](CustomKranixRecord& r) {
                           r.children.find(1)->insert(r.children.find(1)->begin(), nullptr);
                       },
                   .logged = "docking space 1, part 0: empty entry",
                   .expect = [](const CustomKranixRecord& r) { EXPECT_EQ(partsOn(r, 1), 1u); }},
        MendedCase{.name = "WeaponWithoutAmmoKey",
                   .damage = [](CustomKranixRecord& r) { r.children.find(0)->at(1)->props.remove(3); },
                   .logged = "part 1 (row 300): property key 3 is missing",
                   .expect = [](const CustomKranixRecord& r) { EXPECT_EQ(partsOn(r, 0), 3u); }},
        MendedCase{
            .name = "ShieldHealthNotANumber",
            .damage =
                [](CustomKranixRecord& r) {
                    PropertyTable::setText(firstPart(r)->children[1][0]->props, 0, "strong");
                },
            .logged = "property key 0 'strong' is not a number",
            .expect = [](const CustomKranixRecord& r) { EXPECT_TRUE(firstPart(r)->children[1].empty()); }},
        MendedCase{.name = "WheelWithoutHealth",
                   .damage = [](CustomKranixRecord& r) { r.children.find(0)->at(3)->props.remove(14); },
                   .logged = "property key 14 is missing",
                   .expect = [](const CustomKranixRecord& r) { EXPECT_EQ(partsOn(r, 0), 3u); }},
        MendedCase{
            .name = "HingeAngleNotACode",
            .damage =
                [](CustomKranixRecord& r) { r.children.find(0)->at(2)->setTransformationValue("0+91x"); },
            .logged = "joint value '0+91x' does not read",
            .expect = [](const CustomKranixRecord& r) { EXPECT_EQ(partsOn(r, 0), 3u); }},
        MendedCase{.name = "PhysicalSliderMassNotANumber",
                   .damage = [](CustomKranixRecord& r) { r.children.find(1)->at(0)->setMass("heavy"); },
                   .logged = "joint mass 'heavy' does not read",
                   .expect = [](const CustomKranixRecord& r) { EXPECT_EQ(partsOn(r, 1), 0u); }},
        MendedCase{.name = "RangeNotAnInteger",
                   .damage =
                       [](CustomKranixRecord& r) {
                           PropertyTable::setText(r.children.find(0)->at(1)->props, 6, "far");
                       },
                   .logged = "property key 6 'far' is not an integer: its default is used",
                   .expect =
                       [](const CustomKranixRecord& r) {
                           EXPECT_EQ(r.children.find(0)->at(1)->getShootingRange(), 1000);
                       }},
        MendedCase{.name = "EasyModeSpeedNotAnInteger",
                   .damage = [](CustomKranixRecord& r) { PropertyTable::setText(r.props, 8, "fast"); },
                   .logged = "robot property key 8 'fast' is not an integer",
                   .expect = [](const CustomKranixRecord& r) { EXPECT_EQ(r.getEasyModeMotionSpeed(), 3); }},
        MendedCase{.name = "ZeroScale",
                   .damage = [](CustomKranixRecord& r) { r.children.find(0)->at(3)->setScale(0.0f); },
                   .logged = "scale 0 or pose is not a finite positive size",
                   .expect = [](const CustomKranixRecord& r) { EXPECT_EQ(partsOn(r, 0), 3u); }},
        MendedCase{.name = "RotationNotFinite",
                   .damage = [](CustomKranixRecord& r) { r.children.find(0)->at(3)->rotY = INFINITY; },
                   .logged = "pose is not a finite positive size",
                   .expect = [](const CustomKranixRecord& r) { EXPECT_EQ(partsOn(r, 0), 3u); }},
        MendedCase{
            .name = "SpawnRobotOnABlock",
            .damage = [](CustomKranixRecord& r) { firstPart(r)->setSpawnCustomKranixRecord(plainRobot()); },
            .logged = "a spawn robot on a part that is no weapon is left out",
            .expect =
                [](const CustomKranixRecord& r) {
                    EXPECT_EQ(firstPart(r)->getSpawnCustomKranixRecord(), nullptr);
                }},
        MendedCase{.name = "ThreeAIFunctions",
                   .damage = [](CustomKranixRecord& r) { r.aiFunctions.resize(3); },
                   .logged = "3 AI functions: the missing ones are empty",
                   .expect =
                       [](const CustomKranixRecord& r) {
                           ASSERT_EQ(r.aiFunctions.size(), 5u);
                           EXPECT_EQ(r.aiFunctions[4]->states.size(), 10u);
                       }},
        MendedCase{.name = "SevenAIFunctions",
                   .damage = [](CustomKranixRecord& r) { r.aiFunctions.resize(7, r.aiFunctions[1]); },
                   .logged = "7 AI functions: those past 5 are left out",
                   .expect = [](const CustomKranixRecord& r) { EXPECT_EQ(r.aiFunctions.size(), 5u); }},
        MendedCase{.name = "FourStates",
                   .damage = [](CustomKranixRecord& r) { r.aiFunctions[0]->states.resize(4); },
                   .logged = "AI function 1 has 4 states: read as 10",
                   .expect =
                       [](const CustomKranixRecord& r) {
                           ASSERT_EQ(r.aiFunctions[0]->states.size(), 10u);
                           EXPECT_EQ(r.aiFunctions[0]->states[0]->logicStatements.size(), 1u);
                           EXPECT_NE(r.aiFunctions[0]->states[9], nullptr);
                       }},
        MendedCase{.name = "EmptySound",
                   .damage = [](CustomKranixRecord& r) { r.detransformSounds(3).push_back(nullptr); },
                   .logged = "1 empty or unreadable sounds of transformation 3",
                   .expect = [](const CustomKranixRecord& r) { EXPECT_TRUE(r.detransformSounds3.empty()); }}),
    [](const testing::TestParamInfo<MendedCase>& c) { return c.param.name; });

TEST(Validation, EmptyAIEntriesReadAsEmptyWithoutANote) {
    const FakeCatalogue catalogue;
    Robot r = handMadeRobot();
    r->aiFunctions[2] = nullptr;
    r->aiFunctions[1]->states[3] = nullptr;
    auto& statements = r->aiFunctions[0]->states[0]->logicStatements;
    statements.push_back(nullptr);
    statements[0]->conditions.push_back(nullptr);
    statements[0]->actions.insert(statements[0]->actions.begin(), nullptr);
    const Validator::Result result = Validator(catalogue).validate(r);
    ASSERT_TRUE(result.ok()) << result.reason;
    EXPECT_TRUE(result.mended.empty());
    ASSERT_NE(r->aiFunctions[2], nullptr);
    EXPECT_EQ(r->aiFunctions[2]->states.size(), 10u);
    EXPECT_NE(r->aiFunctions[1]->states[3], nullptr);
    ASSERT_EQ(statements.size(), 1u);
    EXPECT_EQ(statements[0]->conditions.size(), 1u);
    ASSERT_EQ(statements[0]->actions.size(), 1u);
    EXPECT_EQ(statements[0]->actions[0]->type, 6);
}

TEST(Validation, AGoodRobotPassesUntouchedWithSharedSpawnRobotsShared) {
    const FakeCatalogue catalogue;
    Robot r = handMadeRobot();
    const auto before = RecordStream::write(r).value();
    const Validator::Result result = Validator(catalogue).validate(r);
    ASSERT_TRUE(result.ok()) << result.reason;
    EXPECT_TRUE(result.mended.empty());
    EXPECT_EQ(RecordStream::write(r).value(), before);
    EXPECT_EQ(firstPart(r)->children[0][0]->getSpawnCustomKranixRecord(),
              r->children.find(0)->at(1)->getSpawnCustomKranixRecord());
}

TEST(Validation, SpawnersNestedToTheLimitPass) {
    const FakeCatalogue catalogue;
    EXPECT_TRUE(Validator(catalogue).validate(spawnChain(Validator::maxSpawnDepth)).ok());
}

TEST(Validation, JointTextsReadAsCodesOrNumbers) {
    FakeCatalogue catalogue;
    for (const char* text : {"0+90", "0-270", "12.5", "-3", "1E-07"}) {
        Robot r = plainRobot();
        auto hinge = part(HINGE, 1);
        hinge->setTransformationValue(text);
        r->children.set(0, {hinge});
        EXPECT_TRUE(Validator(catalogue).validate(r).mended.empty()) << text;
    }
    for (const char* text : {"1_25", "2", "0.3"}) {
        Robot r = plainRobot();
        auto slider = part(SLIDER, 1);
        slider->setTransformationValue(text);
        r->children.set(0, {slider});
        EXPECT_TRUE(Validator(catalogue).validate(r).mended.empty()) << text;
    }
    // A joint that is not physical never reads its mass.
    catalogue.rows_[SLIDER].physicalJoint = false;
    Robot r = plainRobot();
    auto slider = part(SLIDER, 1);
    slider->setMass("");
    r->children.set(0, {slider});
    EXPECT_TRUE(Validator(catalogue).validate(r).mended.empty());
}

// Until the part templates can say how many docking spaces a row has, child lists are bounded
// by a cap instead.
TEST(Validation, UnknownDockingSpacesAreBoundedByTheCap) {
    FakeCatalogue catalogue;
    catalogue.rows_[BASE].dockingSpaces.reset();
    Robot r = plainRobot();
    r->children.set(Validator::maxDockingSpaces - 1, {});
    r->children.set(Validator::maxDockingSpaces, {});
    const Validator::Result result = Validator(catalogue).validate(r);
    ASSERT_TRUE(result.ok());
    EXPECT_TRUE(r->children.contains(Validator::maxDockingSpaces - 1));
    EXPECT_FALSE(r->children.contains(Validator::maxDockingSpaces));
}

// The typed reader admits only the robot record classes: any other class is a damaged file.
TEST(Validation, AStreamOfAnotherClassIsRefused) {
    const FakeCatalogue catalogue;
    auto sound = std::make_shared<TransformSound>();
    const auto bytes = RecordStream::write(sound).value();
    const auto loaded = CustomKranixManager::readCustomKranixRecord(bytes, catalogue);
    EXPECT_FALSE(loaded.ok());
    EXPECT_NE(loaded.reason.find("expected class CustomKranixRecord, found TransformSound"),
              std::string::npos)
        << loaded.reason;
}

// An older or foreign writer may leave lists, tables and key names null in the stream.
TEST(Validation, NullListsAndKeyNamesReadAsEmpty) {
    const FakeCatalogue catalogue;
    const char* json = R"({"prefabIndex": 38, "props": [[0, "100"], [1, "5"], [2, "2"]], "children": null,
        "aiFunctions": [{"description": null, "states": null}, null], "transformSounds1": null,
        "forwardKey": null, "attack3Key": null, "description": null})";
    auto record = RecordJson::read<CustomKranixRecord>(json);
    ASSERT_TRUE(record.ok()) << record.error();
    const auto bytes = RecordStream::write(record.value()).value();
    LogCapture log;
    const auto loaded = CustomKranixManager::readCustomKranixRecord(bytes, catalogue);
    ASSERT_TRUE(loaded.ok()) << loaded.reason;
    const CustomKranixRecord& r = *loaded.record;
    EXPECT_TRUE(r.children.empty());
    EXPECT_TRUE(r.transformSounds1.empty());
    EXPECT_EQ(r.forwardKey, "");
    EXPECT_EQ(r.attack3Key, "");
    EXPECT_EQ(r.getAttack1Key(), "LMC");
    ASSERT_EQ(r.aiFunctions.size(), 5u);
    for (const auto& function : r.aiFunctions) {
        ASSERT_EQ(function->states.size(), 10u);
        for (const auto& state : function->states)
            EXPECT_TRUE(state->logicStatements.empty());
    }
}

} // namespace
} // namespace kx
