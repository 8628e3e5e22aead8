/*
 * Chooses which dashboard objects are shown for a given bot. A null bot is accepted: it gets the
 * ammo display and no special dashboard.
 */
#include "units/TPSDashboard.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "units/Bot.h"

namespace kx {
namespace {

void setActive(const Handle<GameObject>& object, bool active) {
    if (GameObject* o = object.get())
        o->setActive(active);
}

} // namespace

void TPSDashboard::openDashboard(const Bot* bot) {
    // Everything goes off before anything goes on, so the previous bot's dashboard cannot stay up
    // beside the new one.
    if (const Transform* parent = dashboards.get())
        for (size_t i = 0; i < parent->childCount(); ++i)
            parent->child(i).gameObject().setActive(false);
    // A robot's weapons have no common magazine to show.
    const bool showAmmo = !(bot && bot->isCustomKranix());
    setActive(ammoVal, showAmmo);
    setActive(ammo, showAmmo);
    if (bot && bot->prefabIndex == SAUDAN_PREFAB_INDEX)
        setActive(saudanDashboard, true);
}

} // namespace kx
