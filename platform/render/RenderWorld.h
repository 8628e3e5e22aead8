#pragma once

#include "platform/core/EngineSystem.h"
#include "platform/core/Handle.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Texture.h"

#include <functional>
#include <vector>

namespace kx {

class Camera;
class Light;
class MeshRenderer;
class Volume;

// The engine's rendering state: what a front end would draw (live renderers, cameras, lights,
// volumes, in the order they were switched on), the lighting and quality settings, the screen
// size, and captures waiting for the end of the frame.
class RenderWorld : public EngineSystem {
public:
    struct Capture {
        Handle<Camera> camera;
        int width = 0;
        int height = 0;
        std::function<void(const Image&)> done;
    };

    // The current engine's, made on first use (a spare one when no engine exists).
    static RenderWorld& current();

    int order() const override { return 900; }
    void render() override;

    void add(MeshRenderer& r) { renderers_.push_back(&r); }
    void remove(MeshRenderer& r) { erase(renderers_, &r); }
    void add(Camera& c) { cameras_.push_back(&c); }
    void remove(Camera& c) { erase(cameras_, &c); }
    void add(Light& l) { lights_.push_back(&l); }
    void remove(Light& l) { erase(lights_, &l); }
    void add(Volume& v) { volumes_.push_back(&v); }
    void remove(Volume& v) { erase(volumes_, &v); }

    const std::vector<MeshRenderer*>& renderers() const { return renderers_; }
    const std::vector<Camera*>& cameras() const { return cameras_; }
    const std::vector<Light*>& lights() const { return lights_; }
    const std::vector<Volume*>& volumes() const { return volumes_; }

    RenderSettings::Values& settings() { return settings_; }

    void queueCapture(Capture capture) { captures_.push_back(std::move(capture)); }
    size_t pendingCaptures() const { return captures_.size(); }

private:
    template <typename T>
    static void erase(std::vector<T*>& list, T* item) {
        for (auto it = list.begin(); it != list.end(); ++it)
            if (*it == item) {
                list.erase(it);
                return;
            }
    }

    std::vector<MeshRenderer*> renderers_;
    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
    std::vector<Volume*> volumes_;
    std::vector<Capture> captures_;
    RenderSettings::Values settings_;
};

} // namespace kx
