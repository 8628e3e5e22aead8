/*
 * Copies its own enable and disable events to a target object or component.
 */
#include "foundation/ui/StateCopier.h"

#include "foundation/ui/PanelButton.h"

namespace kx {

void StateCopier::onEnable() {
    PanelButton::setTargetActive(target, true);
}

void StateCopier::onDisable() {
    PanelButton::setTargetActive(target, false);
}

void StateCopierForScript::onEnable() {
    if (Component* c = script.get())
        c->setEnabled(true);
}

void StateCopierForScript::onDisable() {
    // A component already being destroyed is skipped, as can happen when both go down together.
    if (Component* c = script.get(); c && !c->isPendingDestroy())
        c->setEnabled(false);
}

} // namespace kx
