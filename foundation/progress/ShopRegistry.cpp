/*
 * Looks up named values with a logged fallback, and describes the two stored fields for
 * serialization.
 */
#include "foundation/progress/ShopRegistry.h"

#include "platform/base/Log.h"

namespace kx {

int32_t ShopRegistry::GetInt(const std::string& key) const {
    if (const int32_t* value = keyValues.find(key))
        return *value;
    // A stored 0 returns the same number, so only this log or HasKey tells the two cases apart.
    Log::error("progress store has no key '{}'", key);
    return 0;
}

const RecordClass<ShopRegistry>& ShopRegistry::recordClass() {
    // Built on the first call and kept as a static, so the returned reference stays valid
    // afterwards.
    static const auto cls = RecordClass<ShopRegistry>("ShopRegistry")
                                .field("goldAmount", &ShopRegistry::goldAmount)
                                .field("keyValues", &ShopRegistry::keyValues);
    return cls;
}

} // namespace kx
