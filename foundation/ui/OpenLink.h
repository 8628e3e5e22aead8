#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

#include <string>

namespace kx {

// Opens the scene's address (store page, privacy policy) from a button's click.
class OpenLink : public Component {
public:
    Handle<AudioSource> buttonPing;
    std::string url;

    void openUrl();
};

} // namespace kx
