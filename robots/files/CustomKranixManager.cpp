#include "robots/files/CustomKranixManager.h"

#include "foundation/settings/GameSettings.h"
#include "platform/base/Log.h"
#include "platform/io/FileSystem.h"
#include "platform/serialization/RecordStream.h"
#include "robots/files/CustomKranixFileName.h"

#include <fmt/format.h>

namespace kx {
namespace {

constexpr std::string_view kUserFolder = "/User Custom Kranixs/";
constexpr std::string_view kSampleFolder = "/Sample Custom Kranixs/";
constexpr std::string_view kUploadedInfoFolder = "/Uploaded Kranixs Info/";

CustomKranixManager::Loaded refused(std::string reason) {
    CustomKranixManager::Loaded loaded;
    loaded.reason = std::move(reason);
    return loaded;
}

std::string withoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// Why a listed file is no robot entry, or empty. Names the list passes over silently (pictures,
// metadata, the writer's temporary files) are not asked here.
std::string unlistable(const std::string& name) {
    const CustomKranixFileName::Check check = CustomKranixFileName::check(name);
    return check.ok() ? std::string() : check.reason;
}

bool passedOver(std::string_view name) {
    return name.find(GameSettings::IMAGE_SUFFIX) != std::string_view::npos ||
           name.find(GameSettings::META_SUFFIX) != std::string_view::npos ||
           FileSystem::isTemporaryName(name);
}

} // namespace

SerialResult<bool>
CustomKranixManager::saveCustomKranixRecord(const std::shared_ptr<CustomKranixRecord>& record,
                                            std::string_view filePath) {
    if (!record)
        return SerialResult<bool>::failure("no robot record to save");
    return RecordStream::writeFile(filePath, record);
}

CustomKranixManager::Loaded CustomKranixManager::readCustomKranixRecord(std::span<const uint8_t> bytes,
                                                                        const RobotPartCatalogue& catalogue) {
    auto record = RecordStream::read<CustomKranixRecord>(bytes);
    if (!record)
        return refused(record.error());
    return CustomKranixRecordValidator(catalogue).validate(std::move(record.value()));
}

CustomKranixManager::Loaded CustomKranixManager::load(std::string_view filePath,
                                                      const RobotPartCatalogue& catalogue,
                                                      bool fallBackToFile) {
    FileRequest request = FileRequest::get(filePath);
    if (!request.success && fallBackToFile) {
        std::vector<uint8_t> bytes;
        const FileSystem::ReadResult read = FileSystem::readBytes(filePath, bytes);
        if (!read.ok())
            return refused(fmt::format("cannot read {}: {}", filePath, read.error));
        request.bytes = std::move(bytes);
        request.success = true;
    }
    if (!request.success)
        return refused(request.error);
    Loaded loaded = readCustomKranixRecord(request.bytes, catalogue);
    if (!loaded.ok())
        loaded.reason = fmt::format("{}: {}", filePath, loaded.reason);
    return loaded;
}

CustomKranixManager::Loaded CustomKranixManager::loadCustomKranixRecord(std::string_view filePath) {
    return load(filePath, RobotPartCatalogue::standard(), true);
}

CustomKranixManager::Loaded CustomKranixManager::loadCustomKranixRecord(std::string_view filePath,
                                                                        const RobotPartCatalogue& catalogue) {
    return load(filePath, catalogue, true);
}

CustomKranixManager::Loaded CustomKranixManager::loadCustomKranixRecordFromStream(std::string_view filePath) {
    return load(filePath, RobotPartCatalogue::standard(), false);
}

CustomKranixManager::Loaded
CustomKranixManager::loadCustomKranixRecordFromStream(std::string_view filePath,
                                                      const RobotPartCatalogue& catalogue) {
    return load(filePath, catalogue, false);
}

std::string CustomKranixManager::getUserCustomKranixsDirectory() {
    return FileSystem::persistentDataPath() + std::string(kUserFolder);
}

std::string CustomKranixManager::getSampleCustomKranixsDirectory() {
    return FileSystem::dataPath() + std::string(kSampleFolder);
}

std::string CustomKranixManager::getUploadedKranixsInfoDirectory() {
    return FileSystem::persistentDataPath() + std::string(kUploadedInfoFolder);
}

bool CustomKranixManager::createUserCustomKranixsDirectory() {
    return FileSystem::createDirectory(getUserCustomKranixsDirectory());
}

std::string CustomKranixManager::getImagePath(std::string_view filePath) {
    return std::string(filePath) + std::string(GameSettings::IMAGE_SUFFIX);
}

void CustomKranixManager::loadPrefabDetails(std::string_view folder, Details& out) {
    out = {};
    for (const std::string& path : FileSystem::listFiles(folder)) {
        const std::string name = FileSystem::fileName(path);
        if (passedOver(name))
            continue;
        if (const std::string why = unlistable(name); !why.empty()) {
            Log::warning("Problem loading file: {}", path);
            Log::warning("{}", why);
            continue;
        }
        out.names.push_back(name);
        out.filePaths.push_back(path);
        out.imagePaths.push_back(getImagePath(path));
    }
}

void CustomKranixManager::loadUserCustomKranixDetails(Details& out) {
    loadPrefabDetails(getUserCustomKranixsDirectory(), out);
}

void CustomKranixManager::loadSampleCustomKranixDetails(Details& out) {
    const std::string path = getSampleCustomKranixsDirectory() + std::string(sampleCustomKranixName);
    out = {{std::string(sampleCustomKranixName)}, {path}, {getImagePath(path)}};
}

bool CustomKranixManager::deleteCustomKranix(std::string_view filePath) {
    const std::string path = FileSystem::normalize(filePath);
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
    const std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    const std::string userFolder =
        withoutTrailingSlash(FileSystem::normalize(getUserCustomKranixsDirectory()));
    if (folder != userFolder || !CustomKranixFileName::check(name).ok() || passedOver(name)) {
        Log::warning("Not deleting {}: not a robot in the user robots folder", filePath);
        return false;
    }
    FileSystem::deleteFile(path);
    FileSystem::deleteFile(getImagePath(path));
    return true;
}

// ---- Rebuilding.

GameObject* CustomKranixManager::createCustomKranix(const std::shared_ptr<CustomKranixRecord>&) {
    return nullptr;
}

} // namespace kx
