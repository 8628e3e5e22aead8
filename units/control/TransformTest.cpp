/*
 * Polls two keys each frame and passes a press on to the linked unit, if there is one.
 */
#include "units/control/TransformTest.h"

#include "platform/input/Input.h"
#include "units/core/Bot.h"

namespace kx {

void TransformTest::update() {
    Bot* unit = bot.get();
    if (unit == nullptr)
        return;
    if (Input::getKeyDown(KeyCode::T))
        unit->transformBot();
    if (Input::getKeyDown(KeyCode::Y))
        unit->deTransformBot();
}

} // namespace kx
