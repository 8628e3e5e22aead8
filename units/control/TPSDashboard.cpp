/*
 * Hides what the previous unit may have left on before it switches on what the given unit needs.
 */
#include "units/control/TPSDashboard.h"

#include "foundation/catalogue/PrefabIndex.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "units/core/Bot.h"

namespace kx {
void TPSDashboard::openDashboard(const Bot* bot) {
    if (const Transform* parent = dashboards.get())
        for (size_t i = 0; i < parent->childCount(); ++i)
            parent->child(i).gameObject().setActive(false);
    // A robot's weapons have no common magazine to show.
    const bool showAmmo = !(bot && bot->isCustomKranix());
    // A null bot counts as a preset unit here, so the ammunition is shown for it too.
    GameObject::setActive(ammoVal, showAmmo);
    GameObject::setActive(ammo, showAmmo);
    if (bot && bot->prefabIndex == PrefabIndex::SAUDAN)
        GameObject::setActive(saudanDashboard, true);
}

} // namespace kx
