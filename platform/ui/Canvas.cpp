/*
 * Registers the canvas with the event system while it is enabled, and lists its graphics for hit
 * tests, which walk that list from the back.
 */
#include "platform/ui/Canvas.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"

namespace kx {

Canvas::Canvas(const Canvas& other)
    : Component(other), screenSize_(other.screenSize_), sortingOrder_(other.sortingOrder_) {}

bool Canvas::isRootCanvas() const {
    const GameObject* parent = gameObject().parent();
    // The search starts at the parent, since starting at this object would find the canvas itself.
    return parent == nullptr || parent->getComponentInParent<Canvas>(true) == nullptr;
}

std::vector<Graphic*> Canvas::graphicsInDrawOrder() const {
    std::vector<Graphic*> out;
    for (Graphic* g : getComponentsInChildren<Graphic>())
        if (g->enabled() && !g->isPendingDestroy())
            out.push_back(g);
    return out;
}

void Canvas::onEnable() {
    EventSystem::current().addCanvas(*this);
}

void Canvas::onDisable() {
    // During teardown the engine may already be gone, and EventSystem::current() needs one.
    if (Engine::tryCurrent())
        EventSystem::current().removeCanvas(*this);
}

} // namespace kx
