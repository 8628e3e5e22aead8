#include "content/Content.h"

#include "content/PhysicsLayers.h"
#include "content/scenes/MainMenuScene.h"
#include "content/scenes/StartUpScene.h"
#include "content/templates/TemplateTable.h"
#include "foundation/settings/GameSettings.h"
#include "platform/core/Resources.h"
#include "platform/core/SceneManager.h"

#include <string>

namespace kx {

void registerContent() {
    // The collision matrix belongs to each engine's physics world; the rest is registered once.
    registerPhysicsLayers();
    static bool done = false;
    if (done)
        return;
    done = true;
    registerStartUpScene();
    registerMainMenuScene();
    for (const TemplateRow& row : templateTable())
        Resources::registerTemplate(templatePath(row), row.build);
    // Empty until the sandbox and the robot editor build their own.
    SceneManager::registerScene(std::string(GameSettings::SANDBOX_SCENE_NAME), [] {});
    SceneManager::registerScene(std::string(GameSettings::KRANIX_CREATOR_SCENE_NAME), [] {});
}

} // namespace kx
