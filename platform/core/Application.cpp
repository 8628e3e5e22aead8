/*
 * Keeps the quit request and the web address opener in one process-wide state, which each new
 * engine partly resets through resetForEngine.
 */
#include "platform/core/Application.h"

#include "platform/base/Log.h"

namespace kx {
namespace {

struct State {
    bool quit = false;
    std::vector<std::string> opened;
    std::function<void(const std::string&)> opener;
};

State& state() {
    static State s;
    return s;
}

bool isWebAddress(std::string_view url) {
    const bool scheme = url.starts_with("https://") || url.starts_with("http://");
    if (!scheme || url.size() > 2048)
        return false;
    // The cast keeps bytes above 0x7f, negative where char is signed, from counting as control
    // characters, so UTF-8 text passes.
    for (const char c : url)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f)
            return false;
    return url.find("://") + 3 < url.size();
}

} // namespace

void Application::quit() {
    state().quit = true;
}
bool Application::quitRequested() {
    return state().quit;
}

bool Application::openUrl(std::string_view url) {
    if (!isWebAddress(url)) {
        Log::warning("not a web address, not opened: '{}'", url);
        return false;
    }
    const std::string address(url);
    if (state().opener) {
        state().opener(address);
    } else {
        Log::info("open address: {}", address);
        state().opened.push_back(address);
    }
    return true;
}

void Application::setUrlOpener(std::function<void(const std::string&)> opener) {
    state().opener = std::move(opener);
}

const std::vector<std::string>& Application::openedUrls() {
    return state().opened;
}

// An installed opener survives into the next engine; the quit request and the recorded addresses
// do not.
void Application::resetForEngine() {
    state().quit = false;
    state().opened.clear();
}

} // namespace kx
