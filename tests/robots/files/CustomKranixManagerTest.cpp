/*
 * Saves, loads, lists and deletes robot files through CustomKranixManager on a real temporary
 * folder. The fixture points the process-wide persistent data path at that folder before a test
 * and puts the former path back afterwards. Records are mostly compared by serialising them with
 * RecordStream::write, so equal means equal byte for byte. Where a test is about the file itself,
 * it reads or writes raw bytes past the manager.
 */
#include "RobotFileFixtures.h"

#include "platform/base/Log.h"
#include "platform/io/FileSystem.h"
#include "platform/serialization/RecordStream.h"
#include "robots/files/CustomKranixManager.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace kx {
namespace {

using namespace fixtures;
using Manager = CustomKranixManager;

// A failed read is reported with its path but does not stop the calling test, which goes on with
// whatever the vector holds.
std::vector<uint8_t> bytesOf(const std::string& path) {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(FileSystem::readAllBytes(path, bytes)) << path;
    return bytes;
}

// A persistent data folder of the test's own.
class RobotFiles : public testing::Test {
protected:
    // The former path is read before it is replaced, and the user folder is created after that so
    // that it lands inside root_. Process id and test name keep parallel runs apart. Clearing
    // root_ first removes what a killed run left behind, since such a run never reaches TearDown.
    void SetUp() override {
        previous_ = FileSystem::persistentDataPath();
        root_ = std::filesystem::temp_directory_path() /
                ("kranix-robot-files-" + std::to_string(::getpid()) + "-" +
                 testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root_);
        FileSystem::setPersistentDataPath(root_.string());
        ASSERT_TRUE(Manager::createUserCustomKranixsDirectory());
    }
    // Googletest calls this even when the ASSERT in SetUp fails, so the shared path is restored in
    // that case too.
    void TearDown() override {
        FileSystem::setPersistentDataPath(previous_);
        std::filesystem::remove_all(root_);
    }
    // The name is appended as it stands, so the directory must end in a separator, and a name such
    // as "../Keep" reaches the manager unresolved.
    std::string userRobot(const std::string& name) const {
        return Manager::getUserCustomKranixsDirectory() + name;
    }
    // A failing ASSERT here leaves this helper only; the test that called it carries on.
    static void touch(const std::string& path) { ASSERT_TRUE(FileSystem::writeAllText(path, "x")); }

    FakeCatalogue catalogue_;
    std::filesystem::path root_;
    std::string previous_;
};

std::vector<int32_t> keysOf(const Props& props) {
    std::vector<int32_t> keys;
    for (const auto& [key, text] : props)
        keys.push_back(key);
    return keys;
}

TEST_F(RobotFiles, AHandMadeRobotReadsBackAsItWasWritten) {
    const auto robot = handMadeRobot();
    const std::string path = userRobot("Round Trip");
    ASSERT_TRUE(Manager::saveCustomKranixRecord(robot, path).ok());

    const Manager::Loaded loaded = Manager::loadCustomKranixRecord(path, catalogue_);
    ASSERT_TRUE(loaded.ok()) << loaded.reason;
    EXPECT_TRUE(loaded.mended.empty());
    const auto& back = *loaded.record;
    EXPECT_EQ(RecordStream::write(loaded.record).value(), RecordStream::write(robot).value());
    // Keys 8 and 9 come before 6 and 7: the order in the file is kept, so a container that sorts
    // its keys would fail here.
    EXPECT_EQ(keysOf(back.props), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 8, 9, 6, 7}));
    EXPECT_EQ(back.getAttack2Key(), "f");
    EXPECT_EQ(std::vector<float>({back.posX, back.posY, back.posZ, back.quaternionW}),
              std::vector<float>({1.0f, 2.0f, 3.0f, 1.0f}));
    const auto& dock0 = *back.children.find(0);
    // Compared exactly, because a text form with six fixed decimals would turn 1e-7 into zero.
    EXPECT_EQ(dock0[0]->getPos().y, 1e-7f);
    EXPECT_EQ(dock0[0]->children[1][0]->getInitHealth(), 150.5f);
    EXPECT_EQ(dock0[2]->getTransformationValue(), "0+90");
    // Two guns that launch one robot still launch one robot, which holds its own spawner.
    const auto& spawned = dock0[1]->getSpawnCustomKranixRecord();
    ASSERT_NE(spawned, nullptr);
    EXPECT_EQ(dock0[0]->children[0][0]->getSpawnCustomKranixRecord(), spawned);
    // Sharing is kept within one loaded record, but the spawned robot is a new object and not the
    // one that was saved.
    EXPECT_NE(spawned, robot->children.find(0)->at(1)->getSpawnCustomKranixRecord());
    EXPECT_NE(spawned->children.find(0)->front()->getSpawnCustomKranixRecord(), nullptr);
    EXPECT_EQ(back.aiFunctions[0]->getState(), 0);
    EXPECT_EQ(back.aiFunctions[0]->TimeEnteredState(), 0.0f);
    EXPECT_EQ(back.transformSounds1.at(0)->getAudioIndex(), 2);
}

