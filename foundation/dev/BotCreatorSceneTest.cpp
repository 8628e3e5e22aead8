/*
 * Sets the cursor lock once, in awake, and keeps no state.
 */
#include "foundation/dev/BotCreatorSceneTest.h"

#include "platform/input/Input.h"

namespace kx {

void BotCreatorSceneTest::awake() {
    Input::setCursorLockState(CursorLockMode::Confined);
}

} // namespace kx
