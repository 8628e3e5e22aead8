/*
 * Tests the robot tool's reports: check on a saved robot file, the preview picture, the motion
 * report of a live robot, and test drives. Most tests build a robot record in memory, save it
 * through the fixture into a temporary folder, hand the path to the tool and compare the returned
 * text, in which a refusal starts with its own prefix. The motion report test skips files and puts
 * a robot together from test parts. The last two tests check the sample robots, one from its JSON
 * source and one as built.
 */
#include "app/RobotTool.h"

#include "platform/base/Log.h"
#include "platform/io/FileSystem.h"
#include "platform/render/Jpeg.h"
#include "platform/serialization/RecordJson.h"
#include "platform/serialization/RecordStream.h"
#include "robots/files/CustomKranixManager.h"
#include "robots/motion/CustomKranixThrusterComponent.h"
#include "tests/robots/core/RobotTestKit.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace kx {
namespace {

// Catalogue rows the fixtures use.
constexpr int32_t kCustomKranixBase = 38;
// The expected texts below repeat these row numbers as digits, so a changed row has to be changed
// there too.
constexpr int32_t kBlock1 = 200;
constexpr int32_t kPlasmaGun = 202;
constexpr int32_t kHinge = 204;
constexpr int32_t kShield1 = 206;

// Sets only the row and the scale. Properties that the part's kind needs are up to the caller: a
// block without its collision property is left out when the file is checked.
std::shared_ptr<CustomKranixComponentRecord> part(int32_t row) {
    auto p = std::make_shared<CustomKranixComponentRecord>();
    p->setPrefabIndex(row);
    p->setScale(1.0f);
    return p;
}

// The standard robot, whose numbers the first test expects line by line. Other tests take a fresh
// one and spoil a single thing, so a change here shows up mainly in PrintsWhatTheRecordHolds.
std::shared_ptr<CustomKranixRecord> robot() {
    auto r = std::make_shared<CustomKranixRecord>();
    r->setPrefabIndex(kCustomKranixBase);
    r->setInitHealth(400.0f);
    r->setPrice(250);
    r->setMainBodyMass(12.5f);
    auto block = part(kBlock1);
    block->setCollisionEnabled(true);
    auto shield = part(kShield1);
    shield->setInitHealth(80.0f);
    // The shield hangs under the block, not in the docking space's own list, so the part count is
    // right only if children are walked too.
    block->addChildren({shield});
    auto gun = part(kPlasmaGun);
    // Every property is 1, so the weapon slot is index 1, which the report prints as slot 2
    // because it counts from one.
    for (int key : {0, 1, 5, 2, 3, 4})
        PropertyTable::setInt(gun->props, key, 1);
    auto stray = part(kPlasmaGun);
    stray->props = gun->props;
    stray->setWeaponSlot(7); // joins no slot
    auto hinge = part(kHinge);
    // Every property is 4: the slot index 4 is printed as 5, and a delay of 4 s plus a movement of
    // 4 s gives the 8.00 s expected in each direction.
    for (int key : {6, 0, 1, 2, 3, 4, 5})
        PropertyTable::setInt(hinge->props, key, 4);
    // Five parts are listed and the shield is nested, which makes the expected 6 parts in one
    // docking space.
    r->children.set(0, {block, gun, stray, hinge, part(kBlock1)});
    // The value may be false, but the property has to be there; without it this block would be
    // left out and the count would drop to 5.
    r->children.find(0)->back()->setCollisionEnabled(false);
    for (int f = 0; f < 5; ++f)
        r->aiFunctions.push_back(std::make_shared<CustomKranixAIFunction>());
    // One statement is put into two states of the second function. Indexes 1, 0 and 3 are printed
    // from one as function 2, states 1 and 4; the other four functions stay empty and are not
    // listed.
    auto statement = std::make_shared<CustomKranixAILogicStatement>();
    r->aiFunctions[1]->states[0]->logicStatements.push_back(statement);
    r->aiFunctions[1]->states[3]->logicStatements.push_back(statement);
    return r;
}

// Gives each test an empty folder and removes it afterwards. The process id in its name keeps test
// processes that run at the same time apart.
class RobotCheck : public testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("kranix-robot-check-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string save(const std::string& name, const std::shared_ptr<CustomKranixRecord>& r) const {
        const std::string path = (dir_ / name).string();
        // EXPECT rather than ASSERT, because ASSERT needs a function that returns nothing. After a
        // failed save the path is still returned, and the test goes on to fail at the tool.
        EXPECT_TRUE(CustomKranixManager::saveCustomKranixRecord(r, path).ok());
        return path;
    }
    std::filesystem::path dir_;
    LogCapture log_;
};

