#include "content/Content.h"

#include "content/PhysicsLayers.h"
#include "content/scenes/MainMenuScene.h"
#include "content/scenes/StartUpScene.h"
#include "content/templates/BerserkerTemplate.h"
#include "content/templates/DroidTemplate.h"
#include "content/templates/EffectTemplates.h"
#include "content/templates/ElectroSlingTemplate.h"
#include "content/templates/ForcherTemplate.h"
#include "content/templates/HotHeadTemplate.h"
#include "content/templates/IronfistTemplate.h"
#include "content/templates/LuminosTemplate.h"
#include "content/templates/SaudanTemplate.h"
#include "content/templates/TurtleTemplate.h"
#include "foundation/settings/GameSettings.h"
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
    registerEffectTemplates();
    registerTurtleTemplates();
    registerForcherTemplates();
    registerDroidTemplates();
    registerElectroSlingTemplates();
    registerHotHeadTemplates();
    registerBerserkerTemplates();
    registerIronfistTemplates();
    registerLuminosTemplates();
    registerSaudanTemplates();
    // Empty until the sandbox and the robot editor build their own.
    SceneManager::registerScene(std::string(GameSettings::SANDBOX_SCENE_NAME), [] {});
    SceneManager::registerScene(std::string(GameSettings::KRANIX_CREATOR_SCENE_NAME), [] {});
}

} // namespace kx
