#pragma once

#include "platform/core/Component.h"

namespace kx {

// Shows the logo for its time, then opens the main menu.
class StartUpSplash : public Component {
public:
    float showSeconds = 2.0f;
    const char* nextScene = "MainMenu";

    void start() override;

private:
    Routine openNextScene();
};

// Stand-in main menu: reports that it opened.
class MainMenuMarker : public Component {
public:
    void start() override;
};

void registerStartUpScene();

} // namespace kx
