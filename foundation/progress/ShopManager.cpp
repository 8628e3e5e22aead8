/*
 * Loads the store at the first awake and writes it on request. Loading ends in one of three ways:
 * with the store from the file; with none, so that awake makes and saves a new one; or with a new
 * store in memory that unsavableStore marks as not to be written. Saving compares that mark with
 * the live store by pointer, so it blocks only that one object.
 */
#include "foundation/progress/ShopManager.h"

#include "platform/base/Log.h"
#include "platform/io/FileSystem.h"
#include "platform/serialization/RecordStream.h"

#include <cstdint>
#include <vector>

namespace kx {

void ShopManager::awake() {
    if (shopRegistry)
        return;
    loadShopRegistry();
    // Also taken after a failed read, when the store in place is the one kept in memory only.
    if (shopRegistry)
        return;
    shopRegistry = std::make_shared<ShopRegistry>();
    saveShopRegistry();
}

bool ShopManager::saveShopRegistry() {
    if (!shopRegistry) {
        Log::error("progress store not saved: there is no store");
        return false;
    }
    // Relies on the null check above: an expired weak pointer locks to null and would equal an
    // empty shopRegistry.
    if (unsavableStore.lock() == shopRegistry) {
        // Warned about once, when loading.
        Log::debug("progress store not saved: '{}' is kept as it was", FILE_LOCATION());
        return false;
    }
    auto written = RecordStream::writeFile(FILE_LOCATION(), shopRegistry);
    if (!written) {
        Log::error("progress store not saved to '{}': {}", FILE_LOCATION(), written.error());
        return false;
    }
    return true;
}

void ShopManager::loadShopRegistry() {
    const std::string path = FILE_LOCATION();
    std::vector<uint8_t> bytes;
    const FileSystem::ReadResult read = FileSystem::readBytes(path, bytes);
    // Leaving shopRegistry empty is the signal for awake to create a store.
    if (read.status == FileSystem::ReadStatus::Missing)
        return;
    if (!read.ok()) {
        // Not damaged: it may read fine next time, so it must not be replaced by an empty store.
        Log::error("progress file '{}' cannot be read ({}); kept as it is, this run's progress is not saved",
                   path, read.error);
        return runWithoutSaving();
    }
    auto loaded = RecordStream::read<ShopRegistry>(bytes);
    // Reading can succeed and still give a null pointer; that counts as damage too.
    if (loaded && loaded.value()) {
        shopRegistry = loaded.value();
        return;
    }
    keepDamagedFile(path, loaded ? "no store in it" : loaded.error());
}

std::string ShopManager::FILE_LOCATION() {
    return FileSystem::persistentDataPath() + "/zarodadoveza";
}

void ShopManager::keepDamagedFile(const std::string& path, const std::string& reason) {
    const FileSystem::MovedAside moved = FileSystem::moveAside(path, ".damaged");
    if (moved.ok()) {
        Log::error("progress file '{}' is damaged ({}); kept as '{}', starting a new progress store", path,
                   reason, moved.path);
        return;
    }
    Log::error("progress file '{}' is damaged ({}) and could not be kept aside ({}); kept as it is, this "
               "run's progress is not saved",
               path, reason, moved.error);
    // The damaged file is still at its path, so a normal save would overwrite it.
    runWithoutSaving();
}

void ShopManager::runWithoutSaving() {
    shopRegistry = std::make_shared<ShopRegistry>();
    // Must follow the assignment above, since the mark has to point at the new store; being weak,
    // it does not keep that store alive.
    unsavableStore = shopRegistry;
}

} // namespace kx