TEST_F(RobotFiles, BytesAfterTheStreamAreNotLookedAt) {
    const std::string path = userRobot("Tail");
    auto bytes = RecordStream::write(handMadeRobot()).value();
    // Copied before the four extra bytes are added, so it holds what the loaded record must
    // serialise to.
    const auto clean = bytes;
    bytes.insert(bytes.end(), {0x0b, 0xff, 0x00, 0x42});
    ASSERT_TRUE(FileSystem::writeAllBytes(path, bytes));
    const Manager::Loaded loaded = Manager::loadCustomKranixRecord(path, catalogue_);
    ASSERT_TRUE(loaded.ok()) << loaded.reason;
    EXPECT_EQ(RecordStream::write(loaded.record).value(), clean);
}

TEST_F(RobotFiles, SavingOverALongerFileLeavesOnlyTheNewRecord) {
    const std::string path = userRobot("Shrinks");
    ASSERT_TRUE(Manager::saveCustomKranixRecord(handMadeRobot(), path).ok());
    const auto small = plainRobot();
    ASSERT_TRUE(Manager::saveCustomKranixRecord(small, path).ok());
    // Raw bytes are compared because loading passes over bytes after the stream, so a leftover
    // tail of the longer file would not show in a loaded record.
    EXPECT_EQ(bytesOf(path), RecordStream::write(small).value());
}

TEST_F(RobotFiles, AFailedSaveKeepsThePreviousFileWhole) {
    const std::string path = userRobot("Kept");
    ASSERT_TRUE(Manager::saveCustomKranixRecord(handMadeRobot(), path).ok());
    const auto before = bytesOf(path);

    // The robot carries a gun whose spawn robot is that same robot, so a writer that simply
    // followed the references would never finish.
    auto looped = plainRobot();
    auto gun = part(GUN, 1);
    gun->setSpawnCustomKranixRecord(looped);
    looped->children.set(0, {gun});
    LogCapture log;
    const auto failed = Manager::saveCustomKranixRecord(looped, path);
    EXPECT_FALSE(failed.ok());
    EXPECT_NE(failed.error().find("refers back to itself"), std::string::npos) << failed.error();
    // The robot and its gun hold each other through shared pointers, so neither would be freed
    // unless the ring is opened.
    unlink(looped);
    EXPECT_FALSE(Manager::saveCustomKranixRecord(nullptr, path).ok());
    EXPECT_EQ(bytesOf(path), before);
    // A count of one also shows that the two refused saves left no extra file beside the old one.
    EXPECT_EQ(FileSystem::listFiles(Manager::getUserCustomKranixsDirectory()).size(), 1u);
}

TEST_F(RobotFiles, AFileThatIsNotThereOrNotARobotGivesNoRecord) {
    const Manager::Loaded missing = Manager::loadCustomKranixRecord(userRobot("Nobody"), catalogue_);
    EXPECT_FALSE(missing.ok());
    EXPECT_NE(missing.reason.find("Nobody"), std::string::npos) << missing.reason;
    const Manager::Loaded fromStream =
        Manager::loadCustomKranixRecordFromStream(userRobot("Nobody"), catalogue_);
    EXPECT_FALSE(fromStream.ok());

    touch(userRobot("Garbage"));
    const Manager::Loaded garbage = Manager::loadCustomKranixRecord(userRobot("Garbage"), catalogue_);
    EXPECT_FALSE(garbage.ok());
    // The reason starts its detail after the file name and a colon, so a message about one of
    // several files can be told apart.
    EXPECT_NE(garbage.reason.find("Garbage: "), std::string::npos) << garbage.reason;
}

