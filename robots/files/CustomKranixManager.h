#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"
#include "platform/serialization/SerialResult.h"
#include "robots/core/CustomKranix.h"
#include "robots/files/CustomKranixRecord.h"
#include "robots/files/CustomKranixRecordValidator.h"
#include "robots/files/RobotPartCatalogue.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kx {

class CustomKranixComponent;
class CustomKranixComponentRecord;
class GameObject;
class Text;
class Transform;

// What saving asks of the robot editor's scene controller: the robot being edited, and copying
// the editor's sound lists and key bindings into it first.
class CustomKranixEditorScene : public Component {
public:
    virtual CustomKranix* editedCustomKranix() = 0;
    virtual void putSettingsIntoKranix() = 0;
};

// What saving asks of the editor's height measurer: how high the robot's origin stands above
// the ground.
class CustomKranixHeightSource : public Component {
public:
    virtual float measuredHeight() const = 0;
};

// The robot files: writing and reading one robot record, the robot folders, their lists with
// preview pictures, and deleting. Every robot read here is checked whole before a caller sees it
// (CustomKranixRecordValidator): a damaged file gives no record and the reason, never a part of
// one. The static side also turns a live robot into a record and rebuilds one from a record; the
// instance in the editor scene runs the save button with its preview picture and report.
class CustomKranixManager : public Component {
public:
    // Set in the editor scene.
    Handle<CustomKranixEditorScene> kranixCreatorSceneMainScript;
    Handle<CustomKranixHeightSource> heightMeasurer;
    Handle<GameObject> notificationPopUp; // shows why a save failed
    Handle<GameObject> customKranixSavedPopUp;
    Handle<Text> notificationPopUpText;
    Handle<GameObject> stageElements; // hidden while the preview picture is taken

    // Seconds from the save to the stage coming back and to the report.
    static constexpr float STAGE_HIDDEN_TIME = 0.1f;
    static constexpr float SAVED_POP_UP_DELAY = 0.1f;

    // Makes the user robots folder when it is missing.
    void awake() override;

    // A checked record, or the reason there is none.
    using Loaded = CustomKranixRecordValidator::Result;

    // Replaces the file whole (a temporary file renamed over it): a failed save leaves the
    // previous file as it was.
    static SerialResult<bool> saveCustomKranixRecord(const std::shared_ptr<CustomKranixRecord>& record,
                                                     std::string_view filePath);
    // By request, falling back to plain file access when the request fails.
    static Loaded loadCustomKranixRecord(std::string_view filePath);
    static Loaded loadCustomKranixRecord(std::string_view filePath, const RobotPartCatalogue& catalogue);
    // By request only (the read-only data folder): a failed request gives no record.
    static Loaded loadCustomKranixRecordFromStream(std::string_view filePath);
    static Loaded loadCustomKranixRecordFromStream(std::string_view filePath,
                                                   const RobotPartCatalogue& catalogue);
    // A robot stream already in memory; bytes after its end are not looked at.
    static Loaded readCustomKranixRecord(std::span<const uint8_t> bytes, const RobotPartCatalogue& catalogue);

    // Folders, each with a trailing separator.
    static std::string getUserCustomKranixsDirectory();
    static std::string getSampleCustomKranixsDirectory();
    static std::string getUploadedKranixsInfoDirectory();
    // The editor makes the user folder when its scene starts; true when it exists afterwards.
    static bool createUserCustomKranixsDirectory();

    static constexpr std::string_view sampleCustomKranixName = "Zuviv Ozodar";
    // Where a robot file's preview picture lies, whether or not there is one.
    static std::string getImagePath(std::string_view filePath);

    // Three parallel lists: entry i of each is the same robot.
    struct Details {
        std::vector<std::string> names;
        std::vector<std::string> filePaths;
        std::vector<std::string> imagePaths;
    };
    // The robots of a folder, in file-system order, leaving out preview pictures and ".meta"
    // files; a folder that does not exist lists nothing; a file that cannot be listed is logged
    // ("Problem loading file: " and its path) and left out.
    static void loadPrefabDetails(std::string_view folder, Details& out);
    static void loadUserCustomKranixDetails(Details& out);
    static void loadSampleCustomKranixDetails(Details& out);

    // Deletes a user robot and its preview picture; refuses (false, logged) any path that is not
    // a robot file directly inside the user robots folder.
    static bool deleteCustomKranix(std::string_view filePath);

    // ---- Saving in the editor.
    // The edited robot, its editor settings, height and damage target taken in, written to the
    // path whole; an error (and the previous file untouched) when there is no robot or the write
    // fails.
    SerialResult<bool> saveCustomKranix(std::string_view filePath);
    // The save button: the robot into the user robots folder, with takeSnapshot its preview
    // picture at the end of the frame, then after 0.1 s the saved pop-up, or the notification
    // pop-up with the reason when the file or the picture could not be written.
    SerialResult<bool> saveCustomKranixButton(std::string_view fileName, bool takeSnapshot);
    // The save button's timed routines.
    Routine snapImage(std::string filePath);
    Routine restoreStageElements();
    Routine showCustomKranixSavedPopUp();

    // The block of the screen a preview picture keeps, counted from the bottom left corner.
    struct Crop {
        int x = 0, y = 0, width = 0, height = 0;
        bool operator==(const Crop&) const = default;
    };
    static Crop previewCrop(int screenWidth, int screenHeight);
    // The screen from the main camera, cropped, as JPEG bytes written safely to imagePath; the
    // reason when there is no picture.
    static SerialResult<bool> writePreviewPicture(std::string_view imagePath);

    // ---- Rebuilding: a live robot from a checked record and back.
    static std::shared_ptr<CustomKranixRecord> createCustomKranixRecord(CustomKranix& robot);
    // The part records of one docking space, recursively; children that carry no part are
    // neither recorded nor searched.
    static PartRecords getChildren(const Transform& dockingSpace);
    // The size a part has with every scaler joint above it at rest: its world x scale without
    // each scaler's current factor. A factor of 0 (or nearly) counts as the rest factor 1 on the
    // way up, so no file gets a NaN or infinite scale.
    static float restScale(const Transform& part);
    static constexpr float MIN_SCALER_FACTOR = 1e-6f;

    // Builds from a record the loaders have checked (every record they return is). The robot's
    // scene object, without a parent; null (logged) when its base template is missing. A part whose template
    // is missing, or whose docking space the robot lacks, is logged and left out with everything docked on
    // it.
    static GameObject* createCustomKranix(const std::shared_ptr<CustomKranixRecord>& record);
    static void createChildren(Transform& parent, const PartRecords& records,
                               CustomKranix::ComponentList& parts, CustomKranix& robot);
    static void createChild(Transform& parent, const CustomKranixComponentRecord& record,
                            CustomKranix::ComponentList& parts, CustomKranix& robot);

private:
    // What one press of the save button came to, for its report.
    struct SaveReport {
        std::string error; // the first thing that failed
        bool previewWanted = false;
        bool previewWritten = false;
        bool succeeded() const { return error.empty() && (!previewWanted || previewWritten); }
    };

    static Loaded load(std::string_view filePath, const RobotPartCatalogue& catalogue, bool fallBackToFile);
    void showSaveError(const std::string& error);

    std::shared_ptr<SaveReport> lastSave_;
};

} // namespace kx
