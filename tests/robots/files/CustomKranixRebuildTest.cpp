/*
 * Turns robot records into live robots and back through CustomKranixManager and checks that
 * values, part order and sharing survive. The longest path goes from a handmade record to a live
 * robot, to a new record, to a file, and from there to a second live robot. Live parts are picked
 * by their index in customKranixComponents, so the checks depend on the depth-first order in which
 * parts are built. The unit registry in Bot is shared between tests; those that count its entries
 * clear it first and run an engine frame before they look.
 */
#include "tests/robots/files/RobotRebuildKit.h"

#include "platform/io/FileSystem.h"
#include "platform/serialization/RecordStream.h"
#include "robots/files/CustomKranixManager.h"
#include "tests/support/PersistentFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace kx::test {
namespace {

using Manager = CustomKranixManager;
using Parts = PartRecords;

// Angles in these records go up to 90 while scales stay near 1, so the gap allowed for angles is a
// hundred times wider.
constexpr float ANGLE_TOLERANCE = 1e-3f;
constexpr float SCALE_TOLERANCE = 1e-5f;

// Keeps the order in which the record holds its keys, which is part of what some tests check.
std::vector<int32_t> keysOf(const Props& props) {
    std::vector<int32_t> keys;
    for (const auto& [key, text] : props)
        keys.push_back(key);
    return keys;
}

// Sorting by key drops the stored order, so two property sets compare equal when they have the
// same texts under the same keys. The robot-wide comparison needs this: the handmade record sets
// its attack keys early, while a record made from a live robot has them last.
std::map<int32_t, std::string> textsOf(const Props& props) {
    std::map<int32_t, std::string> texts;
    for (const auto& [key, text] : props)
        texts[key] = text;
    return texts;
}

void expectNear(const Vector3& a, const Vector3& b, float tolerance, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

// Part trees alike: kinds, keys in file order with their texts, poses, sizes, spawn robots.
void expectSameParts(const Parts& expected, const Parts& actual, const std::string& where) {
    // The sizes must match before the loop indexes both lists. A failing ASSERT returns from this
    // call alone, so with nested parts the callers go on to compare the remaining branches.
    ASSERT_EQ(actual.size(), expected.size()) << where;
    for (size_t i = 0; i < expected.size(); ++i) {
        const CustomKranixComponentRecord& e = *expected[i];
        const CustomKranixComponentRecord& a = *actual[i];
        // The label grows with the recursion: "dock 0/1.0/0" is part 0 in docking space 0 of part
        // 1 on the robot's docking space 0, which in handMadeRobot is the wheel on the scaler.
        const std::string at = where + "/" + std::to_string(i);
        EXPECT_EQ(a.prefabIndex, e.prefabIndex) << at;
        EXPECT_EQ(keysOf(a.props), keysOf(e.props)) << at;
        EXPECT_EQ(textsOf(a.props), textsOf(e.props)) << at;
        EXPECT_NEAR(a.scale, e.scale, SCALE_TOLERANCE) << at;
        expectNear(a.getPos(), e.getPos(), 1e-6f, at + " position");
        expectNear(a.getEulerAngles(), e.getEulerAngles(), ANGLE_TOLERANCE, at + " angles");
        // Only the presence of a spawn robot is compared, not its content. Whether two guns still
        // share one is checked by pointer in the tests themselves.
        EXPECT_EQ(a.spawnCustomKranixRecord == nullptr, e.spawnCustomKranixRecord == nullptr) << at;
        ASSERT_EQ(a.children.size(), e.children.size()) << at;
        for (size_t k = 0; k < e.children.size(); ++k)
            expectSameParts(e.children[k], a.children[k], at + "." + std::to_string(k));
    }
}

// Takes the expected record first. Both records need at least one AI function with four states and
// one sound in transformSounds2, because the size checks would also accept two empty lists and the
// lines after them read fixed indexes. handMadeRobot meets this.
void expectSameRobot(const CustomKranixRecord& e, const CustomKranixRecord& a) {
    EXPECT_EQ(a.prefabIndex, e.prefabIndex);
    EXPECT_EQ(textsOf(a.props), textsOf(e.props));
    // Position and rotation of the whole robot have to come back exactly; the tolerances apply to
    // the parts docked on it.
    EXPECT_EQ(a.getPos(), e.getPos());
    EXPECT_EQ(a.getQuaternion(), e.getQuaternion());
    EXPECT_EQ(std::vector<float>({a.camUp, a.camBack, a.turnSpeed, a.heightOffset, a.totalMass}),
              std::vector<float>({e.camUp, e.camBack, e.turnSpeed, e.heightOffset, e.totalMass}));
    EXPECT_EQ(std::vector<int>({a.balancingSpeedVal, a.directionSpeedVal, a.sidewaysStabilityForceLevel}),
              std::vector<int>({e.balancingSpeedVal, e.directionSpeedVal, e.sidewaysStabilityForceLevel}));
    EXPECT_EQ(a.shouldLoseBalancingDueToHeight, e.shouldLoseBalancingDueToHeight);
    EXPECT_EQ(a.description, e.description);
    EXPECT_EQ(std::vector<std::string>({a.attack3Key, a.motion4Key, a.turnRightKey}),
              std::vector<std::string>({e.attack3Key, e.motion4Key, e.turnRightKey}));
    EXPECT_EQ(a.motion2Checkbox, e.motion2Checkbox);
    ASSERT_EQ(a.aiFunctions.size(), e.aiFunctions.size());
    EXPECT_EQ(a.aiFunctions[0]->states[3]->description, e.aiFunctions[0]->states[3]->description);
    ASSERT_EQ(a.transformSounds2.size(), e.transformSounds2.size());
    EXPECT_EQ(a.transformSounds2[0]->getVolume(), e.transformSounds2[0]->getVolume());
    std::vector<int32_t> expectedKeys, actualKeys;
    for (const auto& [key, parts] : e.children)
        expectedKeys.push_back(key);
    for (const auto& [key, parts] : a.children)
        actualKeys.push_back(key);
    // Checks that the same docking spaces are present in the same order. It has to be fatal, since
    // the loop below dereferences the result of find for the expected keys.
    ASSERT_EQ(actualKeys, expectedKeys);
    for (const auto& [key, parts] : e.children)
        expectSameParts(parts, *a.children.find(key), "dock " + std::to_string(key));
}

// The numbers differ from one another, so two values swapped on their way into the weapon would be
// noticed. The spawn record is stored as given: passing one record to two guns makes them share
// it, and null gives a gun that launches nothing.
std::shared_ptr<CustomKranixComponentRecord> gun(int slot, const std::shared_ptr<CustomKranixRecord>& spawn) {
    auto part = partRecord(GUN_ROW, 1);
    part->setEulerAngles({0.0f, 90.0f, 0.0f});
    part->setDamage(12.5f);
    part->setReloadTimeMin(0.5f);
    part->setReloadTimeMax(1.25f);
    part->setWeaponSlot(slot);
    part->setAmmoCount(30);
    part->setWeaponMass(4);
    part->setShootingRange(80);
    part->setSelfAim(false);
    part->setSpawnCustomKranixRecord(spawn);
    return part;
}

// Mass and transformation value are texts in the record. The four times are different powers of
// two, which floats hold exactly, so they can be compared without a tolerance and a mix-up between
// them shows.
std::shared_ptr<CustomKranixComponentRecord> scaler() {
    auto part = partRecord(SCALER_ROW, 1);
    part->setTransformSlot(2);
    part->setMass("12.5");
    part->setTransformationValue("2");
    part->setDetransformAnimTime(0.5f);
    part->setTransformAnimTime(1.0f);
    part->setDetransformTime(0.25f);
    part->setTransformTime(0.125f);
    return part;
}

std::shared_ptr<CustomKranixComponentRecord> wheel() {
    auto part = partRecord(WHEEL_ROW, 1);
    // Action 1 becomes 3 and the others -1, which puts the wheel in the robot's motion group 3.
    for (int n = 1; n <= 4; ++n)
        part->setAction(n, n == 1 ? 3 : -1);
    part->setLimbMass(2.5f);
    for (int n = 1; n <= 4; ++n)
        part->setSpeed(n, 100.0f * static_cast<float>(n));
    part->setMotionInitHealth(40.0f);
    return part;
}

std::shared_ptr<CustomKranixComponentRecord> leg() {
    auto part = partRecord(LEG_ROW, 0);
    // Gives actions 5 to 8, none of which is the wheel's 3, so the count in group 3 stays at one.
    for (int n = 1; n <= 4; ++n)
        part->setAction(n, n + 4);
    part->setLimbMass(3.0f);
    part->setStrength(7);
    for (int n = 1; n <= 4; ++n)
        part->setSpeed(n, 0.5f * static_cast<float>(n));
    for (int n = 1; n <= 4; ++n)
        part->setOffset(n, 0.1f * static_cast<float>(n));
    part->setMotionInitHealth(60.0f);
    return part;
}

std::shared_ptr<CustomKranixComponentRecord> thruster() {
    auto part = partRecord(THRUSTER_ROW, 0);
    for (int n = 1; n <= 4; ++n)
        part->setAction(n, n == 4 ? 10 : 0);
    // Thrusts from 1e-7 to 4e-7 would all become zero in a text form with six fixed decimals, so
    // they test that small values survive being written.
    for (int n = 1; n <= 4; ++n)
        part->setThrust(n, 1e-7f * static_cast<float>(n));
    return part;
}

// Every part kind on every docking space, two guns launching one robot, the robot-wide values
// set, and its keys written out of the builder's order.
std::shared_ptr<CustomKranixRecord> handMadeRobot() {
    auto robot = baseRecord();
    robot->setAttack2Key("f");
    robot->setAttack1Key("g");
    robot->setEasyModeAI(4);
    robot->setEasyModeMotionSpeed(2);
    robot->setDamageTargetPos(0.5f, 1.0f, -0.25f);
    robot->setPos(1.0f, 2.0f, 3.0f);
    robot->camUp = 2.5f;
    robot->camBack = 6.0f;
    robot->balancingSpeedVal = 2;
    robot->directionSpeedVal = 5;
    robot->turnSpeed = 1.5f;
    robot->shouldLoseBalancingDueToHeight = true;
    robot->heightOffset = -0.75f;
    robot->totalMass = BASE_MASS; // what the rebuilt robot weighs: its parts have no bodies
    robot->description = "WASD to drive";
    robot->sidewaysStabilityForceLevel = 1;
    robot->attack3Key = "3";
    robot->motion4Key = "m4";
    robot->turnRightKey = "e";
    robot->motion2Checkbox = true;
    robot->aiFunctions[0]->states[3]->description = "hunt";
    robot->transformSounds2.push_back(std::make_shared<TransformSound>());
    robot->transformSounds2[0]->init(2, 0.75f, 0.5f);

    // One record object goes to both guns below, so later checks can compare pointers to see
    // whether the sharing is kept.
    const auto spawn = baseRecord();
    auto block = partRecord(BLOCK_ROW, 0, 1.5f);
    block->setCollisionEnabled(true);
    auto shield = partRecord(SHIELD_ROW, 0);
    shield->setInitHealth(150.5f);
    // The block starts with no child lists and each addChildren call appends one, so the gun lands
    // on its docking space 0 and the shield on 1.
    block->addChildren({gun(0, spawn)});
    block->addChildren({shield});
    auto joint = scaler();
    joint->children[0] = {wheel()};
    robot->children.set(0, {block, joint});
    robot->children.set(1, {gun(3, spawn), leg()});
    robot->children.set(2, {thruster()});
    return robot;
}

std::vector<int> prefabsOf(const CustomKranix& robot) {
    std::vector<int> rows;
    for (const Handle<CustomKranixComponent>& part : robot.customKranixComponents)
        rows.push_back(part->prefabIndex);
    return rows;
}

// For records whose base can be built. A null result is reported but then dereferenced, so the
// test with broken bases calls createCustomKranix itself.
CustomKranix& build(const std::shared_ptr<CustomKranixRecord>& record) {
    GameObject* object = Manager::createCustomKranix(record);
    EXPECT_NE(object, nullptr);
    return *object->getComponent<CustomKranix>();
}

template <typename Part>
Part& partAt(const CustomKranix& robot, size_t i) {
    // The index is checked by at, and a cast to a reference throws when the part is of another
    // kind, so a wrong index or type fails the test instead of reading the wrong object.
    return dynamic_cast<Part&>(*robot.customKranixComponents.at(i));
}

class RobotRebuild : public RebuildScene {
protected:
    PersistentFolder folder_;
};

TEST_F(RobotRebuild, AHandMadeRobotIsBuiltWithEveryValueInItsPart) {
    const auto record = handMadeRobot();
    CustomKranix& robot = build(record);
    EXPECT_EQ(robot.gameObject().parent(), nullptr);
    EXPECT_EQ(robot.transform().position(), Vector3(1.0f, 2.0f, 3.0f));
    // Depth first, a part before the parts docked on it.
    EXPECT_EQ(prefabsOf(robot), (std::vector<int>{BLOCK_ROW, GUN_ROW, SHIELD_ROW, SCALER_ROW, WHEEL_ROW,
                                                  GUN_ROW, LEG_ROW, THRUSTER_ROW}));
    EXPECT_EQ(robot.prefabIndex, BASE_ROW);
    EXPECT_EQ(robot.initHealth(), 250.0f);
    EXPECT_EQ(robot.price(), 1200);
    EXPECT_EQ(robot.mainBodyMass(), BASE_MASS);
    EXPECT_EQ(robot.damageTargetPos, Vector3(0.5f, 1.0f, -0.25f));
    EXPECT_EQ(std::vector<int>({robot.easyModeMotionSpeed, robot.easyModeAI}), std::vector<int>({2, 4}));
    EXPECT_EQ(
        std::vector<std::string>({robot.attack1Key, robot.attack2Key, robot.attack3Key, robot.description}),
        std::vector<std::string>({"g", "f", "3", "WASD to drive"}));
    EXPECT_TRUE(robot.motion2Checkbox);
    EXPECT_EQ(robot.aiFunctions, record->aiFunctions); // the record's own program

    const auto& block = partAt<CustomKranixBodyComponent>(robot, 0);
    EXPECT_TRUE(block.collision);
    EXPECT_EQ(block.transform().parent(), &robot.transform());
    EXPECT_NEAR(block.transform().lossyScale().x, 1.5f, SCALE_TOLERANCE);
    EXPECT_EQ(block.transform().localPosition(), Vector3(0.5f, 0.25f, -1.0f));
    const auto& gunA = partAt<TestWeapon>(robot, 1);
    const auto& gunB = partAt<TestWeapon>(robot, 5);
    EXPECT_EQ(gunA.transform().parent(), block.dockingSpaces[0].get());
    // Below a block of size 1.5 the gun comes out at 1 only if the scaling between them is 1 /
    // 1.5, about 0.667.
    EXPECT_NEAR(gunA.transform().lossyScale().x, 1.0f, SCALE_TOLERANCE); // its own size, not the block's
    EXPECT_NEAR(gunA.transform().localEulerAngles().y, 90.0f, ANGLE_TOLERANCE);
    // Shows that the weapon was initialised once and no more, and makes it valid to read entry 0.
    ASSERT_EQ(gunA.inits.size(), 1u);
    EXPECT_EQ(gunA.inits[0], (InitValues{.damage = 12.5f,
                                         .reloadTimeMin = 0.5f,
                                         .reloadTimeMax = 1.25f,
                                         .weaponSlot = 0,
                                         .ammoCount = 30,
                                         .mass = 4,
                                         .shootingRange = 80,
                                         .selfAim = false,
                                         .bot = &robot}));
    EXPECT_NE(gunA.spawnCustomKranixRecord, nullptr);
    EXPECT_EQ(gunA.spawnCustomKranixRecord, gunB.spawnCustomKranixRecord);
    // The second gun alone has slot 3. The first has slot 0, so a count of two would mean that the
    // slots were ignored.
    EXPECT_EQ(robot.weapons(3)->size(), 1u);
    EXPECT_EQ(partAt<CustomKranixShieldComponent>(robot, 2).noRgBodyBotComponent->initialHealth, 150.5f);

    const auto& joint = partAt<TransformationJointScaler>(robot, 3);
    EXPECT_EQ(std::vector<std::string>({joint.mass, joint.transformationValue}),
              std::vector<std::string>({"12.5", "2"}));
    EXPECT_EQ(std::vector<float>({joint.detransformAnimTime, joint.transformAnimTime, joint.detransformTime,
                                  joint.transformTime}),
              std::vector<float>({0.5f, 1.0f, 0.25f, 0.125f}));
    EXPECT_EQ(robot.transformationJoints(2)->size(), 1u);
    EXPECT_EQ(joint.bot.get(), &robot);

    const auto& wheelPart = partAt<TestWheel>(robot, 4);
    EXPECT_EQ(wheelPart.transform().parent(), joint.dockingSpaces[0].get());
    EXPECT_EQ(std::vector<float>({wheelPart.mass, wheelPart.speed1, wheelPart.speed4}),
              std::vector<float>({2.5f, 100.0f, 400.0f}));
    EXPECT_EQ(dynamic_cast<LimbBotComponent&>(*wheelPart.limbBotComponent).initialHealth, 40.0f);
    EXPECT_EQ(robot.motionComponents(3)->size(), 1u);
    const auto& legPart = partAt<TestLimb>(robot, 6);
    EXPECT_EQ(std::vector<int>({legPart.action1, legPart.action4, legPart.strength}),
              std::vector<int>({5, 8, 7}));
    // The expected offset repeats the multiplication used in leg, so both sides are the same float
    // and need no tolerance.
    EXPECT_EQ(std::vector<float>({legPart.mass, legPart.speed2, legPart.offset3}),
              std::vector<float>({3.0f, 1.0f, 0.1f * 3.0f}));
    EXPECT_EQ(dynamic_cast<LimbBotComponent&>(*legPart.limbBotComponent).initialHealth, 60.0f);
    const auto& jet = partAt<TestThruster>(robot, 7);
    // Multiplying by 4 only changes a float's exponent, so 1e-7f times 4 is exactly 4e-7f and can
    // be compared for equality.
    EXPECT_EQ(std::vector<float>({jet.thrust1, jet.thrust4}), std::vector<float>({1e-7f, 4e-7f}));
    EXPECT_EQ(std::vector<int>({jet.action1, jet.action4}), std::vector<int>({0, 10}));
}

TEST_F(RobotRebuild, ARebuiltRobotSavesAndReadsBackAsItsRecordEvenWithBytesAfterTheStream) {
    const auto original = handMadeRobot();
    CustomKranix& robot = build(original);
    const auto record = Manager::createCustomKranixRecord(robot);
    expectSameRobot(*original, *record);
    // A record made from a live robot has its keys in the writer's order, with 8 and 9 before 6
    // and 7, whatever order the original record had.
    EXPECT_EQ(keysOf(record->props), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 8, 9, 6, 7}));
    // A record built from a live robot shares its program and sounds.
    EXPECT_EQ(record->aiFunctions[0], robot.aiFunctions[0]);
    EXPECT_EQ(record->transformSounds2[0], robot.transformSounds2[0]);