// Compares the whole report, so any new or reworded line breaks this test. Both plasma guns have
// no template, which explains 4 of 6 rebuilt parts and no slotted weapon in the unit lists,
// although the record itself has one in slot 2.
TEST_F(RobotCheck, PrintsWhatTheRecordHolds) {
    const RobotTool::Result result = RobotTool::check(save("Good", robot()));
    ASSERT_TRUE(result.ok) << result.text;
    EXPECT_EQ(result.text,
              "base: 38 Units/CustomKranixBase\n"
              "health: 400\n"
              "price: 250\n"
              "main body mass: 12.5\n"
              "docking spaces used: 1\n"
              "parts: 6\n"
              "  200 CustomKranixComponents/Blocks/Blocks1/Block1: 2\n"
              "  202 CustomKranixComponents/Weapons/CustomKranixPlasmaGun1Blue: 2\n"
              "  204 CustomKranixComponents/Transformation Joints/Hinge1: 1\n"
              "  206 CustomKranixComponents/Shields/Shields1/Shield1: 1\n"
              "parts per kind: body 2, shield 1, weapon 2, joint 1\n"
              "weapon slots in use: 2 (1 weapons); 1 weapons in no slot\n"
              "transform slots in use: 5 (1 joints)\n"
              "AI functions in use: 2 (states 1, 4)\n"
              "rebuilt: 4 of 6 parts (left out, no template yet: 202 x2)\n"
              "total mass: 12.5\n"
              "unit lists: body 2, shield 1, limb 0, wheel 0, slotted weapons 0, slotted joints 1, "
              "motion links 0\n"
              "motion parts: none\n"
              "transform slots built: 5: 1 joint, transform 8.00 s, detransform 8.00 s\n");
}

// A part that lacks a property is dropped and named, and the check still succeeds; compare the
// next test, where a missing property of the robot itself refuses the file.
TEST_F(RobotCheck, SaysWhatItLeftOut) {
    auto r = robot();
    r->children.set(0, {part(kBlock1), part(kBlock1)});
    // Only the second block gets the collision property, key 0. The first, part 0, is therefore
    // the one left out, and one part remains.
    r->children.find(0)->back()->setCollisionEnabled(true);
    const RobotTool::Result result = RobotTool::check(save("Mended", r));
    ASSERT_TRUE(result.ok) << result.text;
    EXPECT_NE(result.text.find("parts: 1\n"), std::string::npos) << result.text;
    EXPECT_NE(
        result.text.find("mended: docking space 0, part 0 (row 200): property key 0 is missing: left out"),
        std::string::npos)
        << result.text;
}

TEST_F(RobotCheck, RefusesDamagedFilesWithTheReason) {
    auto noBase = robot();
    // Row 200 exists in the catalogue but is a block, so the refusal is about the kind of row, not
    // about an unknown number.
    noBase->setPrefabIndex(kBlock1);
    auto noPrice = robot();
    // Key 1 holds the price, and the reason names the key rather than the property.
    noPrice->props.remove(1);
    const std::string garbage = (dir_ / "Garbage").string();
    ASSERT_TRUE(FileSystem::writeAllText(garbage, "not a robot"));
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {.path = save("NoBase", noBase), .reason = "NoBase: robot: prefabIndex 200 is not a robot base"},
        {.path = save("NoPrice", noPrice), .reason = "NoPrice: robot: robot property key 1 is missing"},
        {.path = garbage, .reason = "Garbage: "},
        {.path = (dir_ / "Missing").string(), .reason = "cannot read"},
    };
    for (const auto& c : cases) {
        const RobotTool::Result result = RobotTool::check(c.path);
        EXPECT_FALSE(result.ok) << c.path;
        // rfind with position 0 can match only at the start, so this tests for a prefix.
        EXPECT_EQ(result.text.rfind("refused: ", 0), 0u) << result.text;
        EXPECT_NE(result.text.find(c.reason), std::string::npos) << result.text;
    }
}

