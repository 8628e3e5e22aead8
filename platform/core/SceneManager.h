#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace kx {

class Scene;

// Progress of an asynchronous scene load; done once the new scene is live.
struct AsyncOperation {
    bool isDone = false;
    float progress = 0.0f;
};

// Scenes are registered by name with the code that builds them. Loading destroys every object of
// the previous scene; only statics, files and preferences carry over.
class SceneManager {
public:
    using Builder = std::function<void()>;

    static void registerScene(std::string name, Builder build);
    static bool hasScene(std::string_view name);
    // Outside a frame the load happens at once; inside one, at the start of the next frame.
    // An unknown name logs an error and changes nothing.
    static bool loadScene(std::string_view name);
    static std::shared_ptr<AsyncOperation> loadSceneAsync(std::string_view name);
    static Scene& activeScene();
    static const std::string& activeSceneName();
};

} // namespace kx