    const std::string path = Manager::getUserCustomKranixsDirectory() + "Round Trip";
    ASSERT_TRUE(Manager::saveCustomKranixRecord(record, path).ok());
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(FileSystem::readAllBytes(path, bytes));
    // The extra bytes lie behind the end of the stream and must not change what is loaded, nor
    // make it fail.
    bytes.insert(bytes.end(), {0x0B, 0xFF, 0x00, 0x42});
    ASSERT_TRUE(FileSystem::writeAllBytes(path, bytes));

    const Manager::Loaded loaded = Manager::loadCustomKranixRecord(path);
    ASSERT_TRUE(loaded.ok()) << loaded.reason;
    expectSameRobot(*original, *loaded.record);
    EXPECT_EQ(keysOf(loaded.record->props), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 8, 9, 6, 7}));
    const Parts& block = *loaded.record->children.find(0);
    // The first gun sits on docking space 0 of the block. The second is the first part on the
    // robot's docking space 1, so the two are reached by different branches of the tree.
    const auto& spawnA = block[0]->children[0][0]->spawnCustomKranixRecord;
    // Needed before the comparison below, because two guns that both lost their spawn robot would
    // compare equal as well.
    EXPECT_NE(spawnA, nullptr);
    EXPECT_EQ(spawnA, (*loaded.record->children.find(1))[0]->spawnCustomKranixRecord); // still one robot

    // Building once more from the loaded record shows that the file holds enough to get the same
    // parts in the same order, including the shared spawn robot.
    CustomKranix& again = build(loaded.record);
    EXPECT_EQ(prefabsOf(again), prefabsOf(robot));
    EXPECT_EQ(partAt<TestWeapon>(again, 1).spawnCustomKranixRecord,
              partAt<TestWeapon>(again, 5).spawnCustomKranixRecord);
}

