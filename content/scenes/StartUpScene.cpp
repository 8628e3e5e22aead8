#include "content/scenes/StartUpScene.h"

#include "platform/base/Log.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"

namespace kx {

void StartUpSplash::start() {
    Log::info("start-up: logo shown at {:.2f} s", Time::timeSinceLevelLoad());
    startRoutine(openNextScene());
}

Routine StartUpSplash::openNextScene() {
    co_await WaitForSeconds{showSeconds};
    Log::info("start-up: opening '{}' after {:.2f} s", nextScene, Time::timeSinceLevelLoad());
    SceneManager::loadSceneAsync(nextScene);
}

void MainMenuMarker::start() { Log::info("main menu: shown at {:.2f} s of game time", Time::time()); }

void registerStartUpScene() {
    SceneManager::registerScene("StartUp", [] {
        GameObject& logo = GameObject::create("Logo");
        logo.addComponent<StartUpSplash>();
    });
    SceneManager::registerScene("MainMenu", [] {
        GameObject& menu = GameObject::create("MainMenu");
        menu.addComponent<MainMenuMarker>();
    });
    // Empty until the sandbox and the robot editor exist.
    SceneManager::registerScene("Sandbox", [] {});
    SceneManager::registerScene("Kranix Creator", [] {});
}

} // namespace kx
