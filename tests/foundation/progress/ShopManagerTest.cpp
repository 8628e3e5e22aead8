/*
 * Checks how the store of gold and key values is created, loaded, kept between scenes and saved,
 * and that a file which cannot be used is not lost. Adding a ShopManager fills the static
 * shopRegistry when it is null and otherwise leaves it alone; openScene(true) clears it first to
 * act as a new process. The tests compare three things: the live store, the bytes on disk and the
 * number of logged messages. When a file can be neither read nor moved aside, saving stays blocked
 * for that run and progress lives in memory only.
 */
#include "foundation/progress/ShopManager.h"
#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/io/FileSystem.h"
#include "platform/serialization/RecordStream.h"

#include "tests/platform/io/NoHang.h"
#include "tests/support/PersistentFolder.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace kx {
namespace {

namespace fs = std::filesystem;

// A well-formed record of another class that has a field of the same name. The store must reject
// it by its class and not pick up the 5 gold.
struct OtherRecord {
    int32_t goldAmount = 5;
    static const RecordClass<OtherRecord>& recordClass() {
        // Built once at first use and static, because the function returns a reference to it.
        static const auto cls =
            RecordClass<OtherRecord>("OtherRecord").field("goldAmount", &OtherRecord::goldAmount);
        return cls;
    }
};

class ShopManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        file = root + "/zarodadoveza";
        ShopManager::shopRegistry = nullptr;
    }
    void TearDown() override { ShopManager::shopRegistry = nullptr; }

    // What a scene with the store does at its start; a fresh "process" first forgets the store.
    static void openScene(bool newProcess = false) {
        // Drops only the static pointer; a store that a test still holds stays alive for
        // comparison.
        if (newProcess)
            ShopManager::shopRegistry = nullptr;
        GameObject::create("ShopManager").addComponent<ShopManager>();
    }
    static std::vector<uint8_t> bytesOf(const std::string& path) {
        std::vector<uint8_t> bytes;
        // EXPECT and not ASSERT, which cannot be used in a function that returns a value.
        EXPECT_TRUE(FileSystem::readAllBytes(path, bytes)) << path;
        return bytes;
    }
    std::shared_ptr<ShopRegistry> onDisk() const {
        // Reads the file without going through ShopManager, so the tests see what was really
        // written. A failed read gives null.
        auto stored = RecordStream::readFile<ShopRegistry>(file);
        EXPECT_TRUE(stored.ok()) << stored.error();
        return stored ? stored.value() : nullptr;
    }

    Engine engine;
    test::PersistentFolder folder;
    const std::string& root = folder.path();
    std::string file;
};

TEST_F(ShopManagerTest, FirstRunMakesAnEmptyStoreAndWritesItAtOnce) {
    ASSERT_FALSE(fs::exists(file));
    openScene();
    ASSERT_NE(ShopManager::shopRegistry, nullptr);
    EXPECT_EQ(ShopManager::shopRegistry->getGoldAmount(), 0);
    EXPECT_TRUE(ShopManager::shopRegistry->keyValues.empty());
    const auto stored = onDisk();
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->getGoldAmount(), 0);
    EXPECT_TRUE(stored->keyValues.empty());
}

