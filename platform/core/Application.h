#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kx {

// The running application: quitting, and handing web addresses to the system's browser. Headless,
// a quit ends the engine's run after the current frame and addresses are logged and kept; a
// windowed front end installs its own opener.
class Application {
public:
    // Asks the running engine to stop after the current frame.
    static void quit();
    static bool quitRequested();

    // Only http and https addresses without spaces or control characters are passed on, so a
    // scene's link can never start a program or open a local file. False when refused.
    static bool openUrl(std::string_view url);
    static void setUrlOpener(std::function<void(const std::string&)> opener);
    // Addresses handed on by the headless opener, oldest first.
    static const std::vector<std::string>& openedUrls();

private:
    friend class Engine;
    static void resetForEngine();
};

} // namespace kx
