#pragma once

#include "robots/parts/CustomKranixBodyComponent.h"

#include <memory>

namespace kx {

class CustomKranixRecord;

// Every weapon part: a body part in one of the robot's five weapon slots, with the values the
// weapons menu edits and the robot file stores. Each kind gives them its own meaning.
class CustomKranixWeapon : public CustomKranixBodyComponent {
public:
    int weaponSlot = 0; // 0 to 4 for slots 1 to 5; anything else puts it in no slot
    float damage = 0.0f;
    float reloadTimeMin = 0.0f;
    float reloadTimeMax = 0.0f;
    int ammoCount = 0;
    int mass = 0;
    int shootingRange = 0;
    bool selfAim = false;
    std::shared_ptr<CustomKranixRecord> spawnCustomKranixRecord; // spawners only

    int getWeaponSlot() const { return weaponSlot; }
};

} // namespace kx