// The preview is the editor's crop of a full-HD screen, with the robot in the middle of it: most
// of the picture's middle differs from the stage's background, its corners do not.
TEST_F(RobotCheck, PreviewPictureShowsTheRobotInTheMiddle) {
    const std::string picture = (dir_ / "Good-IMEG.jpg").string();
    const RobotTool::Result result = RobotTool::preview(save("Good", robot()), picture);
    ASSERT_TRUE(result.ok) << result.text;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(FileSystem::readAllBytes(picture, bytes));
    const std::optional<Image> image = decodeJpeg(bytes);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 730);
    EXPECT_EQ(image->height, 734);
    // Returns the share of pixels in a square that differ from the top left pixel, which stands
    // for the background. The three channel differences are added and must pass 30, so that small
    // JPEG errors and soft shading do not count.
    auto differs = [&](int x0, int y0, int size) {
        int count = 0;
        const uint8_t* corner = &image->rgb[0];
        for (int y = y0; y < y0 + size; ++y)
            for (int x = x0; x < x0 + size; ++x) {
                const uint8_t* p = &image->rgb[(static_cast<size_t>(y) * image->width + x) * 3];
                count +=
                    std::abs(p[0] - corner[0]) + std::abs(p[1] - corner[1]) + std::abs(p[2] - corner[2]) > 30;
            }
        return static_cast<float>(count) / static_cast<float>(size * size);
    };
    // The square starts at 315, 317 and has 10,000 pixels, of which more than half must show
    // something other than background.
    EXPECT_GT(differs(image->width / 2 - 50, image->height / 2 - 50, 100), 0.5f);
    // The square near the bottom right corner has 2,500 pixels, of which fewer than 125 may
    // differ. It lies opposite the reference pixel, so a robot that filled the picture would fail
    // here.
    EXPECT_LT(differs(image->width - 60, image->height - 60, 50), 0.05f);

    EXPECT_FALSE(RobotTool::preview((dir_ / "Missing").string(), picture).ok);
}

// A robot of every motion part kind, linked to motions of its own, and joints in two slots.
TEST(RobotMotionReport, ListsMotionPartsPerKindAndTheSlotsWithJoints) {
    using namespace test;
    using TestThruster = CustomKranixThrusterComponent;
    Engine engine;
    CustomKranix& robot = makeRobot<CustomKranix>();
    GameObject& root = robot.gameObject();
    auto& front = addRobotPart<TestWheel>(root, "front wheel");
    front.action1 = 1;
    front.action2 = 3;
    auto& rear = addRobotPart<TestWheel>(root, "rear wheel");
    // The rear wheel repeats motion 1 through another action, and the report must name it once:
    // the two wheels together give motions 1 and 3.
    rear.action4 = 1;
    auto& leg = addRobotPart<TestLimb>(root, "leg");
    leg.action3 = 2;
    auto& jet = addRobotPart<TestThruster>(root, "jet"); // linked to nothing
    auto& other = addRobotPart<TestMotionPart>(root, "other");
    other.action1 = 10;
    struct JointTimes {
        int slot;
        float delay, move, backDelay, backMove;
    };
    // A slot takes as long as its slowest joint, delay and movement added. In slot index 0 the
    // sums are 1.5 and 1.2 forward, 0.25 and 2.0 back, so 1.50 s and 2.00 s are expected, each
    // from a different joint.
    const JointTimes times[] = {
        {.slot = 0, .delay = 0.5f, .move = 1.0f, .backDelay = 0.0f, .backMove = 0.25f},
        {.slot = 0, .delay = 1.0f, .move = 0.2f, .backDelay = 1.0f, .backMove = 1.0f},
        {.slot = 3, .delay = 0.0f, .move = 2.0f, .backDelay = 0.0f, .backMove = 2.0f},
    };
    CustomKranix::ComponentList parts{front, rear, leg, jet, other};
    for (const JointTimes& t : times) {
        auto& joint = addRobotPart<TestJoint>(root, "joint");
        joint.transformSlot = t.slot;
        joint.transformTime = t.delay;
        joint.transformAnimTime = t.move;
        joint.detransformTime = t.backDelay;
        joint.detransformAnimTime = t.backMove;
        parts.emplace_back(joint);
    }
    // The robot is initialised only once the list also holds the joints, since the slots in the
    // report are built from them.
    initRobot(robot, {}, parts);

    // The part kinds are expected in alphabetical order, not in the order they were added, and
    // slot indexes 0 and 3 are printed as 1 and 4.
    EXPECT_EQ(RobotTool::motionReport(robot),
              "motion parts: limb 1 (motion 2), other motion part 1 (motion 10), thruster 1 (no motion), "
              "wheel 2 (motions 1, 3)\n"
              "transform slots built: 1: 2 joints, transform 1.50 s, detransform 2.00 s; "
              "4: 1 joint, transform 2.00 s, detransform 2.00 s\n");
}

