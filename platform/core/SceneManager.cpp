/*
 * Maps scene names to the functions that build them and hands loads to the current engine.
 * loadScene loads at once outside a frame and otherwise files a request; loadSceneAsync always
 * files one and reports through a shared operation.
 */
#include "platform/core/SceneManager.h"

#include "platform/base/Log.h"
#include "platform/core/Engine.h"

#include <map>

namespace kx {
namespace {

// The function-local static is built on first use, so scenes can be registered during static
// initialisation. std::less<> allows lookup by string_view without making a string.
std::map<std::string, SceneManager::Builder, std::less<>>& builders() {
    static std::map<std::string, SceneManager::Builder, std::less<>> b;
    return b;
}

} // namespace

void SceneManager::registerScene(std::string name, Builder build) {
    builders()[std::move(name)] = std::move(build);
}

bool SceneManager::hasScene(std::string_view name) {
    return builders().find(name) != builders().end();
}

bool SceneManager::loadScene(std::string_view name) {
    auto it = builders().find(name);
    if (it == builders().end()) {
        Log::error("scene '{}' is not registered", name);
        return false;
    }
    Engine& engine = Engine::current();
    if (engine.inFrame())
        engine.requestSceneLoad(it->first, it->second);
    else
        engine.loadSceneNow(it->first, it->second);
    return true;
}

std::shared_ptr<AsyncOperation> SceneManager::loadSceneAsync(std::string_view name) {
    auto op = std::make_shared<AsyncOperation>();
    auto it = builders().find(name);
    if (it == builders().end()) {
        Log::error("scene '{}' is not registered", name);
        return op;
    }
    Builder build = it->second;
    Engine::current().requestSceneLoad(it->first, [op, build] {
        // The operation turns done after the builder returns; capturing op keeps it alive even if
        // the caller drops its pointer.
        build();
        op->progress = 1.0f;
        op->isDone = true;
    });
    return op;
}

Scene& SceneManager::activeScene() {
    return Engine::current().scene();
}

const std::string& SceneManager::activeSceneName() {
    return Engine::current().scene().name();
}

} // namespace kx
