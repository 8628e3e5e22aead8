#include "tests/robots/files/RobotRebuildKit.h"

#include "platform/core/Screen.h"
#include "platform/io/FileSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/Jpeg.h"
#include "platform/ui/Text.h"
#include "robots/files/CustomKranixManager.h"
#include "tests/support/PersistentFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace kx::test {
namespace {

using Manager = CustomKranixManager;

constexpr float FRAME = 0.02f;
constexpr int SCREEN_WIDTH = 200;
constexpr int SCREEN_HEIGHT = 100;

class FakeEditorScene : public CustomKranixEditorScene {
public:
    Handle<CustomKranix> robot;
    int settingsPut = 0;
    CustomKranix* editedCustomKranix() override { return robot.get(); }
    void putSettingsIntoKranix() override {
        ++settingsPut;
        if (CustomKranix* edited = robot.get())
            edited->description = "from the editor menus";
    }
};

class FakeHeightMeasurer : public CustomKranixHeightSource {
public:
    float height = 0.8f;
    float measuredHeight() const override { return height; }
};

std::vector<uint8_t> bytesOf(const std::string& path) {
    std::vector<uint8_t> bytes;
    FileSystem::readAllBytes(path, bytes);
    return bytes;
}

// The editor scene as saving sees it: the manager, the edited robot (a block on its main body
// and a gun), a camera, the stage and the two pop-ups.
class RobotSave : public RebuildScene {
public:
    void SetUp() override {
        RebuildScene::SetUp();
        Screen::setResolution(SCREEN_WIDTH, SCREEN_HEIGHT);
        auto record = baseRecord();
        record->children.set(0, {partRecord(BLOCK_ROW, 2)});
        record->children.set(1, {partRecord(GUN_ROW, 1)});
        robot_ = Manager::createCustomKranix(record)->getComponent<CustomKranix>();

        camera_ = &GameObject::create("Main Camera");
        camera_->setTag("MainCamera");
        camera_->transform().setPosition({0.0f, 1.0f, -6.0f});
        camera_->addComponent<Camera>();

        GameObject& editor = GameObject::create("Editor");
        editor_ = &editor.addComponent<FakeEditorScene>();
        editor_->robot = Handle<CustomKranix>(*robot_);
        height_ = &editor.addComponent<FakeHeightMeasurer>();
        stage_ = &GameObject::create("Stage");
        savedPopUp_ = &GameObject::create("Saved");
        notification_ = &GameObject::create("Notification");
        text_ = &GameObject::create("Text", *notification_).addComponent<Text>();
        savedPopUp_->setActive(false);
        notification_->setActive(false);

        manager_ = &GameObject::create("Manager").addComponent<Manager>();
        manager_->kranixCreatorSceneMainScript = Handle<CustomKranixEditorScene>(*editor_);
        manager_->heightMeasurer = Handle<CustomKranixHeightSource>(*height_);
        manager_->stageElements = Handle<GameObject>(*stage_);
        manager_->customKranixSavedPopUp = Handle<GameObject>(*savedPopUp_);
        manager_->notificationPopUp = Handle<GameObject>(*notification_);
        manager_->notificationPopUpText = Handle<Text>(*text_);
    }

    static std::string robotPath(const std::string& name) {
        return Manager::getUserCustomKranixsDirectory() + name;
    }
    static std::string imagePath(const std::string& name) { return Manager::getImagePath(robotPath(name)); }

    void expectReport(bool saved) {
        EXPECT_EQ(savedPopUp_->activeSelf(), saved);
        EXPECT_EQ(notification_->activeSelf(), !saved);
        EXPECT_EQ(text_->text().empty(), saved);
    }

