#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"

#include <string>

namespace kx {

// A help panel with a minimised and an expanded look; the look chosen last is kept in the
// preferences under the panel's own key (1 expanded, 0 minimised), expanded on first sight.
class QuickReference : public Component {
public:
    Handle<AudioSource> buttonPing;
    Handle<GameObject> min;
    Handle<GameObject> max;
    std::string keyName;

    void start() override;

    void minimise();
    void maximise();
    // For tutorials that fold the panel themselves.
    void minimiseWithoutClick();

private:
    void show(bool expanded);
};

} // namespace kx
