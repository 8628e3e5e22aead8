#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/ui/PointerHandlers.h"
#include "platform/ui/UiAction.h"

#include <vector>

namespace kx {

// A button that shows, hides or swaps panels. It acts at the press (not the release), after its
// optional click sound.
class PanelButton : public Component, public PointerDownHandler {
public:
    Handle<AudioSource> buttonPing; // optional

    void onPointerDown(const PointerEventData& data) final;

    // Shared by every widget with a click sound and scene-set targets: an unset sound stays
    // silent, an unset target (or one already being destroyed) is left alone.
    static void playClick(const Handle<AudioSource>& ping);
    static void setTargetActive(const Handle<GameObject>& target, bool active);

protected:
    virtual void press() = 0;
};

// Shows toActivate when hidden and hides it when shown.
class ActivateDeactivateButton final : public PanelButton {
public:
    Handle<GameObject> toActivate;

protected:
    void press() override;
};

class DeactivateButton final : public PanelButton {
public:
    Handle<GameObject> toDeactivate;

protected:
    void press() override { setTargetActive(toDeactivate, false); }
};

class DeactivateManyButton final : public PanelButton {
public:
    std::vector<Handle<GameObject>> toDeactivates;

protected:
    void press() override;
};

// Swaps two panels: a shown flip1 gives way to flip2; otherwise flip1 shows and flip2 hides.
class FlipBlocksButton final : public PanelButton {
public:
    Handle<GameObject> flip1;
    Handle<GameObject> flip2;

protected:
    void press() override;
};

// Hides first, then shows: with one object as both targets it ends up shown.
class TransitionButton final : public PanelButton {
public:
    Handle<GameObject> toActivate;
    Handle<GameObject> toDeactivate;

protected:
    void press() override;
};

// Shows first, then hides: an object in both lists ends up hidden.
class TransitionButton2 final : public PanelButton {
public:
    std::vector<Handle<GameObject>> toActivates;
    std::vector<Handle<GameObject>> toDeactivates;

protected:
    void press() override;
};

// Runs whatever the scene wired to it.
class VersatileButton final : public PanelButton {
public:
    UiAction<> function;

protected:
    void press() override { function.invoke(); }
};

} // namespace kx