    PersistentFolder folder_;
    GameObject* camera_ = nullptr;
    CustomKranix* robot_ = nullptr;
    FakeEditorScene* editor_ = nullptr;
    FakeHeightMeasurer* height_ = nullptr;
    GameObject* stage_ = nullptr;
    GameObject* savedPopUp_ = nullptr;
    GameObject* notification_ = nullptr;
    Text* text_ = nullptr;
    Manager* manager_ = nullptr;
};

TEST_F(RobotSave, TheManagerMakesTheUserRobotsFolder) {
    EXPECT_TRUE(FileSystem::directoryExists(Manager::getUserCustomKranixsDirectory()));
}

TEST_F(RobotSave, TheSaveButtonWritesTheRobotThenItsPreviewThenReportsItSaved) {
    ASSERT_TRUE(FileSystem::writeAllText(imagePath("Tank"), "an older picture"));
    ASSERT_TRUE(manager_->saveCustomKranixButton("Tank", true).ok());
    EXPECT_FALSE(stage_->activeSelf());
    EXPECT_EQ(editor_->settingsPut, 1);
    const Manager::Loaded saved = Manager::loadCustomKranixRecord(robotPath("Tank"));
    ASSERT_TRUE(saved.ok()) << saved.reason;
    EXPECT_EQ(saved.record->heightOffset, -0.8f);
    EXPECT_EQ(saved.record->description, "from the editor menus");
    // The block's hit collider sits at the block, which is docked on the main body itself.
    EXPECT_EQ(saved.record->getDamageTargetPos(), Vector3(0.5f, 0.25f, -1.0f));
    const std::string older = "an older picture";
    EXPECT_EQ(bytesOf(imagePath("Tank")), std::vector<uint8_t>(older.begin(), older.end())); // until drawn

    engine.runFrame(FRAME);
    const std::optional<Image> preview = Jpeg::decode(bytesOf(imagePath("Tank")));
    ASSERT_TRUE(preview.has_value());
    const Manager::Crop crop = Manager::previewCrop(SCREEN_WIDTH, SCREEN_HEIGHT);
    EXPECT_EQ(std::vector<int>({preview->width, preview->height}),
              std::vector<int>({crop.width, crop.height}));
    EXPECT_FALSE(savedPopUp_->activeSelf());

    engine.run(0.2f, FRAME);
    EXPECT_TRUE(stage_->activeSelf());
    expectReport(true);
}

TEST_F(RobotSave, WithoutASnapshotThereIsNoPictureAndTheStageStaysOn) {
    ASSERT_TRUE(manager_->saveCustomKranixButton("Tank", false).ok());
    EXPECT_TRUE(stage_->activeSelf());
    engine.run(0.06f, FRAME);
    EXPECT_FALSE(savedPopUp_->activeSelf()); // the report comes 0.1 s after the save
    engine.run(0.1f, FRAME);
    expectReport(true);
    EXPECT_FALSE(FileSystem::fileExists(imagePath("Tank")));
}

// A chain of spawner robots deeper than any robot file may nest.
std::shared_ptr<CustomKranixRecord> tooDeepSpawnChain() {
    auto top = baseRecord();
    auto current = top;
    for (int level = 0; level < 200; ++level) {
        auto spawner = partRecord(GUN_ROW, 1);
        auto inner = baseRecord();
        spawner->setSpawnCustomKranixRecord(inner);
        current->children.set(0, {spawner});
        current = inner;
    }
    return top;
}

struct FailedSaveCase {
    const char* name;
    std::string fileName;
    std::function<void(RobotSave&, CustomKranix&, FakeEditorScene&)> spoil;
};

TEST_F(RobotSave, AFailedSaveReportsWhyAndKeepsTheRobotFileThatWasThere) {
    const FailedSaveCase cases[] = {
        {.name = "a name that is no file name", .fileName = "../Tank", .spoil = {}},
        {.name = "no robot being edited",
         .fileName = "Tank",
         .spoil = [](RobotSave&, CustomKranix&, FakeEditorScene& editor) { editor.robot = nullptr; }},
        {.name = "a robot the writer cannot write",
         .fileName = "Tank",
         .spoil =
             [](RobotSave&, CustomKranix& robot, FakeEditorScene&) {
                 robot.weapons(0)->at(0)->spawnCustomKranixRecord = tooDeepSpawnChain();
             }},
    };
    for (const FailedSaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        editor_->robot = Handle<CustomKranix>(*robot_);
        ASSERT_TRUE(manager_->saveCustomKranixButton("Tank", false).ok());
        engine.run(0.2f, FRAME);
        const std::vector<uint8_t> before = bytesOf(robotPath("Tank"));
        savedPopUp_->setActive(false);
        if (c.spoil)
            c.spoil(*this, *robot_, *editor_);

        EXPECT_FALSE(manager_->saveCustomKranixButton(c.fileName, true).ok());
        EXPECT_TRUE(stage_->activeSelf()); // no picture of a robot that was not saved
        engine.run(0.2f, FRAME);
        expectReport(false);
        EXPECT_NE(text_->text().find("not saved"), std::string::npos) << text_->text();
        EXPECT_EQ(bytesOf(robotPath("Tank")), before);
        EXPECT_FALSE(FileSystem::fileExists(imagePath("Tank")));
        notification_->setActive(false);
        text_->setText("");
        robot_->weapons(0)->at(0)->spawnCustomKranixRecord = nullptr;
    }
}

struct FailedPreviewCase {
    const char* name;
    std::function<void(RobotSave&)> spoil;
};

TEST_F(RobotSave, ARobotSavedWithoutItsPictureIsReportedAsNotSaved) {
    const FailedPreviewCase cases[] = {
        {.name = "no camera", .spoil = [](RobotSave&) { GameObject::find("Main Camera")->setActive(false); }},
        {.name = "the picture's path taken by a folder",
         .spoil = [](RobotSave&) { std::filesystem::create_directories(imagePath("Tank")); }},
    };
    for (const FailedPreviewCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.spoil(*this);
        ASSERT_TRUE(manager_->saveCustomKranixButton("Tank", true).ok());
        engine.run(0.2f, FRAME);
        EXPECT_TRUE(FileSystem::fileExists(robotPath("Tank")));
        EXPECT_TRUE(stage_->activeSelf());
        expectReport(false);
        EXPECT_NE(text_->text().find("Preview picture not saved"), std::string::npos) << text_->text();
        notification_->setActive(false);
        text_->setText("");
        camera_->setActive(true);
    }
}

struct CropCase {
    int screenWidth, screenHeight;
    Manager::Crop crop;
};

TEST(RobotPreviewCrop, KeepsTheMiddleOfTheScreenRoundedHalfToEven) {
    const CropCase cases[] = {
        {.screenWidth = 1920,
         .screenHeight = 1080,
         .crop = {.x = 595, .y = 173, .width = 730, .height = 734}},
        {.screenWidth = 1280, .screenHeight = 720, .crop = {.x = 397, .y = 115, .width = 486, .height = 490}},
        {.screenWidth = 1000,
         .screenHeight = 1000,
         .crop = {.x = 310, .y = 160, .width = 380, .height = 680}},
    };
    for (const CropCase& c : cases)
        EXPECT_EQ(Manager::previewCrop(c.screenWidth, c.screenHeight), c.crop)
            << c.screenWidth << "x" << c.screenHeight;
}

} // namespace
} // namespace kx::test
