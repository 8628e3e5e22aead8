/*
 * Loads the progress store from disk and writes it back on request. On awake a store already in
 * shopRegistry is kept; otherwise the file is tried, and only when that yields nothing is an empty
 * store made and saved at once. An unreadable file is renamed first, because the new store goes to
 * the same path.
 */
#include "foundation/ShopManager.h"

#include "platform/base/Log.h"
#include "platform/io/FileSystem.h"
#include "platform/serialization/RecordStream.h"

#include <filesystem>
#include <system_error>

namespace kx {

void ShopManager::awake() {
    if (shopRegistry)
        return;
    loadShopRegistry();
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
    auto written = RecordStream::writeFile(FILE_LOCATION(), shopRegistry);
    if (!written) {
        Log::error("progress store not saved to '{}': {}", FILE_LOCATION(), written.error());
        return false;
    }
    return true;
}

void ShopManager::loadShopRegistry() {
    const std::string path = FILE_LOCATION();
    // No file yet is an ordinary first run: shopRegistry stays null, without an error, and awake
    // creates the store.
    if (!FileSystem::fileExists(path))
        return;
    auto loaded = RecordStream::readFile<ShopRegistry>(path);
    // A read can succeed and still give a null store, so both are tested.
    if (loaded && loaded.value()) {
        shopRegistry = loaded.value();
        return;
    }
    Log::error("progress file '{}' cannot be read: {}", path, loaded ? "no store in it" : loaded.error());
    keepDamagedFile(path);
}

std::string ShopManager::FILE_LOCATION() {
    return FileSystem::persistentDataPath() + "/zarodadoveza";
}

void ShopManager::keepDamagedFile(const std::string& path) {
    // The first free name, so that no earlier damaged copy is lost.
    std::string aside = path + ".damaged";
    // With ".damaged" and ".damaged-2" taken, the loop stops at ".damaged-3".
    for (int n = 2; FileSystem::fileExists(aside); ++n)
        aside = path + ".damaged-" + std::to_string(n);
    std::error_code ec;
    // The error_code overload reports a failed rename instead of throwing, so awake still
    // continues.
    std::filesystem::rename(path, aside, ec);
    if (ec)
        Log::error("damaged progress file '{}' could not be kept as '{}': {}", path, aside, ec.message());
    else
        Log::warning("damaged progress file kept as '{}'; starting a new progress store", aside);
}

} // namespace kx