// Lists the property keys taken out of a full record and the values the robot must have once it is
// built without them.
struct MissingKeysCase {
    const char* name;
    std::vector<int32_t> dropped;
    Vector3 damageTargetPos;
    int easyModeMotionSpeed;
    int easyModeAI;
    std::string attack1Key, attack2Key;
};

TEST_F(RobotRebuild, KeysMissingFromOlderFilesRebuildWithTheirDefaultsAndAreWrittenAgain) {
    // The first row drops nothing and shows the values as set, so the others can be read against
    // it. Without keys 3 to 5 the damage target is the origin, without 8 and 9 the motion speed is
    // 3 and the AI 0, and without 6 and 7 the attack keys are "LMC" and "RMC". In all rows the
    // values whose keys remain must stay as they were set.
    const MissingKeysCase cases[] = {
        {.name = "every key",
         .dropped = {},
         .damageTargetPos = {0.5f, 1.0f, -0.25f},
         .easyModeMotionSpeed = 2,
         .easyModeAI = 4,
         .attack1Key = "g",
         .attack2Key = "f"},
        {.name = "no damage target keys 3 to 5",
         .dropped = {3, 4, 5},
         .damageTargetPos = {0.0f, 0.0f, 0.0f},
         .easyModeMotionSpeed = 2,
         .easyModeAI = 4,
         .attack1Key = "g",
         .attack2Key = "f"},
        {.name = "no easy-mode keys 8 and 9",
         .dropped = {8, 9},
         .damageTargetPos = {0.5f, 1.0f, -0.25f},
         .easyModeMotionSpeed = 3,
         .easyModeAI = 0,
         .attack1Key = "g",
         .attack2Key = "f"},
        {.name = "no attack keys 6 and 7",
         .dropped = {6, 7},
         .damageTargetPos = {0.5f, 1.0f, -0.25f},
         .easyModeMotionSpeed = 2,
         .easyModeAI = 4,
         .attack1Key = "LMC",
         .attack2Key = "RMC"},
    };
    for (const MissingKeysCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh record for each row, because removing keys changes it and the next row would
        // otherwise start with them gone.
        auto record = handMadeRobot();
        for (int32_t key : c.dropped)
            record->props.remove(key);
        CustomKranix& robot = build(record);
        EXPECT_EQ(robot.damageTargetPos, c.damageTargetPos);
        EXPECT_EQ(std::vector<int>({robot.easyModeMotionSpeed, robot.easyModeAI}),
                  std::vector<int>({c.easyModeMotionSpeed, c.easyModeAI}));
        EXPECT_EQ(std::vector<std::string>({robot.attack1Key, robot.attack2Key}),
                  std::vector<std::string>({c.attack1Key, c.attack2Key}));
        // All ten keys are written again even when the record lacked some of them, so saving a
        // rebuilt robot completes its properties.
        EXPECT_EQ(keysOf(Manager::createCustomKranixRecord(robot)->props),
                  (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 8, 9, 6, 7}));
    }
}

