/*
 * Makes the same SetStandardOpenMode call as the main menu's sandbox button, plus the cursor
 * setting.
 */
#include "foundation/dev/SandBoxTest.h"

#include "foundation/core/SandboxState.h"
#include "platform/input/Input.h"

namespace kx {

void SandBoxTest::awake() {
    Input::setCursorLockState(CursorLockMode::Confined);
    SandboxState::SetStandardOpenMode();
}

} // namespace kx
