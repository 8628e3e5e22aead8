/*
 * Confines the cursor on awake, then puts the sandbox state into its standard open mode.
 */
#include "foundation/SandBoxTest.h"

#include "foundation/SandboxState.h"
#include "platform/input/Input.h"

namespace kx {

void SandBoxTest::awake() {
    Input::setCursorLockState(CursorLockMode::Confined);
    SandboxState::SetStandardOpenMode();
}

} // namespace kx