TEST_F(RobotRebuild, EmptyDockingSpacesAreRecordedAndObjectsThatAreNoPartsAreNotSearched) {
    CustomKranix& robot = build(baseRecord());
    // A marker under a docking space, with a block under the marker.
    Transform& marker = addChild(robot.dockingSpaces[1]->gameObject(), "Marker");
    // The block is a real part but hangs one level too deep: its parent is the marker, which is no
    // part. The search for docked parts must stop at the marker and leave docking space 1 empty.
    addRobotPart<CustomKranixBodyComponent>(marker.gameObject(), "Hidden block");
    const auto record = Manager::createCustomKranixRecord(robot);
    std::vector<int32_t> keys;
    for (const auto& [key, parts] : record->children) {
        keys.push_back(key);
        EXPECT_TRUE(parts.empty()) << "docking space " << key;
    }
    // Empty docking spaces keep their entry in the record, so its keys still match the three
    // spaces of the base.
    EXPECT_EQ(keys, (std::vector<int32_t>{0, 1, 2}));
}

struct ScaleCase {
    const char* name;
    float movingPartScale;
    float worldScale; // of the docked block once the moving part has that scale
};

// A block of scale 1.5 docked on a scaler joint, saved with the joint's moving part at a scale.
TEST_F(RobotRebuild, PartsUnderAScalerJointAreSavedAtTheirRestSize) {
    // The world size of the block is its own 1.5 times the scale of the moving part: at scale 2 it
    // is 3.0, yet 1.5 has to be saved. At scale 0 the world size is 0, and dividing it by the
    // moving part's scale would give 0 / 0, which is not a number. The last row covers a factor
    // that is tiny but not zero.
    const ScaleCase cases[] = {
        {.name = "joint at rest", .movingPartScale = 1.0f, .worldScale = 1.5f},
        {.name = "moving part at scale 2", .movingPartScale = 2.0f, .worldScale = 3.0f},
        {.name = "moving part at scale 0", .movingPartScale = 0.0f, .worldScale = 0.0f},
        {.name = "moving part below the smallest factor", .movingPartScale = 1e-9f, .worldScale = 1.5e-9f},
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto record = baseRecord();
        auto joint = scaler();
        joint->children[0] = {partRecord(BLOCK_ROW, 2, 1.5f)};
        record->children.set(0, {joint});
        CustomKranix& robot = build(record);
        const auto& scalerPart = partAt<TransformationJointScaler>(robot, 0);
        const Transform& block = partAt<CustomKranixBodyComponent>(robot, 1).transform();
        // Checked before the moving part is touched, so a wrong size at build time is not mistaken
        // for a fault in saving.
        EXPECT_NEAR(block.lossyScale().x, 1.5f, SCALE_TOLERANCE); // rebuilt at rest: its former size

        // Sets the scale directly, standing in for a joint caught in the middle of its
        // transformation.
        scalerPart.movingPart->setLocalScale(Vector3::one() * c.movingPartScale);
        EXPECT_NEAR(block.lossyScale().x, c.worldScale, SCALE_TOLERANCE);
        // Follows the tree down: docking space 0 of the robot, its first part, which is the joint,
        // then the first part on the joint's docking space 0, which is the block.
        const float saved =
            (*Manager::createCustomKranixRecord(robot)->children.find(0))[0]->children[0][0]->scale;
        EXPECT_TRUE(std::isfinite(saved));
        EXPECT_NEAR(saved, 1.5f, SCALE_TOLERANCE);
    }
}

