#pragma once

#include "platform/serialization/SerialResult.h"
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

class GameObject;

// The robot files: writing and reading one robot record, the robot folders, their lists with
// preview pictures, and deleting. Every robot read here is checked whole before a caller sees it
// (CustomKranixRecordValidator): a damaged file gives no record and the reason, never a part of
// one. The editor's save button, the preview capture and rebuilding a robot come with the robot.
class CustomKranixManager {
public:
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

    // ---- Rebuilding: a live robot from a checked record and back.
    // The robot's scene object, without a parent; null (logged) when its base template is missing.
    static GameObject* createCustomKranix(const std::shared_ptr<CustomKranixRecord>& record);

private:
    static Loaded load(std::string_view filePath, const RobotPartCatalogue& catalogue, bool fallBackToFile);
};

} // namespace kx
