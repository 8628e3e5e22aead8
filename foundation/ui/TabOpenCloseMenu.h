#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"

#include <string_view>

namespace kx {

// A side menu that Tab folds and unfolds. Every such menu shares one preference, so the choice
// holds across panels, scenes and runs; a fresh installation starts open.
class TabOpenCloseMenu : public Component {
public:
    static constexpr std::string_view Prefs_Key = "TabOpenCloseMenu"; // nonzero: closed

    Handle<AudioSource> buttonPing;
    Handle<GameObject> opened;
    Handle<GameObject> closed;

    void onEnable() override;
    void update() override;

private:
    void show(bool isClosed);
};

} // namespace kx