TEST_F(RobotRebuild, APartKeepsItsOwnSizeUnderAScaledDockingSpace) {
    CustomKranix& robot = build(baseRecord());
    robot.dockingSpaces[2]->setLocalScale({2.0f, 2.0f, 2.0f});
    CustomKranix::ComponentList parts;
    // Calls createChild directly, since the docking space has to be scaled after the robot exists
    // and before the part is docked. The new part is added to the local list given here, so it can
    // be counted on its own.
    Manager::createChild(*robot.dockingSpaces[2], *partRecord(BLOCK_ROW, 2, 0.75f), parts, robot);
    ASSERT_EQ(parts.size(), 1u);
    // Under a space of scale 2 a part recorded at 0.75 needs a local scale of 0.375. The position
    // below is not divided in the same way and stays as recorded.
    EXPECT_NEAR(parts[0]->transform().lossyScale().x, 0.75f, SCALE_TOLERANCE);
    EXPECT_EQ(parts[0]->transform().localPosition(), Vector3(0.5f, 0.25f, -1.0f));
}

// The damage function edits a fresh base record in place. Parts holds the rows expected in build
// order and is read only when a robot is built.
struct BrokenRecordCase {
    const char* name;
    std::function<void(CustomKranixRecord&)> damage;
    bool built;
    std::vector<int> parts;
};