// A drive that cannot start is refused with the reason; a robot that can only stand still is a
// result.
TEST_F(RobotCheck, DriveRefusesWhatCannotBeDrivenAndDrivesTheRest) {
    const std::string good = save("Good", robot());
    // NaN needs its own rows because every ordered comparison with it is false, so a test such as
    // seconds below zero would let it through.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* name;
        std::string path;
        RobotDriveOptions options;
        const char* reason;
    } refused[] = {
        {.name = "no file", .path = (dir_ / "Missing").string(), .options = {}, .reason = "refused: "},
        {.name = "NaN seconds", .path = good, .options = {.seconds = nan}, .reason = "seconds"},
        {.name = "negative seconds", .path = good, .options = {.seconds = -1.0f}, .reason = "seconds"},
        {.name = "NaN enemy distance", .path = good, .options = {.enemyDistance = nan}, .reason = "enemy"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        const RobotTool::Result result = RobotTool::drive(c.path, c.options);
        EXPECT_FALSE(result.ok);
        EXPECT_NE(result.text.find(c.reason), std::string::npos) << result.text;
    }

    const RobotTool::Result stands = RobotTool::drive(good, {.seconds = 2.0f});
    ASSERT_TRUE(stands.ok) << stands.text;
    // The leading line break and spaces tie the match to a sample line of the report, the one at
    // the full 2 seconds asked for.
    EXPECT_NE(stands.text.find("\n  2.00 s  at "), std::string::npos) << stands.text;
    EXPECT_NE(stands.text.find("\nupright: yes\n"), std::string::npos) << stands.text;
}

// The sample robot's readable source, beside the data folder the tests are given.
TEST_F(RobotCheck, TheSampleRobotIsWholeAndThinks) {
    const char* data = std::getenv("KRANIX_DATA_DIR");
    ASSERT_NE(data, nullptr);
    std::string json;
    // The path goes up from the data folder, so the content folder must be its sibling.
    ASSERT_TRUE(FileSystem::readAllText(std::string(data) + "/../content/robots/ZuvivOzodar.json", json));
    // The JSON is read into a record and saved in binary first, because check takes a robot file.
    auto sample = RecordJson::read<CustomKranixRecord>(json);
    ASSERT_TRUE(sample.ok()) << sample.error();
    const RobotTool::Result result = RobotTool::check(save("Zuviv Ozodar", sample.value()));
    ASSERT_TRUE(result.ok) << result.text;
    // No mended line may appear, which means that no part of the source was dropped for a missing
    // property.
    EXPECT_EQ(result.text.find("mended"), std::string::npos) << result.text;
    EXPECT_NE(result.text.find("parts per kind: body 4, shield 1, wheel 4\n"), std::string::npos)
        << result.text;
    // The line break right after the count matters: a list of left-out parts would follow on the
    // same line. The total of 9 agrees with 4 body parts, 1 shield and 4 wheels above.
    EXPECT_NE(result.text.find("rebuilt: 9 of 9 parts\n"), std::string::npos) << result.text;
    EXPECT_NE(result.text.find(
                  "AI functions in use: 1 (state 1), 2 (state 1), 3 (state 1), 4 (states 1, 2), 5 (state 1)"),
              std::string::npos)
        << result.text;
}

// The sample car as the build writes it: every part rebuilt, driven by the ground base's wheels.
TEST_F(RobotCheck, TheSampleCarIsWholeOnTheGroundBaseWheels) {
    // The folder and the name are joined as adjacent string literals, so the macro must be a
    // literal that ends with a separator.
    const RobotTool::Result result = RobotTool::check(KRANIX_SAMPLE_ROBOTS_DIR "Car");
    ASSERT_TRUE(result.ok) << result.text;
    EXPECT_EQ(result.text.find("mended"), std::string::npos) << result.text;
    // Each text ends with its line break, so a longer number or an added remark on that line fails
    // as well. The wheels belong to the base and are counted as its motors, which is why the robot
    // has no motion parts of its own.
    for (const char* line :
         {"base: 34 Units/KranixBase1\n", "rebuilt: 40 of 40 parts\n", "base wheel motors: 4\n",
          "motion parts: none\n", "AI functions in use: 1 (state 1), 2 (state 1), 3 (states 1, 2)\n",
          "transform slots built: 1: 1 joint, transform 1.00 s, detransform 1.00 s\n"})
        EXPECT_NE(result.text.find(line), std::string::npos) << line << result.text;
}

} // namespace
} // namespace kx
