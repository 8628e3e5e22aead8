/*
 * Hands the unit's health ratio to showRatio each frame; a unit that no longer resolves counts as
 * 0, so its bar is removed too.
 */
#include "units/overlays/HealthBar.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/math/Mathf.h"
#include "platform/render/Camera.h"
#include "units/core/Bot.h"

namespace kx {

void HealthBar::update() {
    Bot* unit = bot.get();
    showRatio(*this, green.get(), black.get(), unit ? unit->getHealthRatio() : 0.0f);
}

void HealthBar::showRatio(Component& bar, Transform* filled, Transform* empty, float ratio) {
    if (const Camera* camera = Camera::main())
        bar.transform().lookAt(camera->transform().position());
    // A ratio of 1.2 shows as 1 and shrinks the empty part to 0; 0.3 scales the parts to 0.3 and
    // 0.7.
    const float shown = Mathf::clamp01(ratio);
    if (filled)
        filled->setLocalScale({shown, 1.0f, 1.0f});
    if (empty)
        empty->setLocalScale({1.0f - shown, 1.0f, 1.0f});
    if (ratio <= 0.0f)
        Object::destroy(bar.gameObject());
}

} // namespace kx