TEST_F(RobotRebuild, WhatCannotBeBuiltIsLeftOutAndWithoutItsBaseThereIsNoRobot) {
    // A part that cannot be created takes the parts docked on it with it, while its neighbours and
    // the robot remain. The same goes for docking spaces that do not exist: the base has 0 to 2,
    // so what is docked on 7 is dropped. A base that cannot be created means there is no robot,
    // and the result is null.
    const BrokenRecordCase cases[] = {
        {.name = "a part without a template, with a block on it",
         .damage =
             [](CustomKranixRecord& r) {
                 auto lost = partRecord(NO_TEMPLATE_ROW, 1);
                 lost->children[0] = {partRecord(BLOCK_ROW, 2)};
                 // The gun comes after the lost part on the same docking space, so finding it in
                 // the result shows that building goes on after a failure.
                 r.children.set(0, {lost, gun(0, nullptr)});
             },
         .built = true,
         .parts = {GUN_ROW}},
        {.name = "a template that is no part",
         .damage =
             [](CustomKranixRecord& r) {
                 auto notPart = partRecord(NO_PART_ROW, 1);
                 notPart->children[0] = {partRecord(BLOCK_ROW, 2)};
                 r.children.set(1, {notPart});
             },
         .built = true,
         .parts = {}},
        {.name = "a docking space the base lacks",
         .damage = [](CustomKranixRecord& r) { r.children.set(7, {partRecord(BLOCK_ROW, 2)}); },
         .built = true,
         .parts = {}},
        {.name = "a docking space the part lacks",
         .damage =
             [](CustomKranixRecord& r) {
                 auto block = partRecord(BLOCK_ROW, 2);
                 // The block starts with two empty lists for its two docking spaces, so this one
                 // is appended as index 2, for which the block has no space. The gun is dropped
                 // and the block stays.
                 block->addChildren({gun(0, nullptr)});
                 r.children.set(2, {block});
             },
         .built = true,
         .parts = {BLOCK_ROW}},
        {.name = "a base without a template",
         .damage = [](CustomKranixRecord& r) { r.prefabIndex = PrefabIndex::KRANIX_BASE1; },
         .built = false,
         .parts = {}},
        {.name = "a base template that is no robot",
         .damage = [](CustomKranixRecord& r) { r.prefabIndex = NO_PART_ROW; },
         .built = false,
         .parts = {}},
    };
    for (const BrokenRecordCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto record = baseRecord();
        c.damage(*record);
        GameObject* object = Manager::createCustomKranix(record);
        // Fatal, so that a row with an unexpected result does not go on to inspect the parts.
        ASSERT_EQ(object != nullptr, c.built);
        if (object) {
            EXPECT_EQ(prefabsOf(*object->getComponent<CustomKranix>()), c.parts);
        }
    }
}

