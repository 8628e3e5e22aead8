#pragma once

#include "foundation/progress/ShopRegistry.h"
#include "platform/core/Component.h"

#include <memory>
#include <string>

namespace kx {

// Owns the one live progress store of the process and its file. The first ShopManager of a process
// loads the store, or makes and saves a new one; later ones (other scenes) find it in place.
// Changing the store never saves by itself: each changer calls saveShopRegistry afterwards.
class ShopManager : public Component {
public:
    // None until the first ShopManager is made; then kept across scene changes.
    static inline std::shared_ptr<ShopRegistry> shopRegistry;

    void awake() override;

    // Writes the live store whole; the previous file stays intact when the write fails. False,
    // logged, on failure or when there is no store; false too when this run keeps the file as it
    // was (see loadShopRegistry).
    static bool saveShopRegistry();

private:
    // Reads the file into shopRegistry when there is one. A damaged file (read, but not a store) is
    // moved aside (never over an earlier damaged copy) and leaves shopRegistry empty, so a new store
    // takes its place. A file that cannot be read, or a damaged one that cannot be moved aside, is
    // kept: the run gets a new store in memory that is never saved over it.
    static void loadShopRegistry();
    static std::string FILE_LOCATION();
    static void keepDamagedFile(const std::string& path, const std::string& reason);
    static void runWithoutSaving();

    // The store of a run that keeps its file as it was.
    static inline std::weak_ptr<ShopRegistry> unsavableStore;
};

} // namespace kx
