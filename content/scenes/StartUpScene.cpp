/*
 * Registers the first scene's builder, which creates the shared tables, a camera on black, the
 * logo and finally the script that is handed the logo.
 */
#include "content/scenes/StartUpScene.h"

#include "content/Content.h"
#include "content/scenes/SceneWidgets.h"
#include "foundation/catalogue/PrefabsManager.h"
#include "foundation/menus/InitSceneScript.h"
#include "foundation/progress/ShopManager.h"
#include "foundation/settings/GameSettings.h"
#include "foundation/text/TextRepo.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Camera.h"
#include "platform/ui/Text.h"

namespace kx {
namespace {

// The settings come first: the text table reads the language they default.
void buildTables() {
    // The four components share one object and are added one by one, so each can use those before
    // it.
    GameObject& tables = GameObject::create("GameTables");
    tables.addComponent<GameSettings>();
    tables.addComponent<TextRepo>();
    tables.addComponent<ShopManager>();
    tables.addComponent<PrefabsManager>();
}

GameObject& buildLogo() {
    GameObject& canvas = createCanvas("Canvas");
    // Added before the logo so that it lies behind it.
    addImage(fullRect("Background", canvas),
             shadedSprite("StartUpBackground", 64, 64, {0.02f, 0.02f, 0.05f}, {0.1f, 0.1f, 0.16f}));
    GameObject& logo = uiRect("Logo", canvas, {0, 40}, {640, 240});
    addImage(logo, shadedSprite("KranixLogo", 320, 120, {0.55f, 0.12f, 0.05f}, {0.95f, 0.62f, 0.1f}));
    // The label is a child of the logo, so hiding or moving the logo takes the text along.
    addLabel(logo, "KRANIX", 96.0f);
    return logo;
}

} // namespace

void registerStartUpScene() {
    SceneManager::registerScene(kStartUpScene, [] {
        // The tables come before everything else in the scene, so they are in place when
        // InitSceneScript is added last.
        buildTables();
        GameObject& camera = GameObject::create("Main Camera");
        camera.setTag("MainCamera");
        camera.addComponent<Camera>().setBackgroundColor(Color::black());
        GameObject& logo = buildLogo();
        GameObject::create("InitScene").addComponent<InitSceneScript>().logo = Handle<GameObject>(&logo);
    });
}

} // namespace kx