TEST_F(RobotRebuild, ADestroyedRobotLeavesTheUnitRegistry) {
    // Robots from earlier tests may still be registered, and the counts below are exact.
    Bot::clearRepo();
    CustomKranix& kept = build(baseRecord());
    CustomKranix& doomed = build(baseRecord());
    engine.runFrame(0.01f);
    ASSERT_EQ(Bot::getRepo().size(), 2u);
    Object::destroy(doomed.gameObject());
    // Destruction is requested above and this frame lets it take effect before the registry is
    // counted again.
    engine.runFrame(0.01f);
    ASSERT_EQ(Bot::getRepo().size(), 1u);
    // Compares addresses, since both robots come from equal records and their values could not
    // tell which one is left.
    EXPECT_EQ(Bot::getRepo()[0].get(), &kept);
}

// A map keeps its robots as robot records next to their unit values; preset units stay out.
TEST_F(RobotRebuild, MapsKeepARobotAsItsRobotRecord) {
    Bot::clearRepo();
    build(baseRecord());
    engine.runFrame(0.01f);
    const auto records = Bot::getCustomBotRecords();
    ASSERT_EQ(records.size(), 1u);
    // Has to be fatal, because the next line reads through the pointer.
    ASSERT_NE(records[0]->customKranixRecord, nullptr);
    EXPECT_EQ(records[0]->customKranixRecord->prefabIndex, baseRecord()->prefabIndex);
    // The robot must appear in one of the two lists only; if it were among the preset units as
    // well, a map would hold it twice.
    EXPECT_TRUE(Bot::getBotRecords().empty());
}

} // namespace
} // namespace kx::test