TEST_F(RobotFiles, ADamagedRecordInAFileIsRefusedWithItsPlace) {
    auto robot = handMadeRobot();
    // Saving accepts the wrong base row; it is loading that refuses it. The damage is made through
    // the gun in part 1, but the same spawn robot also hangs on the gun docked on part 0, which is
    // reached first. The expected place therefore runs through part 0 and its docking space 0.
    robot->children.find(0)->at(1)->getSpawnCustomKranixRecord()->setPrefabIndex(BLOCK);
    ASSERT_TRUE(Manager::saveCustomKranixRecord(robot, userRobot("Broken")).ok());
    const Manager::Loaded loaded = Manager::loadCustomKranixRecordFromStream(userRobot("Broken"), catalogue_);
    EXPECT_FALSE(loaded.ok());
    EXPECT_NE(
        loaded.reason.find("Broken: docking space 0, part 0 (row 200) > docking space 0, part 0 (row 300) > "
                           "spawn robot: prefabIndex 200 is not a robot base"),
        std::string::npos)
        << loaded.reason;
}

TEST_F(RobotFiles, AFolderThatDoesNotExistListsNothing) {
    // The lists start out filled, so the test fails if a missing folder makes the loader return
    // before it has cleared them.
    Manager::Details details{{"stale"}, {"stale"}, {"stale"}};
    std::filesystem::remove_all(root_ / "User Custom Kranixs");
    Manager::loadUserCustomKranixDetails(details);
    EXPECT_TRUE(details.names.empty());
    EXPECT_TRUE(details.filePaths.empty());
    EXPECT_TRUE(details.imagePaths.empty());
}

TEST_F(RobotFiles, AListPassesOverPicturesMetadataAndNamesItCannotShow) {
    for (const char* name :
         {"Robot", "Robot-IMEG.jpg", "Robot.meta", "my-IMEG.jpg.bak", "Robot.tmp-12-3", "Tank"})
        touch(userRobot(name));
    // The control character makes this name one that cannot be shown: it is logged as a problem
    // and left out of all three lists.
    touch(userRobot("bad\x01name"));
    LogCapture log;
    Manager::Details details;
    Manager::loadUserCustomKranixDetails(details);
    EXPECT_EQ(details.names, (std::vector<std::string>{"Robot", "Tank"}));
    EXPECT_EQ(details.filePaths[0], FileSystem::normalize(userRobot("Robot")));
    EXPECT_EQ(details.imagePaths[0], FileSystem::normalize(userRobot("Robot")) + "-IMEG.jpg");
    EXPECT_TRUE(log.contains("Problem loading file: " + FileSystem::normalize(userRobot("bad\x01name"))));
}

TEST_F(RobotFiles, TheSampleListHoldsTheOneSampleRobot) {
    // Name, file path and image path of a robot share one index in the three lists.
    Manager::Details details;
    Manager::loadSampleCustomKranixDetails(details);
    const std::string path = Manager::getSampleCustomKranixsDirectory() + "Zuviv Ozodar";
    EXPECT_EQ(details.names, std::vector<std::string>{"Zuviv Ozodar"});
    EXPECT_EQ(details.filePaths, std::vector<std::string>{path});
    EXPECT_EQ(details.imagePaths, std::vector<std::string>{path + "-IMEG.jpg"});
}

TEST_F(RobotFiles, DeletingTakesTheRobotAndItsPictureFromTheUserFolderOnly) {
    const std::string robot = userRobot("Doomed");
    touch(robot);
    touch(Manager::getImagePath(robot));
    touch(userRobot("Lonely"));
    EXPECT_TRUE(Manager::deleteCustomKranix(robot));
    EXPECT_FALSE(FileSystem::fileExists(robot));
    EXPECT_FALSE(FileSystem::fileExists(Manager::getImagePath(robot)));
    EXPECT_TRUE(Manager::deleteCustomKranix(userRobot("Lonely"))); // no picture: the file alone
    EXPECT_FALSE(FileSystem::fileExists(userRobot("Lonely")));

    const std::string outside = (root_ / "Keep").string();
    touch(outside);
    touch(userRobot("Kept"));
    LogCapture log;
    // The first two paths reach the same file, since "../Keep" climbs out of the user folder to
    // root_. The others are the parent folder, a picture without its robot, and the user folder
    // itself; the checks after the loop show that nothing was removed despite the refusals.
    for (const std::string& path : {outside, userRobot("../Keep"), userRobot(".."),
                                    userRobot("Kept-IMEG.jpg"), root_.string() + "/User Custom Kranixs"})
        EXPECT_FALSE(Manager::deleteCustomKranix(path)) << path;
    EXPECT_TRUE(FileSystem::fileExists(outside));
    EXPECT_TRUE(FileSystem::fileExists(userRobot("Kept")));
    EXPECT_TRUE(FileSystem::directoryExists(Manager::getUserCustomKranixsDirectory()));
}

} // namespace
} // namespace kx