TEST_F(ShopManagerTest, LaterScenesKeepTheLiveStoreWithoutTouchingTheFile) {
    openScene();
    const auto live = ShopManager::shopRegistry;
    live->addGoldAmount(50); // not saved yet
    // These bytes are no valid store, so a scene that read the file would move it aside and write
    // a new one.
    ASSERT_TRUE(FileSystem::writeAllBytes(file, {1, 2, 3}));

    openScene();
    EXPECT_EQ(ShopManager::shopRegistry, live);
    EXPECT_EQ(live->getGoldAmount(), 50);
    EXPECT_EQ(bytesOf(file), (std::vector<uint8_t>{1, 2, 3})); // neither read (and kept aside) nor rewritten
    EXPECT_FALSE(fs::exists(file + ".damaged"));

    // The live store must not be written out again even when its file is gone.
    fs::remove(file);
    openScene();
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(ShopManagerTest, SavedProgressComesBackInTheNextProcess) {
    openScene();
    // Keeps the old store alive, so the loaded one cannot get the same address and the pointer
    // comparison below means something.
    const auto before = ShopManager::shopRegistry;
    ShopRegistry& store = *before;
    store.addGoldAmount(120);
    store.SetInt("DAY_KEY", 51);
    store.SetInt("ADS_USED", 1);
    // Setting a key again replaces its value, so 2 is expected after loading.
    store.SetInt("ADS_USED", 2);
    store.SetInt("Map7REWARD_KEY", 1);
    ASSERT_TRUE(ShopManager::saveShopRegistry());
    const auto saved = bytesOf(file);

    openScene(true);
    const auto loaded = ShopManager::shopRegistry;
    ASSERT_NE(loaded, nullptr);
    EXPECT_NE(loaded.get(), &store);
    EXPECT_EQ(loaded->getGoldAmount(), 120);
    EXPECT_EQ(loaded->keyValues, store.keyValues);
    EXPECT_EQ(loaded->GetInt("ADS_USED"), 2);
    EXPECT_EQ(bytesOf(file), saved); // loading writes nothing

    // A shrunken table replaces the file whole.
    loaded->keyValues.clear();
    ASSERT_TRUE(ShopManager::saveShopRegistry());
    openScene(true);
    EXPECT_TRUE(ShopManager::shopRegistry->keyValues.empty());
    EXPECT_EQ(ShopManager::shopRegistry->getGoldAmount(), 120);
}

TEST_F(ShopManagerTest, DamagedFilesAreKeptAsideAndANewStoreSavesNormally) {
    struct Damage {
        std::vector<uint8_t> bytes;
        std::string keptAs;
    };
    // Bytes that do not load, a valid record of the wrong class and an empty file. Their order
    // matters: the copies pile up in one folder, so each case takes the next free name.
    const Damage damages[] = {
        {{0x00, 0x01, 0x00, 0x00, 0xff}, file + ".damaged"},
        {RecordStream::write(std::make_shared<OtherRecord>()).value(), file + ".damaged-2"},
        {{}, file + ".damaged-3"},
    };
    for (const Damage& d : damages) {
        ASSERT_TRUE(FileSystem::writeAllBytes(file, d.bytes));
        {
            // A new capture for each case, so the single error counted belongs to this load.
            LogCapture log;
            openScene(true);
            EXPECT_EQ(log.count(LogLevel::Error), 1);
            EXPECT_TRUE(log.contains(d.keptAs));
        }
        ASSERT_NE(ShopManager::shopRegistry, nullptr);
        EXPECT_EQ(ShopManager::shopRegistry->getGoldAmount(), 0);
        EXPECT_EQ(bytesOf(d.keptAs), d.bytes);
        // The empty replacement is already on disk before anything is saved by hand.
        EXPECT_EQ(onDisk()->getGoldAmount(), 0);

        // Once the damaged file is out of the way saving works again, and the 20 gold survive a
        // new process.
        ShopManager::shopRegistry->addGoldAmount(20);
        ASSERT_TRUE(ShopManager::saveShopRegistry());
        openScene(true);
        EXPECT_EQ(ShopManager::shopRegistry->getGoldAmount(), 20);
    }
    EXPECT_EQ(bytesOf(file + ".damaged"), damages[0].bytes); // earlier copies are never overwritten
}

TEST_F(ShopManagerTest, AFailedSaveIsReported) {
    LogCapture log;
    EXPECT_FALSE(ShopManager::saveShopRegistry()); // no store yet
    EXPECT_EQ(log.count(LogLevel::Error), 1);

    ShopManager::shopRegistry = std::make_shared<ShopRegistry>();
    ASSERT_TRUE(fs::create_directory(file)); // something that is not a file is in the way
    EXPECT_FALSE(ShopManager::saveShopRegistry());
    // The capture covers the whole test, so this is the error from the missing store plus the one
    // from the directory.
    EXPECT_EQ(log.count(LogLevel::Error), 2);
    EXPECT_TRUE(fs::is_directory(file));
}

TEST_F(ShopManagerTest, AnUnreadableFileIsKeptAndTheRunGoesOnInMemory) {
    test::NoHang guard;
    for (const test::Unreadable& u : test::unreadables) {
        SCOPED_TRACE(u.what);
        ASSERT_TRUE(u.make(file));
        {
            LogCapture log;
            openScene(true);
            ASSERT_NE(ShopManager::shopRegistry, nullptr);
            EXPECT_EQ(ShopManager::shopRegistry->getGoldAmount(), 0);
            // The gold is added in memory; the scene opened below must keep these 30 and not try
            // the file again.
            ShopManager::shopRegistry->addGoldAmount(30);
            EXPECT_FALSE(ShopManager::saveShopRegistry()) << "not over the unreadable file";
            openScene();
            EXPECT_EQ(ShopManager::shopRegistry->getGoldAmount(), 30);
            // One message covers the failed load, the refused save and the second scene together.
            EXPECT_EQ(log.count(LogLevel::Warning) + log.count(LogLevel::Error), 1) << "warned once";
            EXPECT_TRUE(log.contains(file));
        }
        EXPECT_TRUE(u.stillThere(file));
        EXPECT_EQ(FileSystem::listFiles(root), std::vector<std::string>{}) << "no copy, no temporary";

        // Once it is gone, the next process makes and saves a store as on a first run.
        fs::remove(file);
        openScene(true);
        EXPECT_EQ(onDisk()->getGoldAmount(), 0);
        // Clears the path so that the next case can put its own obstacle there.
        fs::remove(file);
    }
}

TEST_F(ShopManagerTest, ADamagedFileThatCannotBeKeptAsideIsNotSavedOver) {
    // Every name for a copy is taken, so moving the damaged file aside fails.
    fs::create_directory(file + ".damaged");
    // Numbering starts at 2 because the name without a number counts as the first copy.
    for (int n = 2; n <= FileSystem::maxAsideCopies; ++n)
        fs::create_directory(file + ".damaged-" + std::to_string(n));
    const std::vector<uint8_t> damaged{0x00, 0x01, 0x00, 0x00, 0xff};
    ASSERT_TRUE(FileSystem::writeAllBytes(file, damaged));
    LogCapture log;
    openScene(true);
    ASSERT_NE(ShopManager::shopRegistry, nullptr);
    ShopManager::shopRegistry->addGoldAmount(10);
    EXPECT_FALSE(ShopManager::saveShopRegistry());
    EXPECT_EQ(ShopManager::shopRegistry->getGoldAmount(), 10);
    // The refused save adds no message to the one from loading.
    EXPECT_EQ(log.count(LogLevel::Warning) + log.count(LogLevel::Error), 1);
    EXPECT_EQ(bytesOf(file), damaged);
}

} // namespace
} // namespace kx
